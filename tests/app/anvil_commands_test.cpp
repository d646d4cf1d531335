/*
 * Drives the anvil through scripts, the way a user of the command driver would, and judges it by
 * exit code and printed lines. AnvilLevel writes a small content folder with two scenes: "forge",
 * with inventory, player, canvas and anvil, and "empty", with no objects. Each Run loads the
 * content again from that folder, so scripts do not see each other's items. One test follows a
 * full repair, and the other goes through the errors.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/commands.h"
#include "app/driver.h"
#include "hearth/temp_content.h"
#include "hearth/world.h"
#include "program_support.h"
#include "support/game_content.h"

namespace {

using Json = nlohmann::json;

// A level of the game's own templates and items with the anvil and its window placed as a
// level places them.
class AnvilLevel {
 public:
  AnvilLevel() {
    // Only these folders come from the game; the scene list and both scenes are written below, so
    // the level holds nothing but what the anvil needs.
    emberwild_test::CopyGameContentFolders(content.Root(), {"templates", "assets", "textures"});
    Json objects = Json::array(
        {{{"name", "InventoryController"},
          {"components", Json::array({{{"type", "InventoryController"},
                                       {"SceneName", "Forest"},
                                       {"m_ItemDatabase", "ItemDatabase"}}})}},
         {{"name", "Player"}, {"components", Json::array({{{"type", "PlayerEventHandler"}}})}},
         {{"name", "Canvas"}, {"template", "GUI/Canvas"}, {"children", CanvasChildren()}},
         {{"name", "Anvil"}, {"template", "Crafting/Anvil"}}});
    content.Write("build.json", Json{{"scenes", {"forge", "empty"}}}.dump());
    content.Write("scenes/forge.json", Json{{"name", "forge"}, {"objects", objects}}.dump());
    content.Write("scenes/empty.json", Json{{"name", "empty"}, {"objects", Json::array()}}.dump());
  }

  // The anvil window, unless the game's canvas already nests it.
  Json CanvasChildren() const {
    std::ifstream in(std::filesystem::path(content.Root()) / "templates/GUI/Canvas.json");
    const std::string canvas((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Adding the window to a canvas that already nests it would put two in the scene. A template
    // that cannot be read gives an empty string, and the window is then added.
    if (canvas.find("GUI/AnvilWindow") != std::string::npos) return Json::array();
    return Json::array({{{"name", "Anvil Window"}, {"template", "GUI/AnvilWindow"}}});
  }

  /// Runs the script; the exit code, with every printed line in `out`.
  int Run(const std::string& script, std::string& out) const {
    return emberwild_test::RunScript(content.Root(), script, out);
  }

  hearth_test::TempContent content;
};

TEST(AnvilCommands, AWornClubIsPutInRepairedWithTheButtonAndPaidFor) {
  AnvilLevel level;
  std::string out;
  // The club goes in at 0 of 80 durability and asks for 3 Wood, just what the inventory was given.
  // The first open-anvil is refused without failing the script; after 0.6 seconds the gate has
  // passed. The repair is at least half done after 2 seconds and finished after 4.05, when the
  // club has moved from input to result and the slot that held the Wood is empty.
  const int code = level.Run(R"(load forge
frames 1
state anvil
expect anvil.present == true
expect anvil.input == null
expect anvil.text == "<size=20><i>Place an item here...</i></size>"
add-item Inventory Wood 3
anvil-put "Wooden Club" 0
open-anvil                      # refused: the inventory's half-second gate
state anvil
expect anvil.shown == false
expect anvil.input.name == "Wooden Club"
expect anvil.input.durability == 0
expect anvil.input.default == 80
step 0.6
open-anvil
state inventoryState
expect inventoryState.state == Anvil
step 0.3
state anvil
expect anvil.shown == true
expect anvil.ready == true
expect anvil.required[0].name == Wood
expect anvil.required[0].needs == 3
expect anvil.required[0].has == 3
expect anvil.required[0].enough == true
anvil-repair
state anvil
expect anvil.repairing == true
step 2
state anvil
expect anvil.progress >= 0.5
expect anvil.fill >= 0.5
step 2.05
state anvil
expect anvil.result.name == "Wooden Club"
expect anvil.input == null
expect anvil.repairing == false
expect anvil.progress == 0
state inventory
expect inventory.slots[0].name == null
)",
                             out);
  // A failed expect inside the script shows up as another exit code, so this one check covers them
  // all and prints the output to find which.
  EXPECT_EQ(code, app::kDriverOk) << out;
}

TEST(AnvilCommands, RefuseBadWordsAndScenesWithoutAnAnvil) {
  AnvilLevel level;
  // Some cases also fix the order of the checks. Wood has no durability, yet in the empty scene
  // the missing anvil is reported, and in a scene that has not run a frame the missing frame is.
  // The Durability fragment contains backslashes because the message is printed inside a quoted
  // string, where its own quotes are escaped.
  struct Case {
    const char* script;
    const char* fragment;
  } cases[] = {
      {"load empty\nopen-anvil\n", "the scene has no Anvil"},
      {"load empty\nanvil-put Wood\n", "the scene has no Anvil"},
      {"load empty\nanvil-repair\n", "the scene has no AnvilGUI"},
      {"load forge\nanvil-put Wood\n", "first frame"},
      {"load forge\nframes 1\nanvil-put Pebble\n", "no item named 'Pebble'"},
      {"load forge\nframes 1\nanvil-put Wood 3\n", "'Wood' has no \\\"Durability\\\""},
      {"load forge\nframes 1\nanvil-put \"Wooden Club\" much\n", "anvil-put: expected a number, got 'much'"},
      {"load forge\nframes 1\nanvil-put\n", "usage: anvil-put ITEM [DURABILITY]"},
      {"load forge\nframes 1\nopen-anvil now\n", "usage: open-anvil"},
      {"load forge\nframes 1\nanvil-repair\n", "the repair button cannot be pressed now"},
  };
  for (const Case& c : cases) {
    std::string out;
    EXPECT_EQ(level.Run(c.script, out), app::kDriverError) << c.script;
    // The exit code is the same for every mistake, so the fragment is what shows that the intended
    // check refused the script.
    EXPECT_NE(out.find(c.fragment), std::string::npos) << c.script << out;
  }
}

}  // namespace
