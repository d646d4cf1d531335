/*
 * Moves a CharacterController through small scenes of boxes, ramps and terrain and checks where
 * its feet end up and whether it counts as grounded. The scenes come from the PhysicsTest helpers,
 * and the walker is driven by direct Move calls, not by stepping the world. Gravity is therefore
 * worked out in the test itself: each pass reads the grounded state left by the Move before it and
 * turns it into the next fall speed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hearth/character_controller.h"
#include "hearth/physics_fixture.h"

using hearth::CharacterController;
using hearth::CollisionFlags;
using hearth::HasFlags;
using hearth::Vector3;
using hearth_test::PhysicsTest;

namespace {

class PhysicsCharacterTest : public PhysicsTest {
 public:
  /// A walker with its feet at `feet`: a capsule 1.8 high and 0.35 wide standing on its object's position.
  CharacterController& Walker(Vector3 feet) {
    hearth::CapsuleCollider& capsule = Capsule("walker", feet, 0.35f, 1.8f);
    // Half of the 1.8 height, which puts the capsule's lowest point at the object's position, so
    // that position can be read as the feet.
    capsule.SetCenter({0, 0.9f, 0});
    return *capsule.GetGameObject().AddComponent<CharacterController>();
  }
  /// Moves `steps` fixed steps at `speed` units per second, falling as gravity says.
  void Walk(CharacterController& walker, Vector3 speed, int steps) {
    // The fall speed starts from zero in each call, so a walker still in the air between two calls
    // loses the speed it had gathered.
    float fall = 0;
    for (int i = 0; i < steps; ++i) {
      // On the ground the fall speed is dropped; in the air it grows by 9.81 * 0.02 = 0.196 a
      // step. The y of `speed` is not used.
      fall = walker.IsGrounded() ? 0 : fall - 9.81f * 0.02f;
      walker.Move(Vector3(speed.x, fall, speed.z) * 0.02f);
    }
  }
  Vector3 Feet(const CharacterController& walker) const { return walker.GetTransform().Position(); }
  /// A ramp rising along +X at `degrees`, its top edge near x = 0.
  void Ramp(float degrees) {
    hearth::BoxCollider& ramp = Box("ramp", {0, 0, 0}, {20, 1, 6});
    ramp.GetTransform().SetEulerAngles({0, 0, degrees});
  }
};

TEST_F(PhysicsCharacterTest, WalksOnFlatGroundAtItsHeight) {
  Box("floor", {0, -0.5f, 0}, {40, 1, 40});
  CharacterController& walker = Walker({0, 0.5f, 0});
  // Fifty steps of 0.02 s are one second, so a speed of 3 gives 3 units.
  Walk(walker, {3, 0, 0}, 50);
  EXPECT_TRUE(walker.IsGrounded());
  EXPECT_NEAR(Feet(walker).x, 3, 0.02f);
  EXPECT_NEAR(Feet(walker).y, 0, 0.03f);
  EXPECT_NEAR(Feet(walker).z, 0, 1e-3f);
}

TEST_F(PhysicsCharacterTest, StopsAtAWallAndSlidesAlongIt) {
  Box("floor", {0, -0.5f, 0}, {40, 1, 40});
  // The wall's near face is at 2.5 - 0.5 = 2, so the capsule's centre should stop one radius
  // before it, at 1.65, while z goes on to its full 3.
  Box("wall", {2.5f, 1, 0}, {1, 2, 40});
  CharacterController& walker = Walker({0, 0, 0});
  Walk(walker, {3, 0, 3}, 50);
  EXPECT_NEAR(Feet(walker).x, 2 - 0.35f, 0.05f);
  EXPECT_NEAR(Feet(walker).z, 3, 0.1f);
  EXPECT_TRUE(HasFlags(walker.Flags(), CollisionFlags::Sides));
  EXPECT_TRUE(walker.IsGrounded());
}

TEST_F(PhysicsCharacterTest, StepsOntoLowEdgesOnly) {
  struct Case {
    float edge;
    bool climbs;
  };
  const std::vector<Case> cases = {{0.1f, true}, {0.25f, true}, {0.45f, false}, {1.0f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edge);
    Box("floor", {0, -0.5f, 0}, {40, 1, 40});
    // The step's face is at x = 2 and its top at `edge`. One second at speed 3 ends at x = 3, the
    // middle of the step, if the walker gets up.
    Box("step", {3, c.edge / 2, 0}, {2, c.edge, 4});
    CharacterController& walker = Walker({0, 0, 0});
    Walk(walker, {3, 0, 0}, 50);
    if (c.climbs) {
      EXPECT_NEAR(Feet(walker).y, c.edge, 0.03f);
      EXPECT_NEAR(Feet(walker).x, 3, 0.1f);
    } else {
      // Stopped at the face, or a little short where its round bottom slid off the edge.
      EXPECT_NEAR(Feet(walker).y, 0, 0.03f);
      EXPECT_NEAR(Feet(walker).x, 1.6f, 0.05f);
    }
    EXPECT_TRUE(walker.IsGrounded());
    // The next round builds at the same places under the same names, so a step left behind would
    // stand inside the new one.
    for (const char* name : {"floor", "step", "walker"}) world.DestroyImmediate(world.Find(name));
  }
}

TEST_F(PhysicsCharacterTest, StandsOnGentleSlopesAndSlidesDownSteepOnes) {
  struct Case {
    float degrees;
    bool stands;
  };
  const std::vector<Case> cases = {{20, true}, {40, true}, {55, false}, {70, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.degrees);
    Ramp(c.degrees);
    // Above x = 0 the ramp's top face is at 0.5 / cos(degrees), about 1.46 at 70 degrees, so the
    // walker starts clear of each ramp.
    CharacterController& walker = Walker({0, 2.5f, 0});
    Walk(walker, {0, 0, 0}, 40);  // land on the ramp
    // Measured after landing, so the second walk shows sliding alone and not the first drop.
    Vector3 settled = Feet(walker);
    Walk(walker, {0, 0, 0}, 30);
    EXPECT_EQ(walker.IsGrounded(), c.stands);
    if (c.stands) {
      EXPECT_NEAR(Feet(walker).x, settled.x, 0.02f);
      EXPECT_NEAR(Feet(walker).y, settled.y, 0.02f);
    } else {
      EXPECT_LT(Feet(walker).y, settled.y - 0.2f);
    }
    for (const char* name : {"ramp", "walker"}) world.DestroyImmediate(world.Find(name));
  }
}

TEST_F(PhysicsCharacterTest, KeepsToTheGroundDownSmallDropsAndFallsOffHighOnes) {
  // The tops are at 0, -0.2 and -3. The first two meet at x = 0, and the cliff floor begins at z =
  // 5, where they both end.
  Box("high", {-5, -0.5f, 0}, {10, 1, 10});
  Box("small drop", {5, -0.7f, 0}, {10, 1, 10});
  Box("cliff", {10, -3.5f, 10}, {40, 1, 10});
  CharacterController& walker = Walker({-1, 0, 0});
  Walk(walker, {3, 0, 0}, 40);  // down the 0.2 drop
  EXPECT_TRUE(walker.IsGrounded());
  EXPECT_NEAR(Feet(walker).y, -0.2f, 0.03f);
  // 95 steps at 0.06 each give z = 5.7, just past the edge at 5, so the walker is still in the air
  // when checked.
  Walk(walker, {0, 0, 3}, 95);  // off the edge towards the cliff floor 3 below
  EXPECT_FALSE(walker.IsGrounded());
  Walk(walker, {0, 0, 0}, 60);
  EXPECT_TRUE(walker.IsGrounded());
  EXPECT_NEAR(Feet(walker).y, -3, 0.03f);
}

TEST_F(PhysicsCharacterTest, WalksOverTerrainHills) {
  hearth::TerrainData data;
  data.m_HeightmapResolution = 33;
  data.m_Size = {64, 6, 64};
  data.m_Noise.m_Enabled = true;
  data.m_Noise.m_Seed = 11;
  data.m_Noise.m_Scale = 30;
  data.m_Noise.m_Amplitude = 0.4f;
  hearth::Terrain& terrain = MakeTerrain({-32, 0, -32}, data);
  Vector3 start(-20, 0, -20);
  // The start height is taken from the terrain, since the noise decides how high the ground is
  // there.
  start.y = terrain.SampleHeight(start) + 0.5f;
  CharacterController& walker = Walker(start);
  Walk(walker, {0, 0, 0}, 30);
  for (int leg = 0; leg < 4; ++leg) {
    Walk(walker, {3, 0, 3}, 50);
    Vector3 feet = Feet(walker);
    // On a slope a round bottom touches beside its lowest point, so the feet ride a little above
    // the height sampled right below them.
    EXPECT_NEAR(feet.y, terrain.SampleHeight(feet), 0.15f) << leg;
  }
  // Four legs of 3 units lead from -20 to about -8, so a walker caught on a hill would fall short
  // of -10.
  EXPECT_GT(Feet(walker).x, -10);
}

}  // namespace
