// The revival brings the forest's gene boxes back, and leaves every other level's alone.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "hearth/log.h"
#include "hearth/world.h"
#include "hub/player_death_handler.h"
#include "hub/player_event_handler.h"
#include "inventory/inventory_controller.h"
#include "storage/pref_arrays.h"
#include "world/mainline_sys.h"

namespace Emberwild {
namespace {

struct Case {
  const char* level;
  bool boxesBack;
};

class RespawnGeneBoxes : public ::testing::TestWithParam<Case> {};

TEST_P(RespawnGeneBoxes, TheForestBringsEveryTakenBoxBackAndStoresItPresent) {
  hearth::LogCapture log;
  hearth::World world;
  hearth::GameObject& controller = world.CreateGameObject("InventoryController");
  controller.SetActive(false);
  // The level's name is the only setting that differs between the two runs.
  controller.AddComponent<InventoryController>()->SceneName = GetParam().level;
  controller.SetActive(true);

  std::vector<hearth::GameObject*> boxes;
  hearth::GameObject& saver = world.CreateGameObject("World Save");
  saver.SetActive(false);
  auto* genes = saver.AddComponent<MainlineSys>();
  // The boxes are listed before the saver goes active, so it starts with the full list.
  for (int i = 0; i < 3; ++i) {
    boxes.push_back(&world.CreateGameObject("Gene Box " + std::to_string(i)));
    genes->GeneBox.emplace_back(boxes.back());
  }
  saver.SetActive(true);
  auto* hub = world.CreateGameObject("Player").AddComponent<PlayerEventHandler>();
  hub->GetGameObject().AddComponent<PlayerDeathHandler>();
  world.Step(1.0 / 60);
  boxes[0]->SetActive(false);
  boxes[2]->SetActive(false);
  // This stores false, true, false. The Snow run must still read exactly that at the end, while
  // the Forest run must read true three times.
  genes->saveGene();

  hub->Health.Set(0);
  // These are 906 frames of a sixtieth, about 15.1 seconds; the last six leave a margin past 15.
  for (int frame = 0; frame < 15 * 60 + 6; ++frame) world.Step(1.0 / 60);
  // Without this check the Snow run would pass even if no revival had taken place.
  ASSERT_EQ(hub->Health.Get(), 100);

  const bool back = GetParam().boxesBack;
  EXPECT_EQ(boxes[0]->ActiveSelf(), back);
  EXPECT_TRUE(boxes[1]->ActiveSelf());
  EXPECT_EQ(boxes[2]->ActiveSelf(), back);
  EXPECT_EQ(PrefArrays::GetBoolArray(genes->FlagsKey(), world.Prefs()), (std::vector<bool>{back, true, back}));
}

// The level becomes part of the test's name, so it has to be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Levels, RespawnGeneBoxes, ::testing::Values(Case{"Forest", true}, Case{"Snow", false}),
                         [](const ::testing::TestParamInfo<Case>& param) { return std::string(param.param.level); });

}  // namespace
}  // namespace Emberwild
