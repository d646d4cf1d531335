/*
 * Covers what a creature sees, remembers, hears and can strike. Sight is tested by placing the
 * player at an angle or distance, running the world past the 0.1 second search delay, and reading
 * the detection's targets and the matching world state flag. A target has to be seen in the cone
 * once, and then counts until it leaves the sphere, so the order of the moves matters. Hearing and
 * the blow are asked for directly, after one frame has started the components.
 */
#include "ai/entity_detection.h"

#include <gtest/gtest.h>

#include <cmath>

#include "ai/creature_fixture.h"
#include "hearth/transform.h"

namespace Emberwild::AI {
namespace {

using hearth::Vector3;

/// A point `distance` ahead of the eyes (1 unit up at the origin, facing +z), turned `degrees`
/// to the right, where a player's feet go so that the aim point 1 unit up lies at that angle.
Vector3 FeetAt(float degrees, float distance) {
  const float radians = degrees * 3.14159265358979f / 180;
  // The angle is counted from +z, so sine goes to x and cosine to z: 90 degrees at distance 2
  // gives about (2, 0, 0).
  return {std::sin(radians) * distance, 0, std::cos(radians) * distance};
}

class EntityDetectionTest : public CreatureTest {
 protected:
  EntityDetection& detection = settings.m_Detection;
};

TEST_F(EntityDetectionTest, TheConeIsHalfTheViewAngleInWholeDegrees) {
  struct Case {
    int viewAngle;
    float degrees;
    bool seen;
  };
  const Case cases[] = {
      {120, 0, true},     {120, 59.5f, true},   {120, 60.5f, false}, {120, -59.5f, true},
      {121, 59.75f, true}, {121, 60.25f, false},  // 121 halves to 60, not 60.5
      {120, 180, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.viewAngle << " degree cone, player " << c.degrees << " off");
    // A player once seen stays a target inside the sphere, so a scene kept from an earlier case
    // would report it at any angle.
    CreatureScene scene;
    scene.settings.m_Detection.m_ViewAngle = c.viewAngle;
    scene.PutPlayer(FeetAt(c.degrees, 2));
    scene.RunFor(0.5);
    EXPECT_EQ(scene.settings.Detection().HasVisibleTarget(), c.seen);
    EXPECT_EQ(scene.settings.Detection().HasTarget(), c.seen);
    EXPECT_EQ(scene.brain.WorldState().Get(Flags::PlayerInSight), c.seen);
  }
}

TEST_F(EntityDetectionTest, OnceSeenThePlayerStaysATargetAnywhereInTheSphereUntilItLeaves) {
  PutPlayer({0, 0, 4});
  RunFor(0.5);
  ASSERT_TRUE(detection.HasTarget());

  // Behind the creature now, out of the cone.
  PutPlayer({0, 0, -4});
  RunFor(0.5);
  EXPECT_FALSE(detection.HasVisibleTarget());
  EXPECT_TRUE(detection.HasTarget());
  EXPECT_EQ(detection.GetRandomTarget(), &player.GetTransform());

  // 12 units is beyond the view radius of 10, which is what ends the memory of the player.
  PutPlayer({0, 0, -12});
  RunFor(0.5);
  EXPECT_FALSE(detection.HasTarget());
  EXPECT_EQ(detection.GetRandomTarget(), nullptr);
  EXPECT_FALSE(brain.WorldState().Get(Flags::PlayerInSight));

  // Back behind, inside the sphere: not seen, so not a target again.
  PutPlayer({0, 0, -4});
  RunFor(0.5);
  EXPECT_FALSE(detection.HasTarget());
}

TEST_F(EntityDetectionTest, AnObstacleHidesThePlayerAndAZeroDelaySwitchesTheSensesOff) {
  constexpr int kWalls = 9;
  hearth::GameObject& wall = world.CreateGameObject("Wall");
  wall.SetLayer(kWalls);
  // The box spans z 1.9 to 2.1 and is 4 units wide and high, so it stands across the line from the
  // eyes at z 0 to the player at z 4.
  wall.GetTransform().SetPosition({0, 1, 2});
  wall.AddComponent<hearth::BoxCollider>()->SetSize({4, 4, 0.2f});
  detection.m_ObstacleMask = 1 << kWalls;
  // The spot mask is every layer but the wall's, so the wall can block the view but is not itself
  // looked for.
  detection.m_SpotMask = ~(1 << kWalls);
  PutPlayer({0, 0, 4});
  RunFor(0.5);
  EXPECT_FALSE(detection.HasTarget()) << "behind the wall";

  // With no obstacle layer the wall stops hiding the player, so only the zero delay can account
  // for the missing target. Restoring the delay then finds the player at once from the same place.
  detection.m_ObstacleMask = 0;
  detection.m_TargetSearchDelay = 0;
  RunFor(0.5);
  EXPECT_FALSE(detection.HasTarget()) << "the senses are off";
  detection.m_TargetSearchDelay = 0.1f;
  RunFor(0.5);
  EXPECT_TRUE(detection.HasTarget());
}

TEST_F(EntityDetectionTest, AGunshotIsHeardInsideTheHearingRangeOnly) {
  world.Step(kFrame);
  struct Case {
    float distance;
    bool heard;
  };
  // The range is exclusive: 49.99 is heard and 50 is not.
  for (const Case c : {Case{49, true}, Case{49.99f, true}, Case{50, false}, Case{51, false}}) {
    SCOPED_TRACE(c.distance);
    EXPECT_EQ(detection.CanHear({c.distance, 0, 0}), c.heard);
  }
}

TEST_F(EntityDetectionTest, TheBlowLandsOnATargetInReachAndInFrontOnly) {
  struct Case {
    float degrees, distance;
    bool hit;
  };
  // One limit is crossed at a time: 1.8 units is in reach and 2.0 is not, and 59 degrees is inside
  // the half cone where 61 is outside. The last case is close enough but behind.
  const Case cases[] = {{0, 1.8f, true}, {59, 1.8f, true}, {0, 2.0f, false}, {61, 1.8f, false}, {180, 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.distance << " units, " << c.degrees << " degrees off");
    CreatureScene scene;
    std::vector<float> heard;
    scene.playerHub.ChangeHealth.AddListener(
        Callback<void(HealthEventData)>([&heard](const HealthEventData& data) { heard.push_back(data.Delta); }));
    scene.PutPlayer(FeetAt(c.degrees, c.distance));
    scene.world.Step(kFrame);
    // The blow goes to the last chased target, set here by hand so that no chase has to run first.
    scene.settings.m_Detection.LastChasedTarget = &scene.player;
    scene.settings.OnAnimationDamage();
    // Comparing the whole list also catches a blow that lands twice; a hit is one change of -25.
    EXPECT_EQ(heard, c.hit ? std::vector<float>{-25} : std::vector<float>{});
  }
}

}  // namespace
}  // namespace Emberwild::AI
