// The shipped item database: it loads cleanly and holds everything the game refers to by name.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "hearth/world.h"
#include "items/item_database.h"
#include "items/savable_item.h"

namespace Emberwild {
namespace {

// Loads the item database through a world of its own for each test, so no test sees what another
// one did. The helpers below walk or search that loaded database and hand out references and
// pointers into it.
class ItemContent : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<hearth::ContentError> errors;
    // The cast is unchecked, so the asset of this name must be an ItemDatabase. A null result
    // stays null through the cast and is caught below.
    m_Database = static_cast<ItemDatabase*>(m_World.GetResources().LoadAsset("ItemDatabase", errors));
    // Load errors are added as non-fatal failures before the null check, so the reasons are
    // printed even when the check then ends the test.
    for (const hearth::ContentError& error : errors) {
      ADD_FAILURE() << error.ToString();
    }
    ASSERT_NE(m_Database, nullptr);
  }
  // A missing name records a failure and answers with an empty item, so the calling test goes on
  // with its other checks instead of reading through null. The fallback is static because a
  // reference to it is returned.
  const ItemData& Item(const std::string& name) {
    static const ItemData kMissing;
    const ItemData* found = nullptr;
    if (!m_Database->FindItemByName(name, found)) {
      ADD_FAILURE() << "no item " << name;
    }
    return found != nullptr ? *found : kMissing;
  }
  // Answers null for an unknown name without recording a failure, which leaves it to the caller to
  // check.
  const ItemCategory* Category(const std::string& name) {
    for (const ItemCategory& category : m_Database->Categories())
      if (category.Name() == name) return &category;
    return nullptr;
  }
  // Tells only whether the property is present. A flag of kind None counts just like a property
  // that carries a value, and the value itself is not looked at.
  static bool Has(const ItemData& item, const char* property) {
    for (const ItemProperty::Value& value : item.PropertyValues())
      if (value.Name() == property) return true;
    return false;
  }
  // The pointers lead into the database's own categories, in walk order: category by category, and
  // item by item within each.
  std::vector<const ItemData*> AllItems() {
    std::vector<const ItemData*> items;
    for (const ItemCategory& category : m_Database->Categories())
      for (const ItemData& item : category.Items()) items.push_back(&item);
    return items;
  }

  hearth::World m_World;
  // Points to an asset obtained from m_World and is not deleted here.
  ItemDatabase* m_Database = nullptr;
};

TEST_F(ItemContent, EveryItemNameTheGameUsesExists) {
  const char* names[] = {// collectibles and the currency
                         "Jewel", "Gene Box", "Pathogen",
                         // kept on death
                         "Stone Hatchet", "Medicine", "Assault Rifle", "Revolver", "Shotgun", "Hunting Rifle",
                         // the water task and the building wheel
                         "Water Bottle", "Building Plan"};
  for (const char* name : names) {
    const ItemData* found = nullptr;
    // A non-fatal check, so a single run lists each missing name and not just the first.
    EXPECT_TRUE(m_Database->FindItemByName(name, found)) << name;
  }
}

TEST_F(ItemContent, TheTaskCategoriesExistAndEachHasSomethingToCraft) {
  const char* categories[] = {
      "Gun",           "Bow", "Melee Weapon", "Throwable", "Head Equipment", "Torso Equipment", "Legs Equipment",
      "Feet Equipment"};
  for (const char* name : categories) {
    const ItemCategory* category = Category(name);
    // Fatal, because the category is read through the pointer right after.
    ASSERT_NE(category, nullptr) << name;
    bool craftable = false;
    // One craftable item is enough; the others in the category may be found only in the world.
    for (const ItemData& item : category->Items()) craftable = craftable || item.IsCraftable();
    EXPECT_TRUE(craftable) << name;
  }
  // Arrows are crafted often: their category must not complete the weapon task.
  EXPECT_EQ(Item("Arrow").Category(), "Ammunition");
}

TEST_F(ItemContent, EveryWellKnownPropertyIsDefinedWithTheKindItIsReadAs) {
  using enum ItemProperty::Type;
  // The kind matters as much as the name, because the kind decides which member of a value holds
  // its data.
  const std::map<std::string, ItemProperty::Type> expected = {
      {"Durability", Float},        {"Fuel Time", Float},         {"Burn Time", Float},
      {"Burn Result", String},      {"Health Change", RandomInt}, {"Hunger Change", RandomInt},
      {"Thirst Change", RandomInt}, {"Consume Sound", Sound},     {"Defense", Int},
      {"Disable Underwear", None},  {"Allows Building", None},    {"Is Placeable", None},
      {"Can Consume", None},        {"Can Dismantle", None},      {"Magazine", IntRange}};
  std::map<std::string, ItemProperty::Type> defined;
  for (const ItemProperty::Definition& definition : m_Database->ItemProperties())
    defined[definition.Name()] = definition.Type();
  for (const auto& [name, kind] : expected) {
    // Checked before the lookup below, as operator[] on a missing name would add an entry with a
    // default kind and compare that instead.
    ASSERT_TRUE(defined.contains(name)) << name;
    EXPECT_EQ(defined[name], kind) << name;
  }
  // And each is used by at least one item.
  for (const auto& [name, kind] : expected) {
    bool used = false;
    // A definition that no item uses would pass the first loop, so the items themselves are
    // searched too.
    for (const ItemData* item : AllItems()) used = used || Has(*item, name.c_str());
    EXPECT_TRUE(used) << name;
  }
}

