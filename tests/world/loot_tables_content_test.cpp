// The game's own trees and rocks: every loot entry names an item of the database and can come up.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hearth/game_object.h"
#include "hearth/resources.h"
#include "hearth/world.h"
#include "items/item_database.h"
#include "world/mineable_object.h"

namespace Emberwild {
namespace {

TEST(LootTablesContent, EveryMineableTemplateGivesItemsOfTheDatabase) {
  hearth::World world;
  // The cast is unchecked, so the asset has to be an ItemDatabase. A null stays null through it
  // and is caught below.
  auto* database = static_cast<ItemDatabase*>(world.GetResources().LoadAsset("ItemDatabase"));
  ASSERT_NE(database, nullptr);
  struct Case {
    const char* path;
    ToolPurpose purpose;
    const char* mainItem;
  } cases[] = {{"World/MineablePine", ToolPurpose::CutWood, "Wood"},
               {"World/MineableFir", ToolPurpose::CutWood, "Wood"},
               {"World/MineableOak", ToolPurpose::CutWood, "Wood"},
               {"World/MineableRock", ToolPurpose::BreakRocks, "Stone"}};
  for (const Case& c : cases) {
    std::vector<hearth::ContentError> errors;
    const hearth::ObjectTemplate* loaded = world.GetResources().LoadTemplate(c.path, errors);
    // Content errors are reported before the null check, so a template that fails to load also
    // shows why.
    for (const hearth::ContentError& error : errors) ADD_FAILURE() << error.ToString();
    ASSERT_NE(loaded, nullptr) << c.path;
    hearth::GameObject* object = world.Instantiate(*loaded, nullptr);
    const auto* mineable = object->GetComponent<MineableObject>();
    ASSERT_NE(mineable, nullptr) << c.path;
    EXPECT_EQ(mineable->m_RequiredToolPurpose, c.purpose) << c.path;
    // This has to stop the test when the list is empty, because the next line reads its first
    // entry.
    ASSERT_FALSE(mineable->m_Loot.empty()) << c.path;
    // The order of entries matters: the main item has to come first, even if the whole list is
    // valid.
    EXPECT_EQ(mineable->m_Loot[0].m_ItemName, c.mainItem) << c.path;
    for (const LootItem& loot : mineable->m_Loot) {
      const ItemData* data = nullptr;
      EXPECT_TRUE(database->FindItemByName(loot.m_ItemName, data)) << c.path << " gives " << loot.m_ItemName;
      EXPECT_GT(loot.m_SpawnChance, 0) << c.path << " " << loot.m_ItemName;
      EXPECT_GE(loot.m_MinAmount, 1) << c.path << " " << loot.m_ItemName;
      // The maximum itself is never given, so it has to lie above the minimum. The narrowest range
      // that passes is 1 to 2, which gives 1.
      EXPECT_GT(loot.m_MaxAmount, loot.m_MinAmount) << c.path << " " << loot.m_ItemName;
    }
  }
}

}  // namespace
}  // namespace Emberwild
