// The interaction ray and the crosshair in the forest level, driven as a player drives
// them: stand somewhere, aim, tap E.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "app/program_support.h"
#include "support/game_content.h"

namespace {

using Json = nlohmann::json;

// Near the water bottle, and near the furnace's front.
constexpr const char* kAtBottle = "teleport 2 1.1 2.4 0\nstep 0.2\naim 2 1.15 3\nframes 3\n";
// The player stands at z 4.6 and looks at a point at z 6, so the target is 1.4 ahead. The frames
// after the aim let the ray and the crosshair catch up before a script reads them.
constexpr const char* kAtFurnace = "teleport 4 1.1 4.6 0\nstep 0.2\naim 4 1.6 6\nframes 3\n";

// Each Run is a script of its own that loads the forest afresh, so nothing taken or opened in one
// run is seen by the next.
class ForestInteraction : public ::testing::Test {
 protected:
  // Runs the script after loading the forest; every printed line, in order.
  std::vector<Json> Run(const std::string& script, const std::string& before = "") {
    std::string out;
    // The text in `before` goes ahead of the load, for settings that must be in place when the
    // level starts.
    const int code = emberwild_test::RunScript(emberwild_test::GameContentRoot().string(),
                                               before + "load forest2\nstep 1\n" + script, out);
    EXPECT_EQ(code, 0) << out;
    std::vector<Json> lines;
    std::istringstream in(out);
    // Every printed line has to be JSON; anything else makes the parse throw and fails the test.
    for (std::string line; std::getline(in, line);) lines.push_back(Json::parse(line));
    return lines;
  }
  // The n-th printed section of that name.
  static Json Section(const std::vector<Json>& lines, const std::string& name, int n = 0) {
    // The counter drops only on lines that hold the section, because the name is tested first. A
    // bare "state" prints all sections in one line, so that line counts as a match too.
    for (const Json& line : lines)
      if (line.contains(name) && n-- == 0) return line[name];
    ADD_FAILURE() << "no " << name << " line";
    return Json();
  }
  // Sums over the slots, as one item may lie in several stacks.
  static int Count(const Json& inventory, const std::string& item) {
    int count = 0;
    for (const Json& slot : inventory["slots"])
      if (slot["name"] == item) count += slot["count"].get<int>();
    return count;
  }
};

TEST_F(ForestInteraction, AimingAtTheWaterBottleAndTappingEPutsItInTheBagAndCompletesTheWaterTask) {
  // The view and crosshair are printed before the tap and the whole state after it, which is why
  // the outcome is read from the last line.
  const auto lines = Run(std::string(kAtBottle) + "state view\nstate crosshair\nkey E tap\nframes 2\nstate\n");
  const Json view = Section(lines, "view");
  // This is the name of the object in the scene; the item it puts in the bag is plain "Water
  // Bottle".
  EXPECT_EQ(view["object"], "/Water Bottle 0");
  EXPECT_EQ(view["name"], "Water Bottle 0");
  EXPECT_EQ(view["interactable"], true);
  EXPECT_EQ(view["prompt"], "水瓶");
  EXPECT_LT(view["distance"].get<double>(), 1.5);
  const Json crosshair = Section(lines, "crosshair");
  EXPECT_EQ(crosshair["promptShown"], true);
  EXPECT_EQ(crosshair["promptText"], "水瓶");
  EXPECT_EQ(crosshair["openHintShown"], false);

  const Json& after = lines.back();
  EXPECT_EQ(Count(after["inventory"], "Water Bottle"), 1);
  // The task's flag in the level and its stored copy must both be set by the pickup.
  EXPECT_EQ(after["tasks"]["flags"][0], true);
  EXPECT_EQ(after["tasks"]["stored"][0], true);
  // The bottle is gone, so the ray finds the ground or nothing, and the prompt is hidden.
  EXPECT_NE(after["view"]["object"], "/Water Bottle 0");
  EXPECT_EQ(after["crosshair"]["promptShown"], false);
}

TEST_F(ForestInteraction, AimingAtTheFurnaceAndTappingEOpensItsWindow) {
  const auto lines = Run(std::string(kAtFurnace) + "state view\nstate crosshair\nkey E tap\nframes 2\nstate\n");
  const Json view = Section(lines, "view");
  EXPECT_EQ(view["object"], "/Furnace");
  EXPECT_EQ(view["opensScreen"], true);
  // A target that opens a screen has no prompt of its own; the crosshair shows the open hint
  // instead, so the two lines are never expected together here.
  EXPECT_EQ(view["prompt"], nullptr);
  const Json crosshair = Section(lines, "crosshair");
  EXPECT_EQ(crosshair["openHintShown"], true);
  EXPECT_EQ(crosshair["openHintText"], "互动打开");
  EXPECT_EQ(crosshair["promptShown"], false);

  const Json& after = lines.back();
  EXPECT_EQ(after["inventoryState"]["state"], "Furnace");
  // Stays false if no window path contains "Furnace", so a missing window fails as a closed one
  // does.
  bool furnaceShown = false;
  for (const Json& window : after["ui"]["windows"])
    if (window["path"].get<std::string>().find("Furnace") != std::string::npos) furnaceShown = window["isOpen"];
  EXPECT_TRUE(furnaceShown);
  // A screen open: the crosshair and both lines under it are hidden.
  EXPECT_EQ(after["crosshair"]["shown"], false);
  EXPECT_EQ(after["crosshair"]["openHintShown"], false);
}

// No frame runs between opening the inventory and the second reading, so the prompt must be hidden
// by the opening itself and not by a later update.
TEST_F(ForestInteraction, OpeningTheInventoryHidesThePromptAtOnce) {
  const auto lines = Run(std::string(kAtBottle) + "state crosshair\nopen-inventory\nstate crosshair\n");
  EXPECT_EQ(Section(lines, "crosshair", 0)["promptShown"], true);
  const Json open = Section(lines, "crosshair", 1);
  EXPECT_EQ(open["promptShown"], false);
  EXPECT_EQ(open["shown"], false);
}

TEST_F(ForestInteraction, WithNothingInHandTheDefaultCrosshairShows) {
  const Json crosshair = Section(Run("state crosshair\n"), "crosshair");
  EXPECT_EQ(crosshair["item"], "default");
  EXPECT_EQ(crosshair["shown"], true);
  EXPECT_EQ(crosshair["type"], "Simple");
}

// Slot 1 already holds the hatchet, so the bow and the revolver are reached with keys 2 and 3. The
// five crosshair readings are, in order: bow at rest, bow with the right button held, bow after
// release, revolver, hatchet. The steps after each key leave time for the change of item or aim to
// finish.
TEST_F(ForestInteraction, TheItemInHandChoosesTheCrosshairAndTheBowsRingHidesWhileAiming) {
  const auto lines = Run(
      "add-item Hotbar \"Wooden Bow\" 1\nadd-item Hotbar Revolver 1\nframes 2\n"
      "type 2\nstep 1.5\nstate crosshair\n"
      "key Mouse1 down\nstep 1\nstate crosshair\nkey Mouse1 up\nstep 1\nstate crosshair\n"
      "type 3\nstep 1.5\nstate crosshair\ntype 1\nstep 1.5\nstate crosshair\nstate player\n");
  const Json bow = Section(lines, "crosshair", 0);
  EXPECT_EQ(bow["item"], "Wooden Bow");
  EXPECT_EQ(bow["shown"], true);
  EXPECT_EQ(Section(lines, "crosshair", 1)["shown"], false);
  EXPECT_EQ(Section(lines, "crosshair", 2)["shown"], true);
  const Json revolver = Section(lines, "crosshair", 3);
  EXPECT_EQ(revolver["item"], "Revolver");
  EXPECT_EQ(revolver["type"], "Dynamic");
  EXPECT_EQ(revolver["shown"], true);
  // The hatchet has no entry of its own.
  const Json hatchet = Section(lines, "crosshair", 4);
  EXPECT_EQ(hatchet["item"], "default");
  EXPECT_EQ(hatchet["shown"], true);
}

// The preference is set before the level loads. French has no text of its own here and falls back
// to the Chinese one, the same the furnace test sees with no language set.
TEST_F(ForestInteraction, TheOpenHintIsWrittenInThePlayersLanguage) {
  const Json english = Section(Run("state crosshair\n", "set-pref string Language English\n"), "crosshair");
  EXPECT_EQ(english["openHintText"], "Interact to open");
  const Json other = Section(Run("state crosshair\n", "set-pref string Language French\n"), "crosshair");
  EXPECT_EQ(other["openHintText"], "互动打开");
}

// The aim is the same as for the key; only the tap on E is replaced by a click on the button.
TEST_F(ForestInteraction, TheInteractButtonOnTheScreenReachesTheTargetAsEDoes) {
  const auto lines = Run(std::string(kAtFurnace) + "click \"/Canvas/Touch Controls/Interact\"\nframes 1\nstate inventoryState\n");
  EXPECT_EQ(Section(lines, "inventoryState")["state"], "Furnace");
}

// The forest's gene boxes, the first one taken.
Json OnlyFirstTaken(int boxes) {
  // A box is shown unless it is the first: three boxes give false, true, true.
  Json shown = Json::array();
  for (int i = 0; i < boxes; ++i) shown.push_back(i > 0);
  return shown;
}

TEST_F(ForestInteraction, TheCampfireTheAnvilAndAGeneBoxAreReachedByE) {
  struct Case {
    const char* stand;
    const char* path;
    const char* section;
    const char* field;
    // Held as JSON because the rows expect different kinds of value, a state name or a list of
    // flags.
    Json expected;
  };
  // The campfire and the anvil are judged by the screen they open, the gene box by its
  // disappearance: of 14 flags the first turns false and 13 stay true.
  const Case cases[] = {
      {"teleport -4 1.1 5 0\nstep 0.2\naim -4 1.2 6\n", "/Campfire", "inventoryState", "state", "Campfire"},
      {"teleport 4 1.1 1.2 0\nstep 0.2\naim 4 1.5 2\n", "/Anvil", "inventoryState", "state", "Anvil"},
      {"teleport 5 1.1 -2.9 0\nstep 0.2\naim 5 1.2 -2\n", "/Gene Box 0", "world", "geneBoxesShown", OnlyFirstTaken(14)},
  };
  for (const Case& c : cases) {
    // The view is printed before the tap, since the tap may remove the target or cover it with a
    // screen.
    const auto lines = Run(std::string(c.stand) + "frames 3\nstate view\nkey E tap\nframes 2\nstate " + c.section + "\n");
    EXPECT_EQ(Section(lines, "view")["object"], c.path);
    EXPECT_EQ(Section(lines, c.section)[c.field], c.expected) << c.path;
  }
}

}  // namespace
