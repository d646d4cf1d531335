// The shipped levels' character figure: every clothing item of the database has a piece.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "hearth/world.h"
#include "inventory/character_equipment.h"
#include "items/item_database.h"

namespace Emberwild {
namespace {

// Each scene gets its own world, so a piece found in one cannot satisfy the other. The check runs
// from the database to the figure only: a piece whose name matches no item passes unnoticed.
TEST(CharacterContent, EveryLevelsFigureHasAPieceForEveryClothingItemAndUnderwear) {
  for (const char* scene : {"forest2", "snow"}) {
    hearth::World world;
    ASSERT_TRUE(world.LoadSceneNow(scene)) << scene;
    auto* model = hearth::FindObjectOfType<CharacterEquipment>(true);
    ASSERT_NE(model, nullptr) << scene;
    EXPECT_TRUE(model->m_Underwear) << scene;
    std::set<std::string> pieces;
    for (const CharacterEquipment::EquipmentPiece& piece : model->m_EquipmentPieces) {
      EXPECT_NE(piece.Object(), nullptr) << scene << ": " << piece.ItemName();
      // The null test is repeated because the expectation above lets the loop go on after a
      // failure.
      EXPECT_FALSE(piece.Object() != nullptr && piece.Object()->ActiveSelf()) << piece.ItemName() << " starts hidden";
      pieces.insert(piece.ItemName());
    }
    auto* database = static_cast<ItemDatabase*>(world.GetResources().LoadAsset("ItemDatabase"));
    ASSERT_NE(database, nullptr);
    int clothes = 0;
    for (const ItemCategory& category : database->Categories()) {
      if (category.Name().find("Equipment") == std::string::npos) continue;
      for (const ItemData& item : category.Items()) {
        ++clothes;
        EXPECT_TRUE(pieces.count(item.Name()) == 1) << scene << ": no piece for " << item.Name();
      }
    }
    // If no category name matched, the loops above would check nothing and still pass; this count
    // makes that a failure.
    EXPECT_GT(clothes, 0);
  }
}

}  // namespace
}  // namespace Emberwild
