/*
 * Checks which trigger messages are sent, to whom and in what order, as colliders enter, stay in
 * and leave a zone. Probes on the objects write a line per message into one shared journal; a test
 * moves something, steps the world and takes the lines written since the last look. Because the
 * journal outlives a single test, it is emptied before each one. The later tests cover ignored
 * pairs and colliders that vanish while inside.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hearth/character_controller.h"
#include "hearth/physics_fixture.h"

using hearth::Physics;
using hearth::Vector3;
using hearth_test::Journal;
using hearth_test::PhysicsTest;
using hearth_test::TriggerProbe;

namespace hearth_test {
HEARTH_REGISTER(TriggerProbe) { fields.Add("m_Label", &TriggerProbe::m_Label); }
}  // namespace hearth_test

namespace {

using Lines = std::vector<std::string>;

class PhysicsTriggerTest : public PhysicsTest {
 public:
  void SetUp() override { Journal().clear(); }

  TriggerProbe& Probe(hearth::GameObject& object, std::string label) {
    auto* probe = object.AddComponent<TriggerProbe>();
    probe->m_Label = std::move(label);
    return *probe;
  }
  /// A small ball on a kinematic body, moved by its transform between steps.
  hearth::GameObject& KinematicBall(Vector3 position) {
    hearth::SphereCollider& ball = Sphere("ball", position, 0.25f);
    Body(ball.GetGameObject()).SetIsKinematic(true);
    return ball.GetGameObject();
  }
  // Emptying the journal here means each call returns only what was heard since the previous one,
  // so a test can compare whole lists rather than search a growing one.
  Lines Take() {
    Lines lines = Journal();
    Journal().clear();
    return lines;
  }
};

TEST_F(PhysicsTriggerTest, StaySoundsEveryPhysicsStepWhileInsideThenExitOnce) {
  hearth::BoxCollider& zone = Box("zone", {0, 0, 0}, {2, 2, 2}, 0, true);
  Probe(zone.GetGameObject(), "zone");
  hearth::GameObject& ball = KinematicBall({-3, 0, 0});
  Probe(ball, "ball");

  // The ball moves half a unit a step; it overlaps the zone from x = -1 to x = 1.
  std::vector<Lines> perStep;
  // At step 4 the centre is at -3 + 2 = -1, on the zone's face. At step 9 it is at 1.5, and with a
  // radius of 0.25 the ball reaches back only to 1.25, clear of the face at 1.
  for (int step = 0; step <= 9; ++step) {
    ball.GetTransform().SetPosition({-3 + 0.5f * static_cast<float>(step), 0, 0});
    world.Step(kFixed);
    perStep.push_back(Take());
  }
  for (int step = 0; step < 4; ++step) {
    EXPECT_EQ(perStep[step], Lines{}) << step;
  }
  EXPECT_EQ(perStep[4], (Lines{"zone.Enter(ball)", "ball.Enter(zone)"}));
  for (int step = 5; step <= 8; ++step) {
    EXPECT_EQ(perStep[step], (Lines{"zone.Stay(ball)", "ball.Stay(zone)"})) << step;
  }
  EXPECT_EQ(perStep[9], (Lines{"zone.Exit(ball)", "ball.Exit(zone)"}));
}

TEST_F(PhysicsTriggerTest, AFrameOfTwoFixedStepsStaysTwice) {
  hearth::BoxCollider& zone = Box("zone", {0, 0, 0}, {2, 2, 2}, 0, true);
  Probe(zone.GetGameObject(), "zone");
  KinematicBall({0, 0, 0});
  world.Step(kFixed);
  ASSERT_EQ(Take(), Lines{"zone.Enter(ball)"});
  // The ball has no probe, so both lines are the zone's, one for each fixed step within the frame.
  world.Step(2 * kFixed);
  EXPECT_EQ(Take(), (Lines{"zone.Stay(ball)", "zone.Stay(ball)"}));
}

TEST_F(PhysicsTriggerTest, StillThingsDoNotTriggerEachOther) {
  hearth::BoxCollider& zone = Box("zone", {0, 0, 0}, {2, 2, 2}, 0, true);
  Probe(zone.GetGameObject(), "zone");
  // The crate and the other zone both overlap the first zone, but none of the three has a body.
  // The kinematic ball of the test above is just as still and does trigger.
  Box("crate", {0.5f, 0, 0}, {1, 1, 1});
  Box("other zone", {0, 0.5f, 0}, {1, 1, 1}, 0, true);
  Steps(3);
  EXPECT_EQ(Take(), Lines{});
}

TEST_F(PhysicsTriggerTest, FallingBodyAndWalkingCharacterAreHeard) {
  hearth::BoxCollider& zone = Box("zone", {0, 0, 0}, {4, 1, 4}, 0, true);
  Probe(zone.GetGameObject(), "zone");
  hearth::SphereCollider& rock = Sphere("rock", {0, 2, 0}, 0.25f);
  Body(rock.GetGameObject());
  hearth::CapsuleCollider& walker = Capsule("walker", {5, 0, 0}, 0.3f, 1.8f);
  // The walker gets no body; its controller is enough for the zone to notice it.
  walker.GetGameObject().AddComponent<hearth::CharacterController>();
  // The zone spans y from -0.5 to 0.5, so with its radius of 0.25 the rock must fall 1.25 to enter
  // and 2.75 to leave. How many Stay lines come between depends on its speed, hence the searches
  // below.
  Steps(40);  // the rock falls through the zone
  Lines heard = Take();
  EXPECT_NE(std::find(heard.begin(), heard.end(), "zone.Enter(rock)"), heard.end());
  EXPECT_NE(std::find(heard.begin(), heard.end(), "zone.Exit(rock)"), heard.end());

  walker.GetTransform().SetPosition({1.5f, 0, 0});
  world.Step(kFixed);
  EXPECT_EQ(Take(), Lines{"zone.Enter(walker)"});
}

TEST_F(PhysicsTriggerTest, ABodysObjectHearsWhatItsChildColliderMeetsAndDisabledBehavioursHearToo) {
  hearth::BoxCollider& zone = Box("zone", {0, 0, 0}, {2, 2, 2}, 0, true);
  Probe(zone.GetGameObject(), "zone").SetEnabled(false);
  hearth::GameObject& root = Object("root", {0, 5, 0});
  Body(root).SetIsKinematic(true);
  Probe(root, "root");
  hearth::SphereCollider& part = Sphere("part", {0, 0, 0}, 0.25f);
  part.GetTransform().SetParent(&root.GetTransform());
  // This has to follow SetParent, so that local zero means the root's place at y = 5. The part was
  // made at the world origin, inside the zone.
  part.GetTransform().SetLocalPosition({0, 0, 0});
  Probe(part.GetGameObject(), "part");
  world.Step(kFixed);
  ASSERT_EQ(Take(), Lines{});
  root.GetTransform().SetPosition({0, 0, 0});
  world.Step(kFixed);
  // The zone is told of the collider's own object, not the body's, while both the part and the
  // root above it hear of the zone.
  EXPECT_EQ(Take(), (Lines{"zone.Enter(part)", "part.Enter(zone)", "root.Enter(zone)"}));
}

TEST_F(PhysicsTriggerTest, IgnoredPairsNeitherTriggerNorTouch) {
  hearth::BoxCollider& zone = Box("zone", {0, 0, 0}, {2, 2, 2}, 0, true);
  Probe(zone.GetGameObject(), "zone");
  hearth::GameObject& ball = KinematicBall({0, 0, 0});
  auto& ballCollider = *ball.GetComponent<hearth::SphereCollider>();
  Physics::IgnoreCollision(zone, ballCollider);
  // Asked with the two colliders swapped, since ignoring holds for the pair and not for one
  // direction.
  EXPECT_TRUE(Physics::GetIgnoreCollision(ballCollider, zone));
  Steps(2);
  EXPECT_EQ(Take(), Lines{});
  Physics::IgnoreCollision(zone, ballCollider, false);
  world.Step(kFixed);
  EXPECT_EQ(Take(), Lines{"zone.Enter(ball)"});

  // A body ignoring the floor falls through it; its neighbour lands.
  hearth::BoxCollider& floor = Box("floor", {10, 0, 0}, {10, 1, 10});
  hearth::BoxCollider& ghost = Box("ghost", {8, 2, 0}, {1, 1, 1});
  hearth::BoxCollider& crate = Box("crate", {12, 2, 0}, {1, 1, 1});
  Body(ghost.GetGameObject());
  Body(crate.GetGameObject());
  Physics::IgnoreCollision(floor, ghost);
  Steps(60);
  EXPECT_LT(ghost.GetTransform().Position().y, -2);
  // The floor's top is at 0.5 and the crate is 1 high, so its centre rests at 0.5 + 0.5 = 1.
  EXPECT_NEAR(crate.GetTransform().Position().y, 1.0f, 0.05f);
}

TEST_F(PhysicsTriggerTest, ColliderLeavingTheWorldInsideAZoneDropsItsContactWithoutExit) {
  hearth::BoxCollider& zone = Box("zone", {0, 0, 0}, {2, 2, 2}, 0, true);
  Probe(zone.GetGameObject(), "zone");
  hearth::GameObject& ball = KinematicBall({0, 0, 0});
  world.Step(kFixed);
  ASSERT_EQ(Take(), Lines{"zone.Enter(ball)"});
  ball.SetActive(false);
  world.Step(kFixed);
  EXPECT_EQ(Take(), Lines{});
  // Coming back counts as a new contact, so the zone hears Enter and not Stay, although the ball
  // never moved.
  ball.SetActive(true);
  world.Step(kFixed);
  EXPECT_EQ(Take(), Lines{"zone.Enter(ball)"});
  world.DestroyImmediate(&ball);
  world.Step(kFixed);
  EXPECT_EQ(Take(), Lines{});
  EXPECT_EQ(world.Physics().Stats().triggerContacts, 0);
}

}  // namespace
