/*
 * Checks an item stack that holds its own copies of a definition's property values: its count, its
 * look-ups by name, its filled descriptions and its messages. An item built from an ItemData is
 * ready at once, while one made by Restored finds no properties until OnLoad has matched its id in
 * an ItemDatabase. A change to a property value goes out through that value's own message and is
 * passed on by the item's PropertyChanged. Failed loads and early look-ups are reported in the
 * log, which the tests capture before they make the call.
 */
#include "items/savable_item.h"

#include <gtest/gtest.h>

#include "hearth/log.h"
#include "items/item_database.h"

namespace Emberwild {
namespace {

using ItemProperty::Type;
using ItemProperty::Value;

// Returns a fresh definition, so each test can alter its own. The order of the property values
// matters: {0} in a description stands for Durability and {1} for Defense.
ItemData Axe() {
  ItemData axe;
  axe.m_Name = "Stone Hatchet";
  axe.m_Id = 4;
  axe.m_StackSize = 10;
  axe.m_PropertyValues = {Value("Durability", Type::Float, ItemProperty::Float{100, 100}),
                          Value("Defense", Type::Int, ItemProperty::Int{2, 2})};
  axe.m_Descriptions = {"耐久 {0}，防御 {1}", "{{{1}}} then {0}", "plain"};
  axe.m_DescriptionsEnglish = {"Durability {0}, defense {1}"};
  return axe;
}

// Writes through the item's own value, so the usual messages are sent, and keeps the default as it
// was. A failed ASSERT leaves this helper but not the test that called it.
void SetDurability(SavableItem& item, float current) {
  Value* durability = item.GetPropertyValue("Durability");
  ASSERT_NE(durability, nullptr);
  durability->SetValue(Type::Float, ItemProperty::Float{current, durability->Float().Default()});
}

TEST(SavableItem, TheCountIsClampedToOneUpToTheStackSize) {
  struct Case {
    int stackSize;
    int asked;
    int held;
  };
  // The constructor raises 0 and -5 to 1, lowers 11 to the stack size of 10, and with a stack size
  // of 1 turns 5 into 1.
  for (Case c : {Case{10, 0, 1}, Case{10, -5, 1}, Case{10, 1, 1}, Case{10, 7, 7}, Case{10, 10, 10}, Case{10, 11, 10},
                 Case{1, 5, 1}}) {
    ItemData data = Axe();
    data.m_StackSize = c.stackSize;
    EXPECT_EQ(SavableItem(data, c.asked).CurrentInStack(), c.held) << c.stackSize << " / " << c.asked;
  }
}

// Unlike the constructor, the setter neither clamps nor compares: 500 is kept with a stack size of
// 10, and writing 3 over 3 still sends.
TEST(SavableItem, TheCountSetterStoresUnclampedAndAlwaysSends) {
  ItemData data = Axe();
  SavableItem item(data, 3);
  int sent = 0;
  item.StackChanged.AddListener([&] { ++sent; });

  item.SetCurrentInStack(3);
  item.SetCurrentInStack(500);

  EXPECT_EQ(item.CurrentInStack(), 500);
  EXPECT_EQ(sent, 2);
}

TEST(SavableItem, CustomValuesReplaceTheTemplatesEvenWhenEmpty) {
  ItemData data = Axe();
  const std::vector<Value> worn = {Value("Durability", Type::Float, ItemProperty::Float{40, 100})};
  const std::vector<Value> none;

  SavableItem fromTemplates(data, 1);
  SavableItem fromWorn(data, 1, &worn);
  // A pointer to an empty list means an item without properties; leaving the pointer out means the
  // definition's values are used.
  SavableItem fromNone(data, 1, &none);

  ASSERT_EQ(fromTemplates.CurrentPropertyValues().size(), 2u);
  ASSERT_EQ(fromWorn.CurrentPropertyValues().size(), 1u);
  EXPECT_EQ(fromWorn.CurrentPropertyValues()[0].Float().Current(), 40);
  EXPECT_TRUE(fromNone.CurrentPropertyValues().empty());
}

// Each item copies the definition's values when it is built. Were they shared, wearing one axe
// down to 10 would wear its sibling and every axe built later.
TEST(SavableItem, WearOnOneItemLeavesItsSiblingsAndTheDefinitionAlone) {
  ItemData data = Axe();
  SavableItem worn(data, 1);
  SavableItem sibling(data, 1);
  int siblingSent = 0;
  sibling.PropertyChanged.AddListener([&](Value&) { ++siblingSent; });

  SetDurability(worn, 10);

  EXPECT_EQ(worn.GetPropertyValue("Durability")->Float().Current(), 10);
  EXPECT_EQ(sibling.GetPropertyValue("Durability")->Float().Current(), 100);
  EXPECT_EQ(data.m_PropertyValues[0].Float().Current(), 100);
  EXPECT_EQ(siblingSent, 0);
}

TEST(SavableItem, PropertyChangedForwardsTheItemsOwnValue) {
  ItemData data = Axe();
  SavableItem item(data, 1);
  std::vector<const Value*> heard;
  item.PropertyChanged.AddListener([&](Value& value) { heard.push_back(&value); });

  SetDurability(item, 50);
  item.GetPropertyValue("Defense")->SetValue(Type::None, ItemProperty::Int{});  // sends nothing

  ASSERT_EQ(heard.size(), 1u);
  // The addresses are compared, not the contents: listeners get the item's live value and not a
  // copy of it.
  EXPECT_EQ(heard[0], item.GetPropertyValue("Durability"));
}

TEST(SavableItem, LookUpsMatchTheFirstExactName) {
  ItemData data = Axe();
  // A second entry of the same name, at index 2, shows that the search stops at the first match,
  // index 0.
  data.m_PropertyValues.push_back(Value("Durability", Type::Float, ItemProperty::Float{1, 1}));
  SavableItem item(data, 1);
  Value* found = nullptr;

  EXPECT_TRUE(item.FindPropertyValue("Durability", found));
  EXPECT_EQ(found, &item.CurrentPropertyValues()[0]);
  EXPECT_FALSE(item.HasProperty("durability"));
  // found still points to a real value from the search above, so the null check below proves that
  // a miss clears it and leaves no stale result.
  EXPECT_FALSE(item.FindPropertyValue("Fuel Time", found));
  EXPECT_EQ(found, nullptr);
}

TEST(SavableItem, DescriptionsAreFilledWithTheValuesTextForms) {
  ItemData data = Axe();
  SavableItem item(data, 1);
  SetDurability(item, 62.5f);
  struct Case {
    int index;
    bool english;
    const char* text;
  };
  // In "{{{1}}} then {0}" the doubled braces stand for literal ones, so the outer pair stays and
  // {1} becomes 2, giving "{2} then 62.5". An index outside the list, such as -1 or 3, gives an
  // empty text. English index 1 is empty as well, with no fall back to the other language.
  for (Case c :
       {Case{0, false, "耐久 62.5，防御 2"}, Case{1, false, "{2} then 62.5"}, Case{2, false, "plain"},
        Case{3, false, ""}, Case{-1, false, ""}, Case{0, true, "Durability 62.5, defense 2"}, Case{1, true, ""}}) {
    EXPECT_EQ(item.GetDescription(c.index, c.english), c.text) << c.index << (c.english ? " en" : " zh");
  }
  EXPECT_EQ(item.GetDescription(0), "耐久 62.5，防御 2");
}

// The item has two values, so {5} has nothing to stand for. The text is then returned as written,
// without an exception.
TEST(SavableItem, ADescriptionWithAPlaceholderBeyondTheValuesIsShownUnfilled) {
  ItemData data = Axe();
  data.m_Descriptions = {"needs {5}"};
  SavableItem item(data, 1);
  EXPECT_EQ(item.GetDescription(0), "needs {5}");
}

constexpr const char* kNotInitialized =
    "[SavableItem] - This SavableItem is not initialized, probably it was loaded and not initialized! (call OnLoad() "
    "after loading / deserializing).";

TEST(SavableItem, AnUninitializedItemLogsOnEveryLookUpAndFindsNothing) {
  auto item =
      SavableItem::Restored(4, "Stone Hatchet", 1, {Value("Durability", Type::Float, ItemProperty::Float{100, 100})});
  hearth::LogCapture log;
  // Starts out non-null, so the check for null shows that the look-up clears it even when the item
  // is not initialized.
  Value* found = &item->CurrentPropertyValues()[0];

  EXPECT_FALSE(item->HasProperty("Durability"));
  EXPECT_EQ(item->GetPropertyValue("Durability"), nullptr);
  EXPECT_FALSE(item->FindPropertyValue("Durability", found));
  EXPECT_EQ(found, nullptr);

  EXPECT_EQ(log.Count(hearth::LogLevel::Error, kNotInitialized), 3u);
  // Together with the count above, this proves that the three look-ups logged one error each and
  // nothing else was logged.
  EXPECT_EQ(log.Lines().size(), 3u);
}

TEST(SavableItem, OnLoadWithoutADatabaseLogsAndChangesNothing) {
  auto item = SavableItem::Restored(4, "Stone Hatchet", 1, {});
  hearth::LogCapture log;

  item->OnLoad(nullptr);

  EXPECT_FALSE(item->Initialized());
  EXPECT_EQ(log.Count(hearth::LogLevel::Error,
                      "[SavableItem] - This item couldn't be initialized and will not function properly. The item "
                      "database provided is null!"),
            1u);
}

TEST(SavableItem, OnLoadOfAnUnknownIdLogsTheItemsName) {
  ItemDatabase database;
  database.SetContent({ItemCategory{"Tools", {Axe()}}}, {});
  // The database knows just id 4, so 99 is not found. The search goes by id, but the message uses
  // the saved name, the one thing left to tell the player's item by.
  auto item = SavableItem::Restored(99, "Lost Relic", 1, {});
  hearth::LogCapture log;

  item->OnLoad(&database);

  EXPECT_FALSE(item->Initialized());
  EXPECT_EQ(item->Name(), "Lost Relic");
  EXPECT_EQ(log.Count(hearth::LogLevel::Error,
                      "[SavableItem] - This item couldn't be initialized and will not function properly. No item "
                      "with the name Lost Relic was found in the database!"),
            1u);
}

TEST(SavableItem, OnLoadBindsTheDefinitionAndForwardsEachChangeOnce) {
  ItemDatabase database;
  database.SetContent({ItemCategory{"Tools", {Axe()}}}, {});
  auto item = SavableItem::Restored(4, "old name", 1, {Value("Durability", Type::Float, ItemProperty::Float{30, 100})});
  int forwarded = 0;
  item->PropertyChanged.AddListener([&](Value&) { ++forwarded; });

  item->OnLoad(&database);
  // Loading again must not hook up the values a second time, or the single change below would be
  // forwarded twice.
  item->OnLoad(&database);
  SetDurability(*item, 20);

  const ItemData* definition = nullptr;
  ASSERT_TRUE(database.FindItemById(4, definition));
  EXPECT_TRUE(item->Initialized());
  // The item refers to the database's own entry, so the database has to outlive it. The name now
  // comes from that entry too, in place of the saved "old name".
  EXPECT_EQ(&item->ItemData(), definition);
  EXPECT_EQ(item->Name(), "Stone Hatchet");
  EXPECT_EQ(forwarded, 1);
}

}  // namespace
}  // namespace Emberwild
