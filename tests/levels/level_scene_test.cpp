#include <gtest/gtest.h>

#include "hearth/navigation.h"
#include "hearth/world.h"

namespace {

// Both levels load with ground under the player and a walkable mesh around the start.
class LevelScene : public ::testing::TestWithParam<const char*> {};

TEST_P(LevelScene, HasANavigationMeshAroundThePlayersStart) {
  hearth::World world;
  ASSERT_TRUE(world.LoadSceneNow(GetParam()));
  world.Step(1.0 / 60);
  hearth::GameObject* player = world.Find("/Player");
  ASSERT_NE(player, nullptr);
  hearth::NavMeshHit hit;
  ASSERT_TRUE(hearth::NavMesh::SamplePosition(player->GetTransform().Position(), 3.0f, hit)) << GetParam();
  EXPECT_LT(hearth::Distance(hit.position, player->GetTransform().Position()), 3.0f);
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelScene, ::testing::Values("forest2", "snow"));

}  // namespace
