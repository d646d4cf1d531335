// What a level offers a player, counted from its loaded scene: the starting items and the
// chests lying in it, what its trees and rocks give, and what a plan of crafts and pieces
// still lacks once that is taken. The forest's and the snow's tests share it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "building/building_piece.h"
#include "hearth/game_object.h"
#include "hearth/resources.h"
#include "hearth/world.h"
#include "inventory/inventory_controller.h"
#include "items/item_data.h"
#include "items/item_database.h"
#include "levels/ai_group.h"
#include "levels/startup_items.h"
#include "world/loot_object.h"
#include "world/mineable_object.h"

namespace Emberwild {

class LevelStock : public ::testing::Test {
 protected:
  using Counts = std::map<std::string, int>;

  void Load(const char* scene) {
    ASSERT_TRUE(world.LoadSceneNow(scene));
    world.Step(1.0 / 60);
    auto* inventory = hearth::FindObjectOfType<InventoryController>();
    ASSERT_NE(inventory, nullptr);
    database = inventory->Database();
    ASSERT_NE(database, nullptr);
  }

  // What the level hands out once: the starting items and the chests or crates lying in it.
  Counts Given() {
    Counts given;
    for (StartupItems* start : hearth::FindObjectsOfType<StartupItems>(true)) {
      for (const ItemToAdd& item : start->m_InventoryItems) given[item.m_Name] += item.m_Count;
      for (const ItemToAdd& item : start->m_HotbarItems) given[item.m_Name] += item.m_Count;
    }
    for (LootObject* chest : hearth::FindObjectsOfType<LootObject>(true)) {
      if (chest->GetGameObject().GetComponentInParent<AI::AIGroup>(true) != nullptr) continue;  // a body
      for (const ItemToGenerate& item : chest->m_InitialItems)
        if (!item.m_Random) given[item.m_CustomName] += item.m_StackSize;
    }
    return given;
  }

  // What the level's trees and bushes (a hatchet's) or rocks (a pickaxe's) give.
  std::set<std::string> Gathered(ToolPurpose purpose) {
    std::set<std::string> names;
    for (MineableObject* mineable : hearth::FindObjectsOfType<MineableObject>(true)) {
      if (mineable->m_RequiredToolPurpose != purpose) continue;
      for (const LootItem& loot : mineable->m_Loot)
        if (loot.m_SpawnChance > 0 && loot.m_MaxAmount > 0) names.insert(loot.m_ItemName);
    }
    return names;
  }

  // What making `made` takes: a building piece's cost, else the item's recipe.
  Counts Needs(const std::string& made, bool piece) {
    Counts needs;
    if (piece) {
      const hearth::ObjectTemplate* piece_template = world.GetResources().LoadTemplate("Building/" + made);
      EXPECT_NE(piece_template, nullptr) << made;
      if (piece_template == nullptr) return needs;
      hearth::GameObject* object = world.Instantiate(*piece_template);
      auto* building = object->GetComponent<Building::BuildingPiece>();
      EXPECT_NE(building, nullptr) << made;
      if (building != nullptr)
        for (const RequiredItem& item : building->m_RequiredItems) needs[item.m_Name] += item.m_Amount;
      world.DestroyImmediate(object);
      return needs;
    }
    const ItemData* data = nullptr;
    EXPECT_TRUE(database->FindItemByName(made, data)) << made;
    if (data != nullptr)
      for (const RequiredItem& part : data->m_Recipe.m_RequiredItems) needs[part.m_Name] += part.m_Amount;
    return needs;
  }

  // Takes `amount` of `name` from the stock, crafting what is short from its recipe; what can be
  // neither gathered nor crafted from what is left goes to `missing`.
  void Take(const std::string& name, int amount, Counts& stock, const std::set<std::string>& gatherable,
            Counts& missing) {
    const int held = std::min(stock[name], amount);
    stock[name] -= held;
    const int shortBy = amount - held;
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

}  // namespace Emberwild