TEST_F(ItemContent, EveryItemHasBothLanguagesAndAnIconOfItsOwn) {
  // Holds whole file contents rather than paths, so the same picture saved under two file names is
  // still found.
  std::set<std::string> pictures;
  for (const ItemData* item : AllItems()) {
    EXPECT_FALSE(item->DisplayName().empty()) << item->Name();
    EXPECT_FALSE(item->DisplayNameEnglish().empty()) << item->Name();
    EXPECT_FALSE(item->Descriptions().empty()) << item->Name();
    EXPECT_EQ(item->DescriptionsEnglish().size(), item->Descriptions().size()) << item->Name();
    // Icon paths are relative to the content root. A file that cannot be opened yields no bytes
    // and fails the size check below.
    std::ifstream file(std::filesystem::path(m_World.ContentRoot()) / item->Icon(), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // Fatal, because the reads below go up to index 23 and need those bytes to exist.
    ASSERT_GT(bytes.size(), 24u) << item->Name() << ": " << item->Icon();
    EXPECT_EQ(bytes.substr(0, 8), "\x89PNG\r\n\x1a\n") << item->Name();
    // A plain char may be signed, and a byte of 128 or more would then come out negative in the
    // sums below.
    const auto byteAt = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    // A PNG stores its width big-endian in bytes 16 to 19 and its height in bytes 20 to 23. The
    // low two bytes are combined here: 0 * 256 + 64 gives 64.
    EXPECT_EQ(byteAt(18) * 256 + byteAt(19), 64) << item->Name() << " width";
    EXPECT_EQ(byteAt(22) * 256 + byteAt(23), 64) << item->Name() << " height";
    // The insert reports false when the same bytes were already put in by an earlier item.
    EXPECT_TRUE(pictures.insert(bytes).second) << item->Name() << " shares its picture";
  }
}

TEST_F(ItemContent, WornPiecesHaveDefenseAndDurabilityAndWeaponsWear) {
  for (const char* name : {"Head Equipment", "Torso Equipment", "Legs Equipment", "Feet Equipment"}) {
    for (const ItemData& item : Category(name)->Items()) {
      EXPECT_TRUE(Has(item, "Defense")) << item.Name();
      EXPECT_TRUE(Has(item, "Durability")) << item.Name();
    }
  }
  for (const char* name : {"Tools", "Melee Weapon", "Bow", "Gun", "Throwable"})
    for (const ItemData& item : Category(name)->Items()) {
      EXPECT_TRUE(Has(item, "Durability")) << item.Name();
    }
  for (const ItemData& gun : Category("Gun")->Items()) {
    EXPECT_TRUE(Has(gun, "Magazine")) << gun.Name();
  }
  // Only one legs piece has to carry the flag, so the results are joined with || and checked once
  // after the loop.
  bool somePieceCoversTheUnderwear = false;
  for (const ItemData& item : Category("Legs Equipment")->Items())
    somePieceCoversTheUnderwear = somePieceCoversTheUnderwear || Has(item, "Disable Underwear");
  EXPECT_TRUE(somePieceCoversTheUnderwear);
}

TEST_F(ItemContent, WhatCanBeConsumedChangesAVitalAndMakesASound) {
  // Counted so that the test cannot pass by finding nothing to check.
  int consumables = 0;
  for (const ItemData* item : AllItems()) {
    if (!Has(*item, "Can Consume")) continue;
    ++consumables;
    EXPECT_TRUE(Has(*item, "Hunger Change") || Has(*item, "Thirst Change") || Has(*item, "Health Change"))
        << item->Name();
    EXPECT_TRUE(Has(*item, "Consume Sound")) << item->Name();
    // Has only proves that the property is there, so the value is looked up again to see that a
    // sound is really set.
    for (const ItemProperty::Value& value : item->PropertyValues())
      if (value.Name() == "Consume Sound") {
        EXPECT_TRUE(value.Sound()) << item->Name();
      }
  }
  EXPECT_GE(consumables, 10);
  EXPECT_TRUE(Has(Item("Water Bottle"), "Thirst Change"));
  EXPECT_TRUE(Has(Item("Medicine"), "Health Change"));
}

// What the levels give to eat and drink: every food, drink and medicine can be consumed,
// changes a vital by a range that can draw something, and makes its sound.
TEST_F(ItemContent, EveryFoodDrinkAndMedicineIsConsumedByARealRange) {
  for (const char* name : {"Food", "Drink", "Medical"}) {
    const ItemCategory* category = Category(name);
    ASSERT_NE(category, nullptr) << name;
    for (const ItemData& item : category->Items()) {
      EXPECT_TRUE(Has(item, "Can Consume")) << item.Name();
      EXPECT_TRUE(Has(item, "Consume Sound")) << item.Name();
      int changes = 0;
      for (const ItemProperty::Value& value : item.PropertyValues()) {
        if (value.Name() != "Thirst Change" && value.Name() != "Hunger Change" && value.Name() != "Health Change")
          continue;
        ++changes;
        // The upper end is not drawn, so equal ends would leave nothing to draw. The order alone
        // is compared, so a range of negative changes passes as well.
        EXPECT_LT(value.RandomInt().Min(), value.RandomInt().Max()) << item.Name() << " " << value.Name();
      }
      EXPECT_GT(changes, 0) << item.Name();
    }
  }
  // The water bottle of the levels' river and pick-ups drinks 10 to 19.
  for (const ItemProperty::Value& value : Item("Water Bottle").PropertyValues())
    if (value.Name() == "Thirst Change") {
      EXPECT_EQ(value.RandomInt().Min(), 10);
      EXPECT_EQ(value.RandomInt().Max(), 20);
    }
  for (const char* starting : {"Berries", "Cooked Meat"}) EXPECT_TRUE(Has(Item(starting), "Can Consume")) << starting;
}

TEST_F(ItemContent, SmeltingChainsEndInItemsAndFuelBurns) {
  int smeltable = 0, fuels = 0;
  for (const ItemData* item : AllItems()) {
    // The bool adds 1 for an item that has the property and 0 otherwise.
    smeltable += Has(*item, "Burn Time");
    fuels += Has(*item, "Fuel Time");
  }
  EXPECT_GE(smeltable, 5);
  EXPECT_GE(fuels, 3);
  SavableItem ore(Item("Iron Ore"), 1);
  EXPECT_EQ(ore.GetPropertyValue("Burn Result")->String(), "Iron Ingot");
}

TEST_F(ItemContent, BuildingNeedsAPlanAndPlaceablePiecesAreBuildable) {
  EXPECT_TRUE(Has(Item("Building Plan"), "Allows Building"));
  int placeable = 0;
  for (const ItemData* item : AllItems()) {
    if (!Has(*item, "Is Placeable")) continue;
    ++placeable;
    // Checked in one direction only: a buildable item need not be placeable.
    EXPECT_TRUE(item->IsBuildable()) << item->Name();
  }
  EXPECT_GE(placeable, 3);
}

TEST_F(ItemContent, EveryCraftableItemTakesTimeAndSomeRecipesSpendJewels) {
  bool jewelsSpent = false;
  for (const ItemData* item : AllItems()) {
    if (!item->IsCraftable()) continue;
    // A duration of 0 fails here as well, not just a negative one.
    EXPECT_GT(item->Recipe().Duration(), 0) << item->Name();
    for (const RequiredItem& ingredient : item->Recipe().RequiredItems())
      jewelsSpent = jewelsSpent || ingredient.Name() == "Jewel";
  }
  EXPECT_TRUE(jewelsSpent);
}

TEST_F(ItemContent, TheCollectionTargetsFitTheInventory) {
  constexpr int kInventoryHolders = 24;
  EXPECT_GE(Item("Gene Box").StackSize() * kInventoryHolders, 12);
  // 108 over 24 holders is 4.5 each, so the stack size must be at least 5: 5 * 24 = 120 is enough,
  // 4 * 24 = 96 is not.
  EXPECT_GE(Item("Pathogen").StackSize() * kInventoryHolders, 108);
  // The wallet writes the whole count into one stack.
  EXPECT_GE(Item("Jewel").StackSize(), 999);
}

TEST_F(ItemContent, DescriptionsShowTheirValues) {
  SavableItem bottle(Item("Water Bottle"), 1);
  // Index 1 picks the second description and true picks the English text. The range is printed
  // with its raw ends, although 20 itself is never drawn.
  EXPECT_EQ(bottle.GetDescription(1, true), "Thirst 10 - 20");
  SavableItem hatchet(Item("Stone Hatchet"), 1);
  // Without the second argument the Chinese text is used.
  EXPECT_EQ(hatchet.GetDescription(1), "耐久度：100");
}

}  // namespace
}  // namespace Emberwild
