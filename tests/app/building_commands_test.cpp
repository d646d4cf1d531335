// The building commands and state sections in the forest level, with a builder on its player.
#include "app/building_commands.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/commands.h"
#include "app/state.h"
#include "building/player_builder.h"
#include "hearth/world.h"
#include "hub/game_controller.h"
#include "hub/player_event_handler.h"
#include "inventory/hotbar.h"
#include "inventory/inventory_controller.h"
#include "player/player_movement.h"
#include "program_support.h"

namespace {

using Words = std::vector<std::string>;

class BuildingCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(world.LoadSceneNow("forest2"));
    player = Emberwild::GameController::LocalPlayer();
    ASSERT_NE(player, nullptr);
    // The level's player template is to carry the builder; until it does, the test adds it.
    if (player->GetComponent<Emberwild::Building::PlayerBuilder>() == nullptr)
      player->GetGameObject().AddComponent<Emberwild::Building::PlayerBuilder>();
    Frames(2);
    player->GetComponent<Emberwild::PlayerMovement>()->Teleport({0, 1, -4}, 0);
    Frames(30);
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) world.Step(1.0 / 60);
  }
  bool Run(const std::string& name, const Words& args, std::string* error = nullptr) {
    const app::CommandRunner* command = app::FindCommand(name);
    EXPECT_NE(command, nullptr) << name;
    std::string message;
    const bool done = command != nullptr && (*command)(world, args, message);
    world.FlushDestroyed();
    if (error != nullptr)
      *error = message;
    else if (!done)
      ADD_FAILURE() << name << ": " << message;
    return done;
  }
  nlohmann::json Section(const char* name) {
    nlohmann::json out;
    EXPECT_TRUE(app::WriteState(world, name, out));
    return out[name];
  }
  void Give(const char* item, int amount) {
    int added = 0;
    EXPECT_TRUE(Emberwild::InventoryController::Instance()->AddItemToCollection(item, amount, "Inventory", added));
  }

  hearth::World world;
  Emberwild::PlayerEventHandler* player = nullptr;
};

TEST_F(BuildingCommands, AFoundationAndAWallArePlacedAndShownAndComeDownTogether) {
  Give("Wood", 6);
  Give("Stone", 4);
  Run("build", {"Foundation"});
  Run("aim", {"0", "1", "0"});
  Frames(2);
  nlohmann::json preview = Section("preview");
  EXPECT_EQ(preview["piece"], "Foundation");
  EXPECT_EQ(preview["allowed"], true);
  EXPECT_EQ(preview["snapped"], false);
  Run("place", {});
  EXPECT_EQ(Section("preview")["lastPlace"], "placed");

  Give("Wood Plank", 4);
  Run("build", {"Wall"});
  Run("aim", {"0", "1.5", "-1.5"});  // the foundation's back edge
  Frames(2);
  preview = Section("preview");
  EXPECT_EQ(preview["piece"], "Wall");
  EXPECT_EQ(preview["snapped"], true);
  EXPECT_EQ(preview["allowed"], true);
  Run("rotate", {"90"});  // a snapped piece keeps the socket's turn
  Frames(1);
  Run("place", {});

  nlohmann::json buildings = Section("buildings");
  ASSERT_EQ(buildings["count"], 1);
  const nlohmann::json& pieces = buildings["list"][0]["pieces"];
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_EQ(pieces[0]["name"], "Foundation(Clone)");
  EXPECT_EQ(pieces[0]["template"], "Foundation");
  EXPECT_EQ(pieces[1]["template"], "Wall");
  EXPECT_EQ(pieces[1]["attachedOn"], "/Building/Foundation(Clone)");
  EXPECT_NEAR(pieces[1]["position"][2].get<float>(), -1.5f, 0.01f);
  EXPECT_NEAR(pieces[1]["euler"][1].get<float>(), 180, 0.01f);

  Run("destroy-piece", {std::to_string(pieces[0]["id"].get<int>())});
  EXPECT_EQ(Section("buildings")["count"], 0);
}

