/*
 * Drives the inventory commands against the forest level and checks the outcome through the JSON
 * state sections. Word lists go in through Run, which expects success, or Fails, which expects a
 * refusal and hands back its message. Because opening the inventory and fading its window depend
 * on the game clock, tests step the world to a chosen moment before they go on. The last test uses
 * a bare world, so that the messages for a scene without an inventory are checked too.
 */
#include "app/inventory_commands.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <nlohmann/json.hpp>

#include "app/state.h"
#include "hearth/world.h"
#include "inventory/inventory_keys.h"

namespace {

using Json = nlohmann::json;
using Words = std::vector<std::string>;

// The forest level from the game's own content, past its first frame, its bag and hotbar
// emptied of the level's starting items.
class InventoryCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(world.LoadSceneNow("forest2"));
    world.Step(1.0 / 60);
    Run(app::EmptyCollectionCommand, {"Inventory"});
    Run(app::EmptyCollectionCommand, {"Hotbar"});
  }
  // The modifier keys are reset without naming a world, so they are not part of the fixture's own
  // state. A test that leaves one held, as HeldKeysStayUntilLetGo does with split, would otherwise
  // pass it on to the next test.
  void TearDown() override { Emberwild::InventoryKeys::Reset(); }

  // Reads one named section of the state. If the writer left the name out, the lookup on this
  // non-const object yields null, so a comparison fails instead of throwing.
  Json Section(const std::string& name) {
    Json out;
    EXPECT_TRUE(app::WriteState(world, name, out));
    return out[name];
  }
  void Run(bool (*command)(hearth::World&, const Words&, std::string&), const Words& args) {
    std::string error;
    ASSERT_TRUE(command(world, args, error)) << error;
  }
  // Counterpart of Run for refusals: the command must return false, and the message it wrote is
  // returned for the caller to compare.
  std::string Fails(bool (*command)(hearth::World&, const Words&, std::string&), const Words& args) {
    std::string error;
    EXPECT_FALSE(command(world, args, error));
    return error;
  }
  // Takes a moment on the game clock, not a duration. The loop ends on the first frame strictly
  // later than that moment, so StepTo(0.6) passes 0.6, and a moment already passed steps nothing.
  void StepTo(double seconds) {
    while (world.GetClock().now <= seconds) world.Step(1.0 / 60);
  }
  hearth::World world;
};

TEST_F(InventoryCommands, TheLevelStartsWithEmptyCollectionsAndAClosedInventory) {
  EXPECT_EQ(Section("inventory")["slots"].size(), 24u);
  EXPECT_EQ(Section("hotbar")["slots"].size(), 6u);
  const Json equipment = Section("equipment")["slots"];
  ASSERT_EQ(equipment.size(), 4u);
  EXPECT_EQ(equipment[3]["container"], "Feet Equipment");
  // A null name marks an empty slot; the slot itself is still listed with its container.
  EXPECT_EQ(equipment[3]["name"], nullptr);
  const Json state = Section("inventoryState");
  EXPECT_EQ(state["state"], "Closed");
  EXPECT_EQ(state["sceneName"], "Forest");
  EXPECT_EQ(state["enabled"], true);
  std::vector<std::string> names;
  for (const Json& container : state["containers"]) {
    names.push_back(container["name"]);
    // Checks both directions at once: the hotbar must be open and every other container closed.
    EXPECT_EQ(container["isOpen"], container["name"] == "Hotbar") << container["name"];
  }
  for (const char* name : {"Head Equipment", "Torso Equipment", "Legs Equipment", "Feet Equipment", "Inventory",
                           "Loot", "Hotbar"})
    EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
}

TEST_F(InventoryCommands, ItemsAreAddedAndRemovedByName) {
  Run(app::AddItemCommand, {"Inventory", "Stone Hatchet", "1"});
  Run(app::AddItemCommand, {"Inventory", "Wood", "14"});
  Run(app::AddItemCommand, {"Hotbar", "Wood", "3"});
  // The 4 come out of the bag's stack, 14 - 4 = 10, and the hotbar's 3 stay. The hatchet was added
  // first, so it holds slot 0 and the wood slot 1.
  Run(app::RemoveItemCommand, {"Wood", "4"});
  const Json inventory = Section("inventory")["slots"];
  EXPECT_EQ(inventory[0]["name"], "Stone Hatchet");
  EXPECT_EQ(inventory[0]["durability"]["current"], 100);
  EXPECT_EQ(inventory[0]["durability"]["default"], 100);
  EXPECT_EQ(inventory[1]["count"], 10);
  EXPECT_EQ(Section("hotbar")["slots"][0]["count"], 3) << "the hotbar is not where removals look";
  EXPECT_EQ(Fails(app::AddItemCommand, {"Inventory", "Wood"}), "usage: add-item COLLECTION NAME AMOUNT");
  EXPECT_EQ(Fails(app::RemoveItemCommand, {"Wood", "many"}), "expected a whole number, got 'many'");
}

