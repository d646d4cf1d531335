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
#include "support/level_stock.h"

namespace Emberwild {
namespace {

using AI::AIGroup;
using AI::SpawnMode;
using Building::BuildingPiece;

class SnowLevel : public LevelStock {
 protected:
  void SetUp() override { Load("snow"); }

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
    const Counts needs = Needs(step.made, step.piece);
    EXPECT_FALSE(needs.empty()) << step.made;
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
