// The snow level holds what its five tasks need: water that is never used up, the materials of a
// weapon, of clothes and of a roofed shelter in its start, crates, trees, rocks and bodies, and
// one night's bodies carrying the 108 pathogen samples of its collection task.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "building/building_piece.h"
#include "hearth/game_object.h"
#include "hearth/resources.h"
#include "hearth/world.h"
#include "inventory/inventory_controller.h"
#include "items/item_data.h"
#include "items/item_database.h"
#include "levels/ai_group.h"
#include "levels/startup_items.h"
#include "world/item_pickup.h"
#include "world/loot_object.h"
#include "world/mineable_object.h"
#include "world/tree_manager.h"

namespace Emberwild {
namespace {

using AI::AIGroup;
using AI::SpawnMode;
using Building::BuildingPiece;
using Counts = std::map<std::string, int>;

class SnowLevel : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(world.LoadSceneNow("snow"));
    world.Step(1.0 / 60);
    auto* inventory = hearth::FindObjectOfType<InventoryController>();
    ASSERT_NE(inventory, nullptr);
    database = inventory->Database();
    ASSERT_NE(database, nullptr);
  }

  // What the level hands out once: the starting items and the crates lying in it.
  Counts Given() {
    Counts given;
    for (StartupItems* start : hearth::FindObjectsOfType<StartupItems>(true)) {
      for (const ItemToAdd& item : start->m_InventoryItems) given[item.m_Name] += item.m_Count;
      for (const ItemToAdd& item : start->m_HotbarItems) given[item.m_Name] += item.m_Count;
    }
    for (LootObject* crate : hearth::FindObjectsOfType<LootObject>(true)) {
      if (crate->GetGameObject().GetComponentInParent<AIGroup>(true) != nullptr) continue;  // a body
      for (const ItemToGenerate& item : crate->m_InitialItems)
        if (!item.m_Random) given[item.m_CustomName] += item.m_StackSize;
    }
    return given;
  }

  // What the bodies of one fill of the groups spawning by night carry.
  Counts OneNightsBodies() {
    Counts carried;
    for (AIGroup* group : hearth::FindObjectsOfType<AIGroup>(true)) {
      if (group->m_SpawnMode == SpawnMode::AtDaytime) continue;
      for (const hearth::TemplateRef& prefab : group->m_Prefabs) {
        if (!prefab) continue;
        hearth::GameObject* body = world.Instantiate(*prefab);
        auto* loot = body->GetComponentInChildren<LootObject>(true);
        if (loot != nullptr)
          for (const ItemToGenerate& item : loot->m_InitialItems)
            if (!item.m_Random) carried[item.m_CustomName] += item.m_StackSize * group->m_MaxCount / static_cast<int>(group->m_Prefabs.size());
        world.DestroyImmediate(body);
      }
    }
    return carried;
  }

  // What the standing trees (a hatchet's) or rocks (a pickaxe's) of the level give.
  std::set<std::string> Gathered(ToolPurpose purpose) {
    std::set<std::string> names;
    for (MineableObject* mineable : hearth::FindObjectsOfType<MineableObject>(true)) {
      if (mineable->m_RequiredToolPurpose != purpose) continue;
      for (const LootItem& loot : mineable->m_Loot)
        if (loot.m_SpawnChance > 0 && loot.m_MaxAmount > 0) names.insert(loot.m_ItemName);
    }
    return names;
  }

  Counts PieceCost(const std::string& piece) {
    const hearth::ObjectTemplate* made = world.GetResources().LoadTemplate("Building/" + piece);
    EXPECT_NE(made, nullptr) << piece;
    Counts cost;
    if (made == nullptr) return cost;
    hearth::GameObject* object = world.Instantiate(*made);
    auto* building = object->GetComponent<BuildingPiece>();
    EXPECT_NE(building, nullptr) << piece;
    if (building != nullptr)
      for (const RequiredItem& item : building->m_RequiredItems) cost[item.m_Name] += item.m_Amount;
    world.DestroyImmediate(object);
    return cost;
  }

  // Takes `amount` of `name` from the stock, crafting what is short from its recipe; whatever
  // cannot be had is added to `missing`.
  void Take(const std::string& name, int amount, Counts& stock, const std::set<std::string>& gatherable,
            Counts& missing) {
    const int held = std::min(stock[name], amount);
    stock[name] -= held;
    int shortBy = amount - held;
    if (shortBy == 0 || gatherable.count(name) > 0) return;
    const ItemData* data = nullptr;
    if (database->FindItemByName(name, data) && data->m_IsCraftable && !data->m_Recipe.m_RequiredItems.empty()) {
      for (const RequiredItem& part : data->m_Recipe.m_RequiredItems)
        Take(part.m_Name, part.m_Amount * shortBy, stock, gatherable, missing);
      return;
    }
    missing[name] += shortBy;
  }

  hearth::World world;
  ItemDatabase* database = nullptr;
};

TEST_F(SnowLevel, HasWaterThatIsNeverUsedUp) {
  int sources = 0;
  for (ItemPickup* pickup : hearth::FindObjectsOfType<ItemPickup>())
    if (pickup->Isriver && pickup->m_DefaultItem == "Water Bottle" && pickup->ItemToAdd) ++sources;
  EXPECT_GE(sources, 1);
}

TEST_F(SnowLevel, OneNightsBodiesCarryTheSamplesOfTheCollectionTask) {
  EXPECT_GE(OneNightsBodies()["Pathogen"], 108);
  EXPECT_EQ(Given()["Pathogen"], 0) << "the samples are the creatures' to give";
}

// The crafted weapon, clothes, tools, the plan and the shelter's pieces, in the order a player
// makes them; the tools are made from what is handed out, the rest may be chopped and mined too.
TEST_F(SnowLevel, HoldsTheMaterialsOfTheWeaponTheClothesAndARoofedShelter) {
  const struct Step {
    std::string made;
    bool piece;
  } plan[] = {{"Stone Hatchet", false}, {"Stone Pickaxe", false}, {"Building Plan", false},
              {"Wooden Club", false},   {"Fur Hat", false},       {"Foundation", true},
              {"Wall", true},           {"Roof (Wood)", true}};
  Counts stock = Given();
  for (const auto& [name, count] : OneNightsBodies()) stock[name] += count;
  std::set<std::string> gatherable;
  Counts missing;
  for (const Step& step : plan) {
    Counts needs;
    if (step.piece) {
      needs = PieceCost(step.made);
      EXPECT_FALSE(needs.empty()) << step.made;
    } else {
      const ItemData* data = nullptr;
      ASSERT_TRUE(database->FindItemByName(step.made, data)) << step.made;
      for (const RequiredItem& part : data->m_Recipe.m_RequiredItems) needs[part.m_Name] += part.m_Amount;
    }
    for (const auto& [name, amount] : needs) Take(name, amount, stock, gatherable, missing);
    if (step.made == "Stone Hatchet")
      for (const std::string& name : Gathered(ToolPurpose::CutWood)) gatherable.insert(name);
    if (step.made == "Stone Pickaxe")
      for (const std::string& name : Gathered(ToolPurpose::BreakRocks)) gatherable.insert(name);
  }
  EXPECT_TRUE(missing.empty()) << "short of " << missing.begin()->first << " x " << missing.begin()->second;
  EXPECT_TRUE(gatherable.count("Wood") > 0 && gatherable.count("Stone") > 0);
  EXPECT_TRUE(gatherable.count("Iron Ore") > 0) << "rocks with ore for the furnace";
}

}  // namespace
}  // namespace Emberwild
