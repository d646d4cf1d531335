/*
 * Loads whole scenes from JSON and checks which colliders end up as floor or obstacle in the
 * navigation mesh. The fixture writes the scene list and one scene into a temporary content root,
 * each test loads a scene through the world, and the questions then go to the static NavMesh
 * queries, which answer from the mesh built during that load. One test sends paths across a wall,
 * a trigger, a kinematic body and a character; the other compares mesh heights with those of a
 * terrain shaped by noise.
 */
#include <gtest/gtest.h>

#include "hearth/game_object.h"
#include "hearth/log.h"
#include "hearth/navigation.h"
#include "hearth/navigation_surface.h"
#include "hearth/temp_content.h"
#include "hearth/terrain.h"
#include "hearth/transform.h"
#include "hearth/world.h"

namespace {

using hearth::NavMesh;
using hearth::NavMeshHit;
using hearth::NavMeshPath;
using hearth::NavMeshPathStatus;
using hearth::Vector3;

// A flat 40 x 40 terrain with its corner at (-20, 0, -20); a wall across z = 0 (30 long);
// across z = -5 a trigger, and across z = 5 a box under a rigid body, neither of which is
// ground or obstacle; a boulder and a post standing on it; a walking character at z = 12.
const char* kGlade = R"({ "name": "glade", "objects": [
  { "name": "Navigation", "components": [ { "type": "NavMeshSurface" } ] },
  { "name": "Ground", "transform": { "position": [-20, 0, -20] }, "components": [
      { "type": "Terrain", "m_TerrainData": { "m_HeightmapResolution": 17, "m_Size": [40, 10, 40] } },
      { "type": "TerrainCollider" } ] },
  { "name": "Wall", "transform": { "position": [0, 1, 0] },
    "components": [ { "type": "BoxCollider", "m_Size": [30, 2, 0.5] } ] },
  { "name": "Zone", "transform": { "position": [0, 1, -5] },
    "components": [ { "type": "BoxCollider", "m_Size": [40, 2, 0.5], "m_IsTrigger": true } ] },
  { "name": "Crate", "transform": { "position": [0, 1, 5] },
    "components": [ { "type": "BoxCollider", "m_Size": [40, 2, 0.5] }, { "type": "Rigidbody", "m_IsKinematic": true } ] },
  { "name": "Boulder", "transform": { "position": [10, 1, -12] },
    "components": [ { "type": "SphereCollider", "m_Radius": 1.5 } ] },
  { "name": "Post", "transform": { "position": [-10, 2, -12] },
    "components": [ { "type": "CapsuleCollider", "m_Radius": 1, "m_Height": 4 } ] },
  { "name": "Walker", "transform": { "position": [0, 0, 12] },
    "components": [ { "type": "CapsuleCollider", "m_Radius": 1, "m_Height": 2, "m_Center": [0, 1, 0] },
                    { "type": "CharacterController" } ] } ] })";

class NavMeshCollidersTest : public ::testing::Test {
 protected:
  // build.json names both scenes but only glade is written here, so a test that loads hills has to
  // write its file first.
  NavMeshCollidersTest() {
    content.Write("build.json", R"({ "scenes": ["glade", "hills"] })");
    content.Write("scenes/glade.json", kGlade);
  }
  // Declared before the world, whose initializer reads content.Root(); members are destroyed in
  // reverse, so the world is gone before the folder object is.
  hearth_test::TempContent content;
  hearth::World world{hearth::WorldOptions{.contentRoot = content.Root()}};
  hearth::LogCapture capture;
};

TEST_F(NavMeshCollidersTest, StaticCollidersAreGroundAndObstaclesButTriggersBodiesAndCharactersAreNot) {
  ASSERT_TRUE(world.LoadSceneNow("glade"));
  ASSERT_NE(NavMesh::Data(), nullptr);
  struct Case {
    const char* what;
    Vector3 from, to;
    bool straight;  // two corners: nothing in the way
  };
  // The wall ends at x = -15 and 15 while the ground runs from -20 to 20, so even a blocked route
  // can be completed round it. The trigger and the crate are 40 wide and span the whole ground:
  // counted as obstacles, they would leave no complete path at all.
  const Case cases[] = {
      {"the wall", {0, 0, -2}, {0, 0, 2}, false},
      {"the trigger", {0, 0, -8}, {0, 0, -2}, true},
      {"the moving crate", {0, 0, 2}, {0, 0, 8}, true},
      {"the walking character", {0, 0, 9}, {0, 0, 15}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath(c.from, c.to, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
    EXPECT_EQ(path.corners.size() == 2, c.straight) << path.corners.size() << " corners";
  }
  // The round shapes keep the ground clear for their radius and the agent's.
  struct Round {
    const char* what;
    Vector3 centre;
    float clear;
  };
  // Asking at the centre of the hole gives the nearest point on its rim. The boulder should clear
  // 1.5 + 0.5 = 2, so 1.75 to 2.5 is accepted; the post should clear 1.5, so 1.25 to 2 is.
  for (const Round& r : {Round{"boulder", {10, 0, -12}, 1.5f + 0.5f}, Round{"post", {-10, 0, -12}, 1 + 0.5f}}) {
    SCOPED_TRACE(r.what);
    NavMeshHit hit;
    ASSERT_TRUE(NavMesh::SamplePosition(r.centre, 5, hit));
    EXPECT_GT(hearth::Distance(hit.position, r.centre), r.clear - 0.25f);
    EXPECT_LT(hearth::Distance(hit.position, r.centre), r.clear + 0.5f);
  }
}

TEST_F(NavMeshCollidersTest, TerrainHeightsMadeFromNoiseAreUsedEvenBeforeTheTerrainWakes) {
  // The surface comes first in the file, so it builds before the terrain makes its heights.
  content.Write("scenes/hills.json", R"({ "name": "hills", "objects": [
    { "name": "Navigation", "components": [ { "type": "NavMeshSurface" } ] },
    { "name": "Ground", "transform": { "position": [0, 2, 0] }, "components": [
        { "type": "Terrain", "m_TerrainData": { "m_HeightmapResolution": 65, "m_Size": [64, 6, 64],
            "m_Noise": { "m_Enabled": true, "m_Seed": 5, "m_Scale": 40 } } },
        { "type": "TerrainCollider" } ] } ] })");
  ASSERT_TRUE(world.LoadSceneNow("hills"));
  const hearth::Terrain* terrain = world.Find("Ground")->GetComponent<hearth::Terrain>();
  // Both start far outside the terrain's height range, so the first sample replaces them.
  float lowest = 1e9f, highest = -1e9f;
  // Takes x and z at 6, 15, 24, 33, 42 and 51, which makes 36 points, all at least 6 units inside
  // the edges of the 64 x 64 terrain.
  for (float x = 6; x < 60; x += 9) {
    for (float z = 6; z < 60; z += 9) {
      // The sampled height is relative to the terrain object, which sits at y = 2, so 2 is added
      // to get a world height. Its x and z are 0, so those coordinates need no shift.
      const float ground = 2 + terrain->SampleHeight({x, 0, z});
      lowest = std::min(lowest, ground);
      highest = std::max(highest, ground);
      NavMeshHit hit;
      if (!NavMesh::SamplePosition({x, ground, z}, 0.6f, hit)) continue;  // too steep a spot
      EXPECT_NEAR(hit.position.y, ground, 0.3f) << x << ", " << z;
    }
  }
  // A flat terrain would pass the comparisons above just as well; a spread of more than one unit
  // shows that the noise took part.
  EXPECT_GT(highest - lowest, 1) << "the noise made hills";
}

}  // namespace
