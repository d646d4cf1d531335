/*
 * Drives agents over a small navigation mesh with a wall and checks where they go, how fast, and
 * when changes take hold. A level holds a world and sets the mesh; agents are placed by their
 * transform, given a destination and moved by stepping the world at 60 frames a second. Setting a
 * destination or the next position answers immediately, while walking needs the world to step.
 * Loops over cases build a new level each time, so no agent meets one from the case before.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "hearth/game_object.h"
#include "hearth/nav_agent.h"
#include "hearth/navigation.h"
#include "hearth/navigation_geometry.h"
#include "hearth/transform.h"
#include "hearth/world.h"

namespace {

using hearth::NavMeshAgent;
using hearth::Vector3;

constexpr double kFrame = 1.0 / 60;

// Leaves out y, so movement up or down, such as settling onto the ground, does not count as speed.
float Flat(Vector3 v) { return std::hypot(v.x, v.z); }

// A world with the wall level as its mesh, and its clock.
class WallWorld {
 public:
  // The world member is built before this body runs, so there is a world when the mesh is set.
  WallWorld() { hearth::NavMesh::SetData(hearth_test::BuildMesh(hearth_test::WallLevel())); }

  NavMeshAgent& MakeAgent(Vector3 position, const char* name = "Walker") {
    hearth::GameObject& object = hearth::GameObject::Create(name);
    // The position comes first because the agent is placed on the mesh where its object stands
    // when the component is added; tests expect it there with no step in between.
    object.GetTransform().SetPosition(position);
    return *object.AddComponent<NavMeshAgent>();
  }
  // Steps frames until `done` holds or `seconds` pass; calls `each` after every frame.
  template <class Done, class Each>
  double RunUntil(double seconds, Done done, Each each) {
    // Rounded, not cut off, so a quotient that lands just under a whole number doesn't lose a
    // frame.
    const int frames = static_cast<int>(std::lround(seconds / kFrame));
    int frame = 0;
    // The condition is tested before each step, so one that already holds costs no frames and
    // gives 0. A run that times out gives back the full time, which is why callers check for less
    // than 20.
    for (; frame < frames && !done(); ++frame) {
      world.Step(kFrame);
      each();
    }
    return frame * kFrame;
  }
  void Advance(double seconds) {
    RunUntil(
        seconds, [] { return false; }, [] {});
  }

  hearth::World world;
};

class NavMeshAgentTest : public ::testing::Test, public WallWorld {};

TEST_F(NavMeshAgentTest, WalksRoundTheWallToItsDestinationReportingTheDistanceLeft) {
  NavMeshAgent& agent = MakeAgent({0, 0, -3});
  ASSERT_TRUE(agent.IsOnNavMesh());
  ASSERT_TRUE(agent.SetDestination({0, 0, 7}));
  EXPECT_FALSE(agent.PathPending()) << "the path is searched at once";
  EXPECT_TRUE(agent.HasPath());
  EXPECT_EQ(agent.PathStatus(), hearth::NavMeshPathStatus::PathComplete);
  const float start = agent.RemainingDistance();
  // Each half of the way goes 6.5 aside and 5 forward, about 8.2, so the route is near 16.4 where
  // the straight line would be 10. The bounds leave room for how the corners are taken: 16.1 to
  // 17.9.
  EXPECT_GT(start, 2 * std::hypot(6.5f, 5.0f) - 0.3f) << "round the wall, not through it";
  EXPECT_LT(start, 2 * std::hypot(6.5f, 5.0f) + 1.5f);
  EXPECT_NEAR(agent.PathCorners().back().z, 7, 0.05f);

  float closestToWall = std::numeric_limits<float>::infinity();
  float last = start;
  bool neverGrew = true;
  const double took = RunUntil(
      20, [&] { return agent.RemainingDistance() < 0.05f && Flat(agent.Velocity()) < 0.05f; },
      [&] {
        closestToWall = std::min(closestToWall, hearth_test::DistanceToWall(agent.GetTransform().Position()));
        neverGrew = neverGrew && agent.RemainingDistance() <= last + 0.05f;
        last = agent.RemainingDistance();
      });
  EXPECT_LT(took, 20) << "it arrives";
  EXPECT_GT(took, start / agent.m_Speed) << "no faster than its speed allows";
  EXPECT_TRUE(neverGrew) << "the distance left only shrinks";
  EXPECT_GT(closestToWall, 0.3f) << "its centre keeps about a radius from the wall";
  const Vector3 end = agent.GetTransform().Position();
  EXPECT_NEAR(end.x, 0, 0.1f);
  EXPECT_NEAR(end.z, 7, 0.1f);
  EXPECT_NEAR(end.y, 0, 0.15f);
  EXPECT_TRUE(agent.HasPath()) << "arriving keeps the path until it is reset";
}

TEST_F(NavMeshAgentTest, MovesInTheFrameItsDestinationIsSet) {
  NavMeshAgent& agent = MakeAgent({-8, 0, -8});
  ASSERT_TRUE(agent.SetDestination({8, 0, -8}));
  world.Step(kFrame);
  EXPECT_GT(agent.GetTransform().Position().x, -8 + 1e-4f);
  EXPECT_NEAR(agent.GetTransform().Position().x, agent.NextPosition().x, 1e-5f);
}

TEST(NavMeshAgentMotion, KeepsToItsSpeedAndBrakesToStopAtItsStoppingDistance) {
  struct Case {
    float speed;
    float acceleration;
    float stoppingDistance;
  };
  // Getting to speed v at acceleration a takes v * v / (2 * a) units, and braking as much again:
  // at 6 and 8 that is 2.25 each, so every case fits well inside 16.
  const Case cases[] = {{2, 8, 0}, {5, 8, 0}, {6, 8, 1.5f}, {3.5f, 4, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "speed " << c.speed << " stopping " << c.stoppingDistance);
    WallWorld level;
    NavMeshAgent& agent = level.MakeAgent({-8, 0, -8});
    agent.m_Speed = c.speed;
    agent.m_Acceleration = c.acceleration;
    agent.m_StoppingDistance = c.stoppingDistance;
    ASSERT_TRUE(agent.SetDestination({8, 0, -8}));
    float fastest = 0;
    // Less than 8 left means past the middle of the 16 units, so the standstill before the first
    // step isn't taken for the arrival.
    const double took = level.RunUntil(
        20, [&] { return agent.RemainingDistance() < 8 && Flat(agent.Velocity()) < 0.01f; },
        [&] { fastest = std::max(fastest, Flat(agent.Velocity())); });
    EXPECT_LT(took, 20);
    EXPECT_LE(fastest, c.speed * 1.01f);
    EXPECT_GE(fastest, c.speed * 0.97f) << "16 units is long enough to reach top speed";
    EXPECT_NEAR(agent.RemainingDistance(), c.stoppingDistance, 0.15f);
    EXPECT_NEAR(agent.GetTransform().Position().x, 8 - c.stoppingDistance, 0.15f);
  }
}

TEST(NavMeshAgentMotion, TurnsTowardsWhereItMovesNoFasterThanItsAngularSpeed) {
  struct Case {
    bool updateRotation;
    float angularSpeed;
  };
  for (const Case& c : {Case{true, 120}, Case{true, 720}, Case{false, 120}}) {
    SCOPED_TRACE(testing::Message() << c.updateRotation << " " << c.angularSpeed);
    WallWorld level;
    NavMeshAgent& agent = level.MakeAgent({-8, 0, -8});  // facing +Z
    agent.m_UpdateRotation = c.updateRotation;
    agent.m_AngularSpeed = c.angularSpeed;
    ASSERT_TRUE(agent.SetDestination({8, 0, -8}));  // due +X
    level.Advance(0.25);
    const Vector3 forward = agent.GetTransform().Forward();
    const float turned = std::atan2(forward.x, forward.z) * 180 / 3.14159265f;
    if (!c.updateRotation) {
      EXPECT_NEAR(turned, 0, 1e-3f);
      continue;
    }
    EXPECT_LE(turned, c.angularSpeed * 0.25f + 0.5f);
    // In a quarter second, 120 degrees a second allows 30, so anything above 27 and up to 30.5
    // passes. 720 would allow 180, but the whole turn is 90, so the lower bound is capped and
    // becomes 87.
    EXPECT_GT(turned, std::min(90.0f, c.angularSpeed * 0.25f) - 3);
    level.Advance(2);
    EXPECT_GT(agent.GetTransform().Forward().x, 0.99f) << "facing its way in the end";
  }
}

TEST_F(NavMeshAgentTest, AStoppedAgentHaltsButKeepsItsPathAndAResetOneForgetsIt) {
  NavMeshAgent& agent = MakeAgent({-8, 0, -8});
  ASSERT_TRUE(agent.SetDestination({8, 0, -8}));
  Advance(1);
  agent.SetStopped(true);
  // The time to brake comes before the position is noted, so the half second after it measures
  // drift only.
  Advance(1.5);
  const Vector3 halted = agent.GetTransform().Position();
  Advance(0.5);
  EXPECT_LT(hearth::Distance(agent.GetTransform().Position(), halted), 1e-3f);
  EXPECT_LT(Flat(agent.Velocity()), 1e-3f);
  EXPECT_TRUE(agent.HasPath());
  agent.SetStopped(false);
  Advance(8);
  EXPECT_NEAR(agent.GetTransform().Position().x, 8, 0.1f);

  ASSERT_TRUE(agent.SetDestination({-8, 0, -8}));
  Advance(1);
  agent.ResetPath();
  EXPECT_FALSE(agent.HasPath());
  EXPECT_EQ(agent.RemainingDistance(), 0);
  Advance(2);
  EXPECT_LT(Flat(agent.Velocity()), 1e-3f);
  // It set out from near x = 8 towards -8, so a positive x means that it never got halfway.
  EXPECT_GT(agent.GetTransform().Position().x, 0) << "it stopped on the way";
}

TEST_F(NavMeshAgentTest, AMovedTransformCarriesTheAgentWhichWalksOnFromThere) {
  NavMeshAgent& agent = MakeAgent({-8, 0, -8});
  ASSERT_TRUE(agent.SetDestination({8, 0, -8}));
  Advance(0.5);
  agent.GetTransform().SetPosition({0, 0, 8});  // across the wall
  world.Step(kFrame);
  EXPECT_LT(hearth::Distance(agent.GetTransform().Position(), {0, 0, 8}), 0.2f);
  EXPECT_NEAR(agent.NextPosition().z, 8, 0.2f);
  EXPECT_GT(agent.RemainingDistance(), 16) << "the way back goes round the wall";
  Advance(15);
  EXPECT_NEAR(agent.GetTransform().Position().x, 8, 0.1f);
  EXPECT_NEAR(agent.GetTransform().Position().z, -8, 0.1f);

  ASSERT_TRUE(agent.Warp({-8, 0, 8}));
  EXPECT_NEAR(agent.GetTransform().Position().x, -8, 0.05f);
}

TEST_F(NavMeshAgentTest, TheNextPositionMovesOverTheSurfaceAndTheTransformFollows) {
  NavMeshAgent& agent = MakeAgent({0, 0, 1});  // just south of the wall
  agent.SetNextPosition({1, 0, 1});
  // The agent's own position answers at once; the transform is checked after the step below.
  EXPECT_NEAR(agent.NextPosition().x, 1, 0.05f);
  world.Step(kFrame);
  EXPECT_NEAR(agent.GetTransform().Position().x, 1, 0.05f);

  agent.SetNextPosition({1, 0, 3.5f});  // beyond the wall
  // The limit is 1.45, far short of the 3.5 asked for: the move follows the surface and can't jump
  // the gap.
  EXPECT_LT(agent.NextPosition().z, 1.75f - 0.3f) << "the surface ends at the wall";
}

TEST(NavMeshAgentPlacement, AgentsWaitForAMeshAndForGroundNearThem) {
  hearth::World world;
  hearth::GameObject& near = hearth::GameObject::Create("Near");
  near.GetTransform().SetPosition({3, 0.5f, -5});
  NavMeshAgent& grounded = *near.AddComponent<NavMeshAgent>();
  hearth::GameObject& high = hearth::GameObject::Create("High");
  high.GetTransform().SetPosition({3, 10, -5});
  NavMeshAgent& aloft = *high.AddComponent<NavMeshAgent>();
  EXPECT_FALSE(grounded.IsOnNavMesh());
  EXPECT_FALSE(grounded.SetDestination({0, 0, 0})) << "no mesh yet";
  world.Step(kFrame);
  EXPECT_EQ(near.GetTransform().Position(), (Vector3{3, 0.5f, -5})) << "nothing moves it";

  // Agents already waiting are taken on within this call: no step comes before the checks.
  hearth::NavMesh::SetData(hearth_test::BuildMesh(hearth_test::WallLevel()));
  EXPECT_TRUE(grounded.IsOnNavMesh());
  EXPECT_NEAR(near.GetTransform().Position().y, 0, 0.15f) << "put on the ground it stands over";
  EXPECT_TRUE(grounded.SetDestination({3, 0, 5}));
  EXPECT_FALSE(grounded.SetDestination({30, 0, 0})) << "a destination far off the mesh";
  EXPECT_FALSE(aloft.IsOnNavMesh()) << "10 units up is not near the ground";

  // The failed first try isn't final: with the mesh unchanged, one step after the move is enough
  // to place the agent.
  high.GetTransform().SetPosition({-3, 0.2f, -5});
  world.Step(kFrame);
  EXPECT_TRUE(aloft.IsOnNavMesh()) << "taken on once moved near the ground";

  aloft.SetEnabled(false);
  EXPECT_FALSE(aloft.IsOnNavMesh());
  aloft.SetEnabled(true);
  EXPECT_TRUE(aloft.IsOnNavMesh());
  EXPECT_FALSE(aloft.HasPath());

  hearth::NavMesh::SetData(nullptr);
  EXPECT_FALSE(grounded.IsOnNavMesh());
  EXPECT_EQ(hearth::NavMesh::Data(), nullptr);
}

TEST_F(NavMeshAgentTest, MoreAgentsThanTheCrowdFirstHoldsAllKeepTheirPaths) {
  std::vector<NavMeshAgent*> agents;
  for (int i = 0; i < 100; ++i) {
    NavMeshAgent& agent =
        MakeAgent({-9 + 0.9f * static_cast<float>(i % 20), 0, -9 + 1.2f * static_cast<float>(i / 20)});
    // Neighbours stand 0.9 apart, closer than two radii of 0.5, so with avoidance on, the speeds
    // checked below would depend on how they steer round each other.
    agent.m_ObstacleAvoidanceType = hearth::ObstacleAvoidanceType::NoObstacleAvoidance;
    ASSERT_TRUE(agent.SetDestination(agent.GetTransform().Position() + Vector3{0, 0, 14})) << i;
    agents.push_back(&agent);
  }
  Advance(0.5);
  // Checked for all of them after the last was added, since making room for later agents must not
  // lose the paths of earlier ones.
  for (std::size_t i = 0; i < agents.size(); ++i) {
    EXPECT_TRUE(agents[i]->IsOnNavMesh()) << i;
    EXPECT_TRUE(agents[i]->HasPath()) << i;
    EXPECT_GT(Flat(agents[i]->Velocity()), 0.5f) << i;
  }
}

// Two agents walking head on along one line, and where they stood after 12 seconds.
std::vector<Vector3> CrossPaths() {
  // Each call has a new world and adds its agents in the same order, so two runs start alike.
  hearth::World world;
  hearth::NavMesh::SetData(hearth_test::BuildMesh(hearth_test::WallLevel()));
  std::vector<NavMeshAgent*> agents;
  for (float x : {-8.0f, 8.0f}) {
    hearth::GameObject& object = hearth::GameObject::Create("Walker");
    object.GetTransform().SetPosition({x, 0, -6});
    agents.push_back(object.AddComponent<NavMeshAgent>());
  }
  EXPECT_TRUE(agents[0]->SetDestination({8, 0, -6}));
  EXPECT_TRUE(agents[1]->SetDestination({-8, 0, -6}));
  float closest = std::numeric_limits<float>::infinity();
  for (int frame = 0; frame < 12 * 60; ++frame) {
    world.Step(kFrame);
    closest =
        std::min(closest, hearth::Distance(agents[0]->GetTransform().Position(), agents[1]->GetTransform().Position()));
  }
  EXPECT_GT(closest, 0.8f) << "they steer round each other (radii 0.5)";
  return {agents[0]->GetTransform().Position(), agents[1]->GetTransform().Position()};
}

TEST(NavMeshAgentCrowd, AgentsPassEachOtherTheSameWayOnEveryRun) {
  const std::vector<Vector3> first = CrossPaths();
  EXPECT_NEAR(first[0].x, 8, 0.1f);
  EXPECT_NEAR(first[1].x, -8, 0.1f);
  // Exact equality, with no tolerance: dependence on timing, chance or leftovers from the first
  // run could show as a difference in the floats.
  EXPECT_EQ(CrossPaths(), first);
}

}  // namespace