TEST_F(InventoryCommands, OpeningAndClosingGoThroughTheBoundHandlerAndItsGate) {
  // SetUp ran a single frame, so the clock is near 1/60 s here. The command succeeds although the
  // state does not change.
  Run(app::OpenInventoryCommand, {});
  EXPECT_EQ(Section("inventoryState")["state"], "Closed") << "nothing before half a second of game clock";
  StepTo(0.6);
  Run(app::OpenInventoryCommand, {});
  EXPECT_EQ(Section("inventoryState")["state"], "Normal");
  // The moments 0.6, 1.2 and 1.8 leave more than half a second between one change of state and the
  // next.
  StepTo(1.2);
  // A state can be given as a number; 2 selects the one reported as Loot.
  Run(app::OpenInventoryCommand, {"2"});
  const Json state = Section("inventoryState");
  EXPECT_EQ(state["state"], "Loot");
  EXPECT_EQ(state["value"], 2);
  StepTo(1.8);
  Run(app::CloseInventoryCommand, {});
  EXPECT_EQ(Section("inventoryState")["isClosed"], true);
  EXPECT_NE(Fails(app::OpenInventoryCommand, {"Open"}).find("no inventory state 'Open'"), std::string::npos);
}

TEST_F(InventoryCommands, APressNeedsTheSlotsWindowOpen) {
  Run(app::AddItemCommand, {"Inventory", "Wood", "5"});
  EXPECT_NE(Fails(app::PressSlotCommand, {"Inventory", "0"}).find("its window is closed"), std::string::npos);
  EXPECT_EQ(Fails(app::PressSlotCommand, {"Backpack", "0"}), "no item container 'Backpack'");
  // The hotbar has 6 slots, so 5 is the last valid index and 6 is the first one refused.
  EXPECT_EQ(Fails(app::PressSlotCommand, {"Hotbar", "6"}), "expected a whole number from 0 to 5, got '6'");
  EXPECT_EQ(Fails(app::PressSlotCommand, {"Hotbar", "0", "sideways"}),
            "unknown word 'sideways' (shift, split, left, right, middle)");

  StepTo(0.6);
  Run(app::OpenInventoryCommand, {});
  StepTo(1.0);  // the window's fade
  Run(app::PressSlotCommand, {"Inventory", "0"});
  // The press already selects the slot; its shown state is read after the release.
  EXPECT_EQ(Section("inventory")["selected"], 0);
  Run(app::ReleaseSlotCommand, {"Inventory", "0"});
  EXPECT_EQ(Section("inventory")["slots"][0]["state"], "selected");
}

TEST_F(InventoryCommands, AShiftPressMovesTheItemToTheHotbar) {
  Run(app::AddItemCommand, {"Inventory", "Wood", "5"});
  StepTo(0.6);
  Run(app::OpenInventoryCommand, {});
  // The press follows the opening at once, without waiting for the fade. The whole stack of 5
  // moves, leaving slot 0 of the bag empty.
  Run(app::PressSlotCommand, {"Inventory", "0", "shift"});
  Run(app::ReleaseSlotCommand, {"Inventory", "0"});
  EXPECT_EQ(Section("inventory")["slots"][0]["name"], nullptr);
  EXPECT_EQ(Section("hotbar")["slots"][0]["count"], 5);
  EXPECT_EQ(Section("inventoryState")["keys"]["shift"], false) << "held for the command only";
}

TEST_F(InventoryCommands, HeldKeysStayUntilLetGo) {
  Run(app::HoldKeyCommand, {"split", "down"});
  Run(app::HoldKeyCommand, {"shift", "down"});
  Run(app::HoldKeyCommand, {"shift", "up"});
  // The two keys are independent: letting shift go leaves split held.
  EXPECT_EQ(Section("inventoryState")["keys"], (Json{{"shift", false}, {"split", true}}));
  EXPECT_EQ(Fails(app::HoldKeyCommand, {"ctrl", "down"}), "usage: hold-key shift|split down|up");
}

TEST_F(InventoryCommands, ADragEndsOverAnotherSlotOrAPoint) {
  Run(app::AddItemCommand, {"Hotbar", "Wood", "5"});
  Run(app::DragSlotCommand, {"Hotbar", "0", "Hotbar", "3"});
  // The bag is closed: nothing is lifted, and the slot shows its item normally.
  Json hotbar = Section("hotbar");
  EXPECT_EQ(hotbar["slots"][0]["count"], 5);
  EXPECT_EQ(hotbar["slots"][0]["state"], "normal");
  EXPECT_EQ(hotbar["selected"], nullptr);
  // The other form of the command ends the drag at a point given by two numbers, with a modifier
  // word after them.
  Run(app::DragSlotCommand, {"Hotbar", "1", "at", "640", "600", "split"});
  EXPECT_EQ(Section("hotbar")["slots"][1]["state"], "disabled") << "an empty slot after a drag";
  EXPECT_NE(Fails(app::DragSlotCommand, {"Hotbar", "0", "at", "x", "1"}).find("expected a number, got 'x'"), std::string::npos);
  EXPECT_NE(Fails(app::DragSlotCommand, {"Hotbar", "0"}).find("usage: drag-slot"), std::string::npos);
}

TEST(InventoryCommandsWithoutALevel, EveryCommandSaysWhatIsMissing) {
  hearth::World world;
  std::string error;
  EXPECT_FALSE(app::AddItemCommand(world, {"Inventory", "Wood", "1"}, error));
  EXPECT_EQ(error, "the scene has no InventoryController");
  EXPECT_FALSE(app::CloseInventoryCommand(world, {}, error));
  EXPECT_EQ(error, "the scene has no InventoryController");
  EXPECT_FALSE(app::PressSlotCommand(world, {"Hotbar", "0"}, error));
  EXPECT_EQ(error, "no item container 'Hotbar'");
  Json out;
  ASSERT_TRUE(app::WriteState(world, "inventory", out));
  // Reading the state of a scene without an inventory is no error: the section is written and says
  // that nothing is present.
  EXPECT_EQ(out["inventory"], (Json{{"present", false}}));
}

}  // namespace
