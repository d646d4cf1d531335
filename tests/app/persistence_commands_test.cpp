/*
 * Runs the save and delete commands by name, as the command table finds them, on worlds without a
 * level. Refusals are checked together with the stored keys, so a command that fails after writing
 * something is caught.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/commands.h"
#include "hearth/preferences.h"
#include "hearth/world.h"

namespace {

// An unknown name fails the test but returns false instead of calling through a null pointer, so
// the remaining cases still run.
bool RunCommand(hearth::World& world, const std::string& name, const std::vector<std::string>& args, std::string& error) {
  const app::CommandRunner* command = app::FindCommand(name);
  EXPECT_NE(command, nullptr) << name;
  return command != nullptr && (*command)(world, args, error);
}

TEST(SaveCommands, OtherWordsAndALevelWithoutInventoryAreRefusedAndWriteNothing) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    const char* fragment;
  };
  const Case cases[] = {
      {"save", {}, "usage: save full|bag"},
      {"save", {"all"}, "usage: save full|bag"},
      {"save", {"full", "now"}, "usage: save full|bag"},
      {"save", {"full"}, "no InventoryController"},
      {"save", {"bag"}, "no InventoryController"},
      {"del-data", {"Forest"}, "usage: del-data"},
  };
  for (const Case& c : cases) {
    hearth::World world;
    // A key stored beforehand shows that a refused command neither adds a key nor removes this
    // one. Each case gets its own world.
    world.Prefs().SetInt("myJewels", 3);
    std::string error;
    EXPECT_FALSE(RunCommand(world, c.name, c.args, error)) << c.name;
    EXPECT_NE(error.find(c.fragment), std::string::npos) << c.name << ": " << error;
    EXPECT_EQ(world.Prefs().Keys(), std::vector<std::string>{"myJewels"}) << c.name;
  }
}

TEST(SaveCommands, DelDataNeedsNoLevelAndLeavesNoKey) {
  hearth::World world;
  world.Prefs().SetInt("myJewels", 3);
  world.Prefs().SetString("Language", "English");
  std::string error;
  EXPECT_TRUE(RunCommand(world, "del-data", {}, error)) << error;
  EXPECT_EQ(world.Prefs().Keys(), std::vector<std::string>{});
}

}  // namespace
