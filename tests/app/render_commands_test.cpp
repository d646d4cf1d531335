/*
 * Checks the set-durability command on a loaded level. Requests go in by command name through
 * app::FindCommand, and results come back from the JSON of app::WriteState, so both ends are the
 * ones a script would use. The tests rely on the slot order that SetUp leaves: hatchet in 0, wood
 * in 1, nothing in 2.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/commands.h"
#include "app/inventory_commands.h"
#include "app/state.h"
#include "hearth/world.h"
#include "inventory/inventory_keys.h"

namespace {

using Json = nlohmann::json;
using Words = std::vector<std::string>;

// The forest level, its starting items taken out, with a stone hatchet (a tool with "Durability") and wood in the inventory.
class SetDurability : public ::testing::Test {
 protected:
  // The order matters: the level is loaded and stepped once before the inventory is emptied, so
  // items present by then are gone and the two added here take the first slots.
  void SetUp() override {
    ASSERT_TRUE(world.LoadSceneNow("forest2"));
    world.Step(1.0 / 60);
    std::string error;
    ASSERT_TRUE(app::EmptyCollectionCommand(world, {"Inventory"}, error)) << error;
    ASSERT_TRUE(app::AddItemCommand(world, {"Inventory", "Stone Hatchet", "1"}, error)) << error;
    ASSERT_TRUE(app::AddItemCommand(world, {"Inventory", "Wood", "3"}, error)) << error;
  }
  void TearDown() override { Emberwild::InventoryKeys::Reset(); }

  // An unknown name fails like a refused request, with its own message, so a refusal test must
  // also check the text to tell them apart.
  bool Call(const std::string& name, const Words& args, std::string& error) {
    const app::CommandRunner* command = app::FindCommand(name);
    if (command == nullptr) {
      error = "no command " + name;
      return false;
    }
    return (*command)(world, args, error);
  }
  void Run(const std::string& name, const Words& args) {
    std::string error;
    ASSERT_TRUE(Call(name, args, error)) << error;
  }
  // Writes the whole state anew on each call, so a value read before a command has to be read
  // again after it.
  Json Slot(int index) {
    Json out;
    EXPECT_TRUE(app::WriteState(world, "inventory", out));
    return out["inventory"]["slots"][index];
  }
  hearth::World world;
};

TEST_F(SetDurability, LowersTheToolsCurrentValueKeepingItsDefault) {
  const double full = Slot(0)["durability"]["default"].get<double>();
  // A full value above 10 makes the next request a real lowering, not one cut off at the top.
  ASSERT_GT(full, 10);
  Run("set-durability", {"Inventory", "0", "10"});
  EXPECT_DOUBLE_EQ(Slot(0)["durability"]["current"].get<double>(), 10);
  EXPECT_DOUBLE_EQ(Slot(0)["durability"]["default"].get<double>(), full);
  // Kept within 0 and the full value.
  Run("set-durability", {"Inventory", "0", "-5"});
  EXPECT_DOUBLE_EQ(Slot(0)["durability"]["current"].get<double>(), 0);
  Run("set-durability", {"Inventory", "0", "1e9"});
  EXPECT_DOUBLE_EQ(Slot(0)["durability"]["current"].get<double>(), full);
}

TEST_F(SetDurability, BadRequestsAreRefusedWithAReason) {
  const struct {
    Words args;
    const char* says;
  } cases[] = {
      {{"Inventory", "0"}, "usage"},
      {{"Nowhere", "0", "5"}, "no item container 'Nowhere'"},
      {{"Inventory", "x", "5"}, "expected a whole number, got 'x'"},
      {{"Inventory", "-1", "5"}, "no holder '-1'"},
      {{"Inventory", "9999", "5"}, "no holder '9999'"},
      {{"Inventory", "0", "nan"}, "expected a number, got 'nan'"},
      {{"Inventory", "0", "5kg"}, "expected a number, got '5kg'"},
      {{"Inventory", "1", "5"}, "has no \"Durability\""},
      {{"Inventory", "2", "5"}, "is empty"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(Call("set-durability", c.args, error)) << c.says;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
  EXPECT_EQ(Slot(0)["durability"]["current"], Slot(0)["durability"]["default"]) << "nothing changed";
}

}  // namespace