// A held placeable places only its own piece: asked for another, the hand takes the plan,
// so placing that piece spends its materials and leaves the placeable alone.
TEST_F(BuildingCommands, AnotherPieceThanTheHeldPlaceableIsBuiltWithThePlan) {
  auto* inventory = Emberwild::InventoryController::Instance();
  auto* hotbar = hearth::FindObjectOfType<Emberwild::Hotbar>(true);
  ASSERT_NE(hotbar, nullptr);
  for (const auto& holder : inventory->m_HotbarCollection) holder->SetItem(nullptr);
  int added = 0;
  ASSERT_TRUE(inventory->AddItemToCollection("Furnace", 2, "Hotbar", added));
  const auto furnaces = [&] {
    return inventory->m_HotbarCollection[0]->HasItem()
               ? inventory->m_HotbarCollection[0]->CurrentItem()->CurrentInStack()
               : 0;
  };
  hotbar->TrySelectSlot(0);
  Frames(2);
  ASSERT_EQ(player->EquippedItem.Get()->Name(), "Furnace");
  Give("Wood", 6);
  Give("Stone", 4);

  Run("build", {"Foundation"});
  EXPECT_EQ(player->EquippedItem.Get()->Name(), "Building Plan");
  Run("aim", {"0", "1", "0"});
  Frames(2);
  Run("place", {});
  EXPECT_EQ(Section("preview")["lastPlace"], "placed");
  EXPECT_EQ(furnaces(), 2);

  hotbar->TrySelectSlot(0);
  Frames(2);
  Run("build", {"Furnace"});
  EXPECT_EQ(player->EquippedItem.Get()->Name(), "Furnace") << "its own piece keeps the placeable in hand";
}

TEST_F(BuildingCommands, RefusalsAreStateAndBadWordsAreErrors) {
  Run("empty-collection", {"Inventory"});  // the level's starting wood and stone would pay
  Run("build", {"Foundation"});
  Run("aim", {"0", "1", "0"});
  Frames(2);
  Run("place", {});  // no materials
  EXPECT_EQ(Section("preview")["lastPlace"], "refused");
  EXPECT_EQ(Section("buildings")["count"], 0);
  Run("build", {"none"});
  EXPECT_TRUE(Section("preview")["piece"].is_null());

  struct Case {
    const char* command;
    Words args;
  };
  for (const Case& bad :
       {Case{"build", {}}, Case{"build", {"Nothing"}}, Case{"build", {"../scenes/forest2"}}, Case{"aim", {"1", "2"}},
        Case{"aim", {"x", "0", "0"}}, Case{"rotate", {"left"}}, Case{"place", {"now"}},
        Case{"destroy-piece", {"/Player"}}, Case{"destroy-piece", {"12345"}}}) {
    std::string error;
    EXPECT_FALSE(Run(bad.command, bad.args, &error)) << bad.command;
    EXPECT_FALSE(error.empty()) << bad.command;
  }
}

// A preview made by the builder is freed with its scene, before the end of the frame that
// destroys it; whether the driver or the game's own frame flushes, nothing of it is left.
TEST(BuildingPreview, LeavingTheLevelWithAPreviewOutFreesItOnce) {
  for (const char* script : {"load forest2\nframes 1\nbuild Wall\nleave\nframes 2\nstate scene\n",
                             "load forest2\nframes 1\nbuild Wall\nload select\nframes 2\nstate scene\n"}) {
    std::string out;
    EXPECT_EQ(emberwild_test::RunScript("", script, out), app::kDriverOk) << script << out;
    EXPECT_NE(out.find("\"select\""), std::string::npos) << out;
  }
}

// A script's world may be made where an earlier script's freed one was: it starts with no
// place all the same.
TEST(BuildingPreview, ANewScriptStartsWithNoPlaceOfAnEarlierOne) {
  std::string out;
  ASSERT_EQ(emberwild_test::RunScript("", "load forest2\nframes 1\nplace\nstate preview\n", out), app::kDriverOk)
      << out;
  ASSERT_NE(out.find("\"lastPlace\":\"refused\""), std::string::npos) << out;
  for (int script = 0; script < 3; ++script) {
    ASSERT_EQ(emberwild_test::RunScript("", "load forest2\nframes 1\nstate preview\n", out), app::kDriverOk) << out;
    EXPECT_NE(out.find("\"lastPlace\":null"), std::string::npos) << out;
  }
}

}  // namespace
