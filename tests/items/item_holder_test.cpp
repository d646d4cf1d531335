/*
 * Checks a holder, a slot for one stack of items, through the three ways to change it: adding,
 * removing and setting the item. The holder listens to the item it currently holds and passes
 * stack changes on as Updated messages, so the tests count messages as well as items. Removing
 * jewels is also reported to the installed jewel observer, which keeps a wallet in step with the
 * stacks. That observer is shared by the whole program, so tests install it for a scope only.
 */
#include "items/item_holder.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "items/jewel_observer.h"

namespace Emberwild {
namespace {

using ItemProperty::Type;
using ItemProperty::Value;

// Each definition carries a durability, so that tests can change a property as well as the stack.
ItemData Definition(const char* name, int id, int stackSize) {
  ItemData data;
  data.m_Name = name;
  data.m_Id = id;
  data.m_StackSize = stackSize;
  data.m_PropertyValues = {Value("Durability", Type::Float, ItemProperty::Float{100, 100})};
  return data;
}

const ItemData kWood = Definition("Wood", 0, 10);
const ItemData kStone = Definition("Stone", 1, 10);
const ItemData kJewel = Definition("Jewel", 2, 9999);

// Counts the Updated messages of one holder.
struct UpdatedCounter {
  // The listener keeps this and the holder by address, so the counter must stay where it is while
  // the holder can still send.
  explicit UpdatedCounter(ItemHolder& holder) {
    holder.Updated.AddListener([this, &holder](ItemHolder& sender) {
      ++count;
      // Once false it stays false, so a single wrong sender among many messages is noticed.
      sameHolder = sameHolder && &sender == &holder;
    });
  }
  int count = 0;
  bool sameHolder = true;
};

// Writes the count directly, without the limit that adding applies, which allows a stack of 15
// where 10 is the size. It sends Updated messages, so counters are attached after it.
void Fill(ItemHolder& holder, const ItemData& data, int count) {
  holder.SetItem(std::make_shared<SavableItem>(data, 1));
  holder.CurrentItem()->SetCurrentInStack(count);
}

struct AddCase {
  const char* label;
  std::optional<int> before;  // empty: the holder is empty
  int amount;
  int held;
  int added;
  // True as soon as at least one item was added, even if the rest did not fit.
  bool result;
};

TEST(ItemHolder, AddingStacksUpToTheStackSizeAndAlwaysSendsUpdatedTwice) {
  const AddCase cases[] = {
      {"empty, more than fits", std::nullopt, 15, 10, 10, true},
      {"partly filled", 7, 5, 10, 3, true},
      {"full stack", 10, 3, 10, 0, false},
      {"nothing to an empty holder leaves an empty stack", std::nullopt, 0, 0, 0, false},
      {"a negative amount takes nothing away", 7, -5, 7, 0, false},
      {"a stack written over its size is not cut down", 15, 3, 15, 0, false},
  };
  for (const AddCase& c : cases) {
    ItemHolder holder;
    if (c.before) Fill(holder, kWood, *c.before);
    UpdatedCounter updated(holder);
    // A value that no case expects, so a count that is never written is noticed.
    int added = -1;

    // With 7 of 10 held and 5 offered there is room for 3, so 10 are held and 3 are reported as
    // added.
    const bool result = holder.TryAddItem(kWood, c.amount, added);

    EXPECT_EQ(result, c.result) << c.label;
    EXPECT_EQ(added, c.added) << c.label;
    ASSERT_TRUE(holder.HasItem()) << c.label;
    EXPECT_EQ(holder.CurrentItem()->CurrentInStack(), c.held) << c.label;
    // Two messages come even when nothing was added, so a listener cannot take a message as proof
    // of a change.
    EXPECT_EQ(updated.count, 2) << c.label;
    EXPECT_TRUE(updated.sameHolder) << c.label;
  }
}

TEST(ItemHolder, AHolderWithAnotherItemRefusesSilently) {
  ItemHolder holder;
  Fill(holder, kStone, 4);
  // Kept to show afterwards that the holder still has the same object, not an equal one.
  const auto stone = holder.CurrentItem();
  UpdatedCounter updated(holder);
  int added = -1;

  EXPECT_FALSE(holder.TryAddItem(kWood, 3, added));

  EXPECT_EQ(added, 0);
  EXPECT_EQ(updated.count, 0);
  EXPECT_EQ(holder.CurrentItem(), stone);
  EXPECT_EQ(stone->CurrentInStack(), 4);
}

TEST(ItemHolder, StacksMergeByIdAndKeepTheFirstItemsValues) {
  ItemHolder holder;
  const std::vector<Value> worn = {Value("Durability", Type::Float, ItemProperty::Float{40, 100})};
  const std::vector<Value> fresh = {Value("Durability", Type::Float, ItemProperty::Float{90, 100})};
  int added = 0;

  holder.TryAddItem(kWood, 1, added, &worn);
  const auto first = holder.CurrentItem();
  // The ids match, so the counts add up to 3, while the values passed with the second call are
  // dropped and the durability stays at 40.
  holder.TryAddItem(kWood, 2, added, &fresh);

  EXPECT_EQ(holder.CurrentItem(), first);
  EXPECT_EQ(first->CurrentInStack(), 3);
  EXPECT_EQ(first->GetPropertyValue("Durability")->Float().Current(), 40);
}

struct RemoveCase {
  int before;
  int amount;
  int left;  // -1: the holder is empty
  int removed;
  // One message when the holder is emptied, two when an item stays, even if nothing was taken.
  int updated;
};

TEST(ItemHolder, RemovingTakesUpToTheAmountAndEmptiesAtTheWholeStack) {
  // Taking 3 from 2 removes only 2 and empties the holder. Zero and negative amounts remove
  // nothing.
  for (RemoveCase c : {RemoveCase{5, 3, 2, 3, 2}, RemoveCase{3, 3, -1, 3, 1}, RemoveCase{2, 3, -1, 2, 1},
                       RemoveCase{5, 0, 5, 0, 2}, RemoveCase{5, -2, 5, 0, 2}}) {
    ItemHolder holder;
    Fill(holder, kStone, c.before);
    UpdatedCounter updated(holder);
    int removed = -1;

    holder.RemoveFromStack(c.amount, removed);

    const int left = holder.HasItem() ? holder.CurrentItem()->CurrentInStack() : -1;
    EXPECT_EQ(left, c.left) << c.before << " - " << c.amount;
    EXPECT_EQ(removed, c.removed) << c.before << " - " << c.amount;
    EXPECT_EQ(updated.count, c.updated) << c.before << " - " << c.amount;
  }
}

TEST(ItemHolder, LoweringWithoutACountKeepsTheItemAtZero) {
  ItemHolder holder;
  Fill(holder, kStone, 3);
  const auto stone = holder.CurrentItem();
  UpdatedCounter updated(holder);

  // The overload without a count stops at 0 but keeps the item, while the one with a count empties
  // the holder when the whole stack is taken.
  holder.RemoveFromStack(5);

  EXPECT_EQ(holder.CurrentItem(), stone);
  EXPECT_EQ(stone->CurrentInStack(), 0);
  EXPECT_EQ(updated.count, 2);
}

TEST(ItemHolder, SetItemSendsUpdatedEvenWhenNothingChanges) {
  ItemHolder holder;
  UpdatedCounter updated(holder);
  auto wood = std::make_shared<SavableItem>(kWood, 2);

  // Each of the three calls sends one message: null into an empty holder, a new item, and the item
  // that is already held.
  holder.SetItem(nullptr);
  holder.SetItem(wood);
  holder.SetItem(wood);

  EXPECT_EQ(updated.count, 3);
  wood->SetCurrentInStack(4);
  EXPECT_EQ(updated.count, 4);  // listening once, not twice
}

TEST(ItemHolder, AHolderListensToItsCurrentItemOnly) {
  ItemHolder holder;
  auto first = std::make_shared<SavableItem>(kWood, 2);
  auto second = std::make_shared<SavableItem>(kStone, 2);
  holder.SetItem(first);
  holder.SetItem(second);
  // Attached after both items were set, so only later changes are counted.
  UpdatedCounter updated(holder);

  first->SetCurrentInStack(1);
  EXPECT_EQ(updated.count, 0);
  second->SetCurrentInStack(1);
  EXPECT_EQ(updated.count, 1);
  second->GetPropertyValue("Durability")->SetValue(Type::Float, ItemProperty::Float{5, 100});
  EXPECT_EQ(updated.count, 1);  // property changes are ignored
}

TEST(ItemHolder, AnItemOutlivingItsHolderNoLongerCallsIt) {
  // The test keeps its own share of the item, which is why it lives on after the holder.
  auto wood = std::make_shared<SavableItem>(kWood, 2);
  {
    ItemHolder holder;
    holder.SetItem(wood);
  }
  wood->SetCurrentInStack(1);  // would reach a destroyed holder without the holder's clean-up
  wood->GetPropertyValue("Durability")->SetValue(Type::Float, ItemProperty::Float{5, 100});
  // Getting this far is the check; there is no holder left whose state could be compared.
  SUCCEED();
}

// A wallet that mirrors the jewel stacks the way the real one is meant to.
class FakeWallet : public JewelObserver {
 public:
  // The count is what was really taken, so it is simply subtracted.
  void OnJewelsRemoved(ItemHolder& holder, int count) override {
    jewels -= count;
    lastHolder = &holder;
  }
  int jewels = 0;
  ItemHolder* lastHolder = nullptr;
};

struct JewelCase {
  const char* label;
  std::function<void(ItemHolder&)> take;
  int left;
};

TEST(ItemHolder, EveryJewelRemovalLowersTheWalletByWhatWasTaken) {
  const JewelCase cases[] = {
      {"part of the stack",
       [](ItemHolder& h) {
         // The count is not read here; passing it selects the overload that can empty the holder.
         int r = 0;
         h.RemoveFromStack(2, r);
       },
       3},
      {"the whole stack",
       [](ItemHolder& h) {
         int r = 0;
         h.RemoveFromStack(5, r);
       },
       0},
      {"more than the stack",
       [](ItemHolder& h) {
         int r = 0;
         h.RemoveFromStack(9, r);
       },
       0},
      {"lowering without a count", [](ItemHolder& h) { h.RemoveFromStack(3); }, 2},
      {"lowering below zero", [](ItemHolder& h) { h.RemoveFromStack(8); }, 0},
      {"taking none",
       [](ItemHolder& h) {
         int r = 0;
         h.RemoveFromStack(0, r);
       },
       5},
  };
  for (const JewelCase& c : cases) {
    FakeWallet wallet;
    // Has to be in place before anything is taken, as removals are reported to the observer that
    // is current at that time.
    ScopedJewelObserver installed(wallet);
    ItemHolder holder;
    Fill(holder, kJewel, 5);
    // Set by hand after filling, so wallet and stack start out equal.
    wallet.jewels = 5;

    c.take(holder);

    const int held = holder.HasItem() ? holder.CurrentItem()->CurrentInStack() : 0;
    EXPECT_EQ(held, c.left) << c.label;
    // Taking 9 from a stack of 5 must report 5: the wallet then ends at 0 like the stack, and not
    // at -4.
    EXPECT_EQ(wallet.jewels, held) << c.label;
    // When nothing was taken, no report is required, so the sender is left unchecked.
    if (wallet.jewels != 5) {
      EXPECT_EQ(wallet.lastHolder, &holder) << c.label;
    }
  }
}

TEST(ItemHolder, OnlyJewelRemovalsReachTheWallet) {
  FakeWallet wallet;
  ScopedJewelObserver installed(wallet);
  ItemHolder stones, jewels;
  Fill(stones, kStone, 5);
  int count = 0;

  stones.RemoveFromStack(5, count);
  jewels.TryAddItem(kJewel, 4, count);
  jewels.SetItem(nullptr);  // moving an item is not spending it

  // The wallet started at 0, so any report with a count would have moved it.
  EXPECT_EQ(wallet.jewels, 0);
  EXPECT_EQ(wallet.lastHolder, nullptr);
}

TEST(ItemHolder, TheWalletHookIsPutBackWhenItsScopeEnds) {
  FakeWallet outer, inner;
  // Scopes nest: the inner one replaces the outer observer and puts it back at its end, so they
  // must end in reverse order.
  ScopedJewelObserver outerScope(outer);
  {
    ScopedJewelObserver innerScope(inner);
    EXPECT_EQ(&CurrentJewelObserver(), &inner);
  }
  EXPECT_EQ(&CurrentJewelObserver(), &outer);
}

}  // namespace
}  // namespace Emberwild
