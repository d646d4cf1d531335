/*
 * Writes two small scenes to a temporary content folder, one with a sloping terrain and one
 * without, and checks where snapped objects come to stand and which ground colours apply. Each
 * test loads a scene and reads the result through the world, stepping a frame where the snap has
 * to wait for the terrain.
 */
#include "hearth/terrain_snap.h"

#include <gtest/gtest.h>

#include "hearth/game_object.h"
#include "hearth/temp_content.h"
#include "hearth/terrain_paint.h"
#include "hearth/transform.h"
#include "hearth/world.h"

namespace {

class TerrainSnapTest : public ::testing::Test {
 protected:
  // The members are built before this body runs, so the world already exists when the files are
  // written; the tests count on their being read at load.
  TerrainSnapTest() {
    content.Write("build.json", R"({"scenes": ["hill", "bare"]})");
    // A ramp along +X from 0 to 10 units, its corner at y = 2.
    content.Write("scenes/hill.json", R"({"name": "hill", "objects": [
        {"name": "Early Tree", "transform": {"position": [5, 50, 5]},
         "components": [{"type": "TerrainSnap"}]},
        {"name": "Ground", "transform": {"position": [0, 2, 0]}, "components": [{"type": "Terrain",
          "m_TerrainData": {"m_HeightmapResolution": 2, "m_Size": [10, 10, 10], "m_Heights": [0, 1, 0, 1]}}]},
        {"name": "Tree", "transform": {"position": [2.5, -40, 7]},
         "components": [{"type": "TerrainSnap", "m_Offset": -0.25}]},
        {"name": "Paint", "components": [{"type": "TerrainPaint", "m_Grass": [1, 1, 1], "m_SnowLine": 0}]}]})");
    content.Write("scenes/bare.json", R"({"name": "bare", "objects": [
        {"name": "Stone", "transform": {"position": [1, 3, 1]}, "components": [{"type": "TerrainSnap"}]}]})");
  }
  float HeightOf(const char* path) { return world.Find(path)->GetTransform().Position().y; }
  // Must stay declared before the world, whose initializer calls Root(). Destruction runs in
  // reverse, so the folder outlives the world.
  hearth_test::TempContent content;
  hearth::World world{hearth::WorldOptions{.contentRoot = content.Root()}};
};

TEST_F(TerrainSnapTest, StandsObjectsOnTheGroundBelowThemKeepingXAndZ) {
  ASSERT_TRUE(world.LoadSceneNow("hill"));
  // The ramp rises 10 over 10 units, so x = 2.5 gives 2.5, on top of the terrain's own y of 2 and
  // less the offset: 4.25. The tree started at -40, so objects below the ground are lifted too.
  EXPECT_NEAR(HeightOf("/Tree"), 2 + 2.5f - 0.25f, 1e-4f) << "snapped as it woke: the terrain came first";
  EXPECT_EQ(world.Find("/Tree")->GetTransform().Position().x, 2.5f);
  world.Step(1.0 / 60);
  EXPECT_NEAR(HeightOf("/Early Tree"), 2 + 5, 1e-4f) << "one listed before the terrain stands at its first frame";
}

TEST_F(TerrainSnapTest, WithoutATerrainNothingMoves) {
  ASSERT_TRUE(world.LoadSceneNow("bare"));
  world.Step(1.0 / 60);
  EXPECT_EQ(HeightOf("/Stone"), 3);
  EXPECT_FALSE(world.Find("/Stone")->GetComponent<hearth::TerrainSnap>()->Snap());
}

TEST_F(TerrainSnapTest, TheScenesPaintColoursTheGroundElseTheDefaults) {
  ASSERT_TRUE(world.LoadSceneNow("hill"));
  const hearth::TerrainColoring painted = hearth::TerrainPaint::Active();
  EXPECT_EQ(painted.grass, hearth::Color::White());
  EXPECT_EQ(painted.snowLine, 0);
  EXPECT_EQ(painted.rock, hearth::TerrainColoring{}.rock) << "fields left out keep their defaults";
  ASSERT_TRUE(world.LoadSceneNow("bare"));
  // The paint went away with its scene, so the defaults apply again.
  EXPECT_EQ(hearth::TerrainPaint::Active().grass, hearth::TerrainColoring{}.grass);
}

}  // namespace
