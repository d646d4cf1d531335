/*
 * Checks the lookups by name and by id on a small database built in memory, and finally the way
 * from a scene to the asset. Names are repeated in it on purpose, which a loaded file may not do,
 * so that the tests can tell which of several matches is returned. A lookup answers true or false
 * and passes its result out through a pointer, which is null after a miss.
 */
#include "items/item_database.h"

#include <gtest/gtest.h>

#include <memory>

#include "hearth/game_object.h"
#include "hearth/temp_content.h"
#include "hearth/world.h"
#include "hub/game_controller.h"

namespace Emberwild {
namespace {

// Sets only what the lookups compare; the other fields keep their defaults.
ItemData Item(const char* name, int id) {
  ItemData item;
  item.m_Name = name;
  item.m_Id = id;
  return item;
}

// Two "Rope" items in different categories and two "Knife" items in one, ids in walk order.
std::unique_ptr<ItemDatabase> Fixture() {
  auto database = std::make_unique<ItemDatabase>();
  ItemData craftedRope = Item("Rope", 2);
  // Only the first rope gets ingredients, so a recipe lookup by name shows which of the two was
  // found.
  craftedRope.m_Recipe.m_RequiredItems = {{"Fibre", 3}};
  database->SetContent({ItemCategory{"Materials", {Item("Fibre", 0), Item("Knife", 1), craftedRope}},
                        ItemCategory{"Tools", {Item("Rope", 3), Item("Knife", 4)}}},
                       {});
  return database;
}

TEST(ItemDatabase, TheFirstItemOfANameInWalkOrderIsFound) {
  const auto fixture = Fixture();
  const ItemDatabase& database = *fixture;
  const ItemData* found = nullptr;

  ASSERT_TRUE(database.FindItemByName("Rope", found));
  // The ropes have the ids 2 and 3 and the knives 1 and 4, so the lower id proves that the earlier
  // item won.
  EXPECT_EQ(found->Id(), 2);
  ASSERT_TRUE(database.FindItemByName("Knife", found));
  EXPECT_EQ(found->Id(), 1);
}

TEST(ItemDatabase, NamesAreExactAndAMissOnlyAnswersFalse) {
  const auto fixture = Fixture();
  const ItemDatabase& database = *fixture;
  for (const char* miss : {"rope", "Rope ", "", "Axe"}) {
    // Starts at a real item, so the test shows that a miss resets the pointer and does not leave
    // the old one standing.
    const ItemData* found = &database.Categories()[0].Items()[0];
    EXPECT_FALSE(database.FindItemByName(miss, found)) << miss;
    EXPECT_EQ(found, nullptr) << miss;
  }
}

TEST(ItemDatabase, IdsFindTheirItemAndUnknownIdsNothing) {
  const auto fixture = Fixture();
  const ItemDatabase& database = *fixture;
  const ItemData* found = nullptr;
  ASSERT_TRUE(database.FindItemById(3, found));
  // Compares addresses, not text: this must be the very item stored in the second category, not a
  // copy.
  EXPECT_EQ(&found->Category(), &database.Categories()[1].Items()[0].Category());
  // The ids run from 0 to 4, so 5 is the first one past the end.
  EXPECT_FALSE(database.FindItemById(5, found));
  EXPECT_FALSE(database.FindItemById(-1, found));
}

TEST(ItemDatabase, ARecipeIsFoundWheneverItsItemIsEvenWithoutIngredients) {
  const auto fixture = Fixture();
  const ItemDatabase& database = *fixture;
  const Recipe* recipe = nullptr;

  ASSERT_TRUE(database.FindRecipeByName("Rope", recipe));
  ASSERT_EQ(recipe->RequiredItems().size(), 1u);
  EXPECT_EQ(recipe->RequiredItems()[0].Name(), "Fibre");
  // Item 0 has no ingredients, yet the lookup succeeds and gives an empty recipe. Success
  // therefore does not mean that the item can be crafted.
  ASSERT_TRUE(database.FindRecipeById(0, recipe));
  EXPECT_TRUE(recipe->RequiredItems().empty());
  EXPECT_FALSE(database.FindRecipeByName("Axe", recipe));
  EXPECT_EQ(recipe, nullptr);
}

TEST(ItemDatabase, NamesAndCountCoverEveryCategoryInOrder) {
  const auto fixture = Fixture();
  const ItemDatabase& database = *fixture;
  EXPECT_EQ(database.GetAllItemNames(), (std::vector<std::string>{"Fibre", "Knife", "Rope", "Rope", "Knife"}));
  EXPECT_EQ(database.GetItemCount(), 5);
}

TEST(ItemDatabase, TheGameControllerReachesTheAssetByItsPath) {
  hearth_test::TempContent content;
  content.Write("build.json", R"({ "scenes": ["camp"] })");
  content.Write("assets/ItemDatabase.json", R"({ "type": "ItemDatabase",
    "m_Categories": [ { "m_Name": "Materials", "m_Items": [ { "m_Name": "Wood", "m_StackSize": 20 } ] } ] })");
  content.Write("scenes/camp.json", R"({ "name": "camp", "objects": [ { "name": "GameController",
    "components": [ { "type": "GameController", "m_ItemDatabase": "ItemDatabase" } ] } ] })");
  hearth::World world{hearth::WorldOptions{.contentRoot = content.Root()}};

  // The scene has to be loaded before the static getter is asked, because its GameController
  // component names the asset.
  ASSERT_TRUE(world.LoadSceneNow("camp"));

  ItemDatabase* database = GameController::ItemDatabase();
  ASSERT_NE(database, nullptr);
  const ItemData* wood = nullptr;
  ASSERT_TRUE(database->FindItemByName("Wood", wood));
  EXPECT_EQ(wood->StackSize(), 20);
  EXPECT_EQ(wood->Category(), "Materials");
}

}  // namespace
}  // namespace Emberwild
