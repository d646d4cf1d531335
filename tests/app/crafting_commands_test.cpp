// The stations' driver commands and state section, over a level with a furnace and a campfire.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/commands.h"
#include "app/state.h"
#include "crafting/smelting_scene.h"

namespace {

using crafting_test::SmeltingScene;
using Json = nlohmann::json;
using Words = std::vector<std::string>;

// Commands are looked up by name and called directly with words already split, so no script is
// lexed and no driver takes part. GoogleTest builds a new fixture for each test, so items, fires
// and clocks in one test's scene do not carry into another's.
class StationCommands : public ::testing::Test {
 protected:
  // A name that is not registered fails the test here and then returns false instead of calling
  // through a null pointer. Fails would read that false as a refusal, but the failure is already
  // recorded.
  bool Run(const std::string& name, const Words& args, std::string& error) {
    const app::CommandRunner* command = app::FindCommand(name);
    EXPECT_NE(command, nullptr) << name;
    return command != nullptr && (*command)(*scene.world, args, error);
  }
  void Ok(const std::string& name, const Words& args) {
    std::string error;
    EXPECT_TRUE(Run(name, args, error)) << name << ": " << error;
  }
  std::string Fails(const std::string& name, const Words& args) {
    std::string error;
    EXPECT_FALSE(Run(name, args, error)) << name;
    return error;
  }
  // WriteState files the section under its own name, so the list is taken out of that wrapper. The
  // result is a copy: after a command or a run, call this again to see the change.
  Json Stations() {
    Json out;
    EXPECT_TRUE(app::WriteState(*scene.world, "stations", out));
    return out["stations"];
  }
  SmeltingScene scene;
};

TEST_F(StationCommands, TheSectionListsEveryStationInTheSavesOrder) {
  const Json stations = Stations();
  ASSERT_EQ(stations.size(), 2u);
  EXPECT_EQ(stations[0]["object"], "/Furnace");
  EXPECT_EQ(stations[0]["type"], "Furnace");
  EXPECT_EQ(stations[1]["type"], "Campfire");
  EXPECT_EQ(stations[0]["burning"], false);
  // An empty slot still carries its three keys, with null for name and clock and 0 for count. The
  // whole object is compared, so an added or dropped key fails too.
  EXPECT_EQ(stations[0]["fuel"], (Json{{"name", nullptr}, {"count", 0}, {"clock", nullptr}}));
  EXPECT_EQ(stations[0]["loot"].size(), 6u);
}

TEST_F(StationCommands, PutItemsBurnThemAndShowTheClocks) {
  Ok("station-put", {"0", "input", "Ore", "2"});
  Ok("station-put", {"0", "fuel", "Log", "1"});
  // By the time this returns, one of the two ores has become an ingot: the input count drops from
  // 2 to 1 and the first loot slot holds one Ingot.
  scene.Run(5.05);
  const Json furnace = Stations()[0];
  EXPECT_EQ(furnace["burning"], true);
  EXPECT_EQ(furnace["result"], "Ingot");
  EXPECT_EQ(furnace["input"]["count"], 1);
  EXPECT_NEAR(furnace["input"]["clock"].get<float>(), 5.0f, 1e-4);
  EXPECT_NEAR(furnace["fuel"]["clock"].get<float>(), 5.0f, 1e-4);
  EXPECT_EQ(furnace["loot"][0], (Json{{"name", "Ingot"}, {"count", 1}}));
  Ok("station-fire", {"0", "off"});
  // The state is fetched anew for each check, because `furnace` above still shows the fire
  // burning.
  EXPECT_EQ(Stations()[0]["burning"], false);
  EXPECT_EQ(Stations()[0]["progress"], 0);
  Ok("station-fire", {"0", "on"});
  EXPECT_EQ(Stations()[0]["burning"], true);
}

TEST_F(StationCommands, OpenStationInteractsAsThePlayerDoes) {
  scene.RunUntil(0.6);
  // Index 1 is the campfire in the section's order, so the inventory must end in its Campfire
  // state rather than the furnace's.
  Ok("open-station", {"1"});
  EXPECT_EQ(scene.Inventory().State.Get(), Emberwild::ET::InventoryState::Campfire);
}

TEST_F(StationCommands, BadWordsAreRefusedWithTheReason) {
  struct Case {
    const char* command;
    Words args;
    const char* error;
  };
  // Three words after the command's name are needed before any is judged: leaving COUNT out gives
  // the usage line, while a COUNT of 0 gives the number error. Ore and Log are real items, each
  // refused in the slot the other one fits.
  const Case cases[] = {
      {"station-fire", {"0"}, "usage: station-fire INDEX on|off"},
      {"station-fire", {"0", "maybe"}, "usage: station-fire INDEX on|off"},
      {"station-fire", {"7", "on"}, "no station 7 (the scene has 2)"},
      {"station-fire", {"-1", "on"}, "expected a whole number from 0, got '-1'"},
      {"open-station", {}, "usage: open-station INDEX"},
      {"station-put", {"0", "fuel", "Log"}, "usage: station-put INDEX fuel|input ITEM COUNT (COUNT at least 1)"},
      {"station-put", {"0", "fuel", "Log", "0"}, "expected a whole number from 1, got '0'"},
      {"station-put", {"0", "fuel", "Unobtainium", "1"}, "no item named 'Unobtainium'"},
      {"station-put", {"0", "fuel", "Ore", "1"}, "'Ore' is not a fuel (no \"Fuel Time\")"},
      {"station-put", {"0", "input", "Log", "1"}, "'Log' is not smeltable (no \"Burn Time\")"},
  };
  for (const Case& c : cases) EXPECT_EQ(Fails(c.command, c.args), c.error) << c.command;
  // The slot has to be occupied first. Sand passes the "Burn Time" check that stops Log, so what
  // refuses it is the ore already lying in the input.
  Ok("station-put", {"0", "input", "Ore", "1"});
  EXPECT_EQ(Fails("station-put", {"0", "input", "Sand", "1"}), "the station's input holds something else or is full");
}

TEST(StationCommandsWithoutPlayer, OpenStationNeedsAPlayer) {
  // The fixture's scene has a player, so this test builds its own without one. Station 0 exists,
  // which leaves the missing player as the reason for the refusal.
  SmeltingScene scene({.player = false});
  const app::CommandRunner* command = app::FindCommand("open-station");
  ASSERT_NE(command, nullptr);
  std::string error;
  EXPECT_FALSE((*command)(*scene.world, {"0"}, error));
  EXPECT_EQ(error, "the scene has no player to open the station");
}

}  // namespace
