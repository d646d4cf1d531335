/*
 * Checks how items are added to, removed from and counted in a list of holders. Small lists with
 * known contents fix the rules: holders are visited in order, null entries and other items are
 * skipped, and the amount really moved is reported through the last argument. A long random run
 * then compares the holders with a separate tally after every step, and a last test covers counts
 * too large for an int.
 */
#include "items/collection_utils.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <map>
#include <set>

#include "hearth/random.h"

namespace Emberwild {
namespace {

// The stack size decides how much one holder takes, so it is set here along with the name and the
// id.
ItemData Definition(const char* name, int id, int stackSize) {
  ItemData data;
  data.m_Name = name;
  data.m_Id = id;
  data.m_StackSize = stackSize;
  return data;
}

const ItemData kWood = Definition("Wood", 0, 10);
const ItemData kStone = Definition("Stone", 1, 10);
const ItemData kAxe = Definition("Stone Hatchet", 2, 1);

using Holders = std::vector<std::shared_ptr<ItemHolder>>;

// "-" is an empty holder, "Wood 3" a holder with 3 wood, and so on.
Holders Make(std::initializer_list<std::pair<const ItemData*, int>> contents) {
  Holders holders;
  for (auto [data, count] : contents) {
    auto holder = std::make_shared<ItemHolder>();
    if (data != nullptr) {
      holder->SetItem(std::make_shared<SavableItem>(*data, 1));
      holder->CurrentItem()->SetCurrentInStack(count);
    }
    holders.push_back(holder);
  }
  return holders;
}

std::vector<std::string> Describe(const Holders& holders) {
  std::vector<std::string> lines;
  for (const auto& holder : holders) {
    if (!holder)
      lines.push_back("unbound");
    else if (!holder->HasItem())
      lines.push_back("-");
    else
      lines.push_back(holder->CurrentItem()->Name() + " " + std::to_string(holder->CurrentItem()->CurrentInStack()));
  }
  return lines;
}

// Order wins over topping up: the wood goes into the empty first holder, although the stack of 3
// behind it had room for all 4.
TEST(CollectionUtils, AnEmptyHolderBeforeAMatchingStackGetsANewStack) {
  Holders holders = Make({{nullptr, 0}, {&kWood, 3}});
  int added = 0;

  CollectionUtils::AddItem(kWood, 4, holders, added);

  EXPECT_EQ(added, 4);
  EXPECT_EQ(Describe(holders), (std::vector<std::string>{"Wood 4", "Wood 3"}));
}

TEST(CollectionUtils, AddingFillsInOrderSkipsOtherItemsAndStopsWhenPlaced) {
  Holders holders = Make({{&kWood, 8}, {nullptr, 0}, {&kStone, 2}, {nullptr, 0}, {nullptr, 0}});
  holders.insert(holders.begin() + 1, nullptr);  // a slot bound to no holder
  int added = 0;

  // Of the 15, the first stack takes 2 and is full, the unbound entry is passed over, the empty
  // holder takes 10, the stone is skipped and the next empty holder takes the last 3. The final
  // holder is not touched.
  CollectionUtils::AddItem(kWood, 15, holders, added);

  EXPECT_EQ(added, 15);
  EXPECT_EQ(Describe(holders), (std::vector<std::string>{"Wood 10", "unbound", "Wood 10", "Stone 2", "Wood 3", "-"}));
}

TEST(CollectionUtils, WhatDoesNotFitIsNotAdded) {
  Holders holders = Make({{&kWood, 9}, {&kStone, 1}});
  int added = 0;
  CollectionUtils::AddItem(kWood, 5, holders, added);
  // The wood stack has room for one of the five and the stone takes none, so the caller learns
  // from this number that four are left over.
  EXPECT_EQ(added, 1);
  EXPECT_EQ(Describe(holders), (std::vector<std::string>{"Wood 10", "Stone 1"}));
}

TEST(CollectionUtils, AddingNothingTriesOnlyTheFirstHolder) {
  Holders holders = Make({{nullptr, 0}, {nullptr, 0}});
  // Starting from -1 shows that the call sets the number itself instead of adding to it.
  int added = -1;
  CollectionUtils::AddItem(kWood, 0, holders, added);
  EXPECT_EQ(added, 0);
  // Adding zero still creates an item, so the first holder ends with a stack of 0 and counts as
  // filled.
  EXPECT_EQ(Describe(holders), (std::vector<std::string>{"Wood 0", "-"}));
}

TEST(CollectionUtils, RemovingSkipsOtherItemsAndStopsAtTheAmount) {
  Holders holders = Make({{&kStone, 4}, {&kAxe, 1}, {&kStone, 5}, {&kStone, 2}});
  int removed = 0;

  // The first stack gives 4 and empties, then the next stone stack gives the missing 2 and keeps
  // 3. The hatchet's name begins with the same word but is not a match.
  CollectionUtils::RemoveItems("Stone", 6, holders, removed);

  EXPECT_EQ(removed, 6);
  EXPECT_EQ(Describe(holders), (std::vector<std::string>{"-", "Stone Hatchet 1", "Stone 3", "Stone 2"}));
}

TEST(CollectionUtils, RemovingMoreThanThereIsEmptiesEveryMatchAndTellsHowMany) {
  Holders holders = Make({{&kStone, 4}, {&kWood, 2}, {&kStone, 1}});
  int removed = 0;
  CollectionUtils::RemoveItems("Stone", 20, holders, removed);
  EXPECT_EQ(removed, 5);
  EXPECT_EQ(Describe(holders), (std::vector<std::string>{"-", "Wood 2", "-"}));
  EXPECT_EQ(CollectionUtils::GetItemCount("stone", holders), 0);  // names are exact
}

TEST(CollectionUtils, PlainHolderPointersWorkAsWell) {
  ItemHolder a, b;
  std::vector<ItemHolder*> holders = {&a, nullptr, &b};
  // Here the added amount is not asked for. The first holder takes a full stack of 10, the null
  // entry is skipped and the other holder gets the remaining 2.
  CollectionUtils::AddItem(kStone, 12, holders);
  EXPECT_EQ(CollectionUtils::GetItemCount("Stone", holders), 12);
  EXPECT_EQ(b.CurrentItem()->CurrentInStack(), 2);
}

// Thousands of random adds, removals, moves and swaps over an inventory, a hotbar and a
// station: the items held always equal what was put in minus what was taken out, no stack
// exceeds its size, no item sits in two holders, and each holder hears only its own item.
TEST(CollectionUtils, RandomTrafficNeitherCreatesNorLosesItems) {
  const std::vector<ItemData> definitions = {Definition("Wood", 0, 10), Definition("Stone", 1, 20),
                                             Definition("Stone Hatchet", 2, 1), Definition("Jewel", 3, 9999),
                                             Definition("Arrow", 4, 30)};
  Holders inventory;
  for (int i = 0; i < 24; ++i) inventory.push_back(std::make_shared<ItemHolder>());
  Holders hotbar, station;
  for (int i = 0; i < 6; ++i) hotbar.push_back(std::make_shared<ItemHolder>());
  for (int i = 0; i < 3; ++i) station.push_back(std::make_shared<ItemHolder>());
  const std::vector<Holders*> lists = {&inventory, &hotbar, &station};
  Holders all;
  // This flat list shares the holders with the three lists, so it sees whatever is done through
  // any of them.
  for (const Holders* list : lists) all.insert(all.end(), list->begin(), list->end());

  // What should be held of each item, by name: amounts reported as added minus amounts reported as
  // removed. Moves and swaps leave it alone.
  std::map<std::string, long> ledger;
  // The fixed seed repeats the same run each time, so a failing step number can be reached again.
  hearth::Rng rng(20240611);
  // Gives 0 to n - 1, which makes it fit for an index. As an amount it can be 0, so adding and
  // removing nothing are part of the traffic.
  auto pick = [&](int n) { return rng.Range(0, n); };

  for (int step = 0; step < 5000; ++step) {
    const ItemData& data = definitions[static_cast<std::size_t>(pick(static_cast<int>(definitions.size())))];
    Holders& list = *lists[static_cast<std::size_t>(pick(3))];
    ItemHolder& one = *all[static_cast<std::size_t>(pick(static_cast<int>(all.size())))];
    ItemHolder& other = *all[static_cast<std::size_t>(pick(static_cast<int>(all.size())))];
    switch (pick(6)) {
      case 0: {
        int added = 0;
        CollectionUtils::AddItem(data, pick(40), list, added);
        ledger[data.m_Name] += added;
        break;
      }
      case 1: {
        int removed = 0;
        CollectionUtils::RemoveItems(data.m_Name, pick(40), list, removed);
        ledger[data.m_Name] -= removed;
        break;
      }
      case 2: {
        if (!one.HasItem()) break;
        // The name is copied before the removal, which may empty the holder and leave no item to
        // ask.
        const std::string name = one.CurrentItem()->Name();
        int removed = 0;
        one.RemoveFromStack(pick(12), removed);
        ledger[name] -= removed;
        break;
      }
      case 3: {  // move onto an empty holder, the way a drag does
        if (!one.HasItem() || other.HasItem()) break;
        // Between these two calls the item sits in both holders; the check for duplicates runs
        // after both are done.
        other.SetItem(one.CurrentItem());
        one.SetItem(nullptr);
        break;
      }
      case 4: {  // swap two holders' contents
        if (&one == &other) break;
        // This shared pointer keeps the first item alive while neither holder has it. Either side
        // may be empty, in which case the null is swapped like an item.
        auto first = one.CurrentItem();
        one.SetItem(other.CurrentItem());
        other.SetItem(first);
        break;
      }
      case 5: {  // add to one holder directly
        int added = 0;
        one.TryAddItem(data, pick(15), added);
        ledger[data.m_Name] += added;
        break;
      }
    }

    std::map<std::string, long> held;
    std::set<const SavableItem*> seen;
    for (const auto& holder : all) {
      if (!holder->HasItem()) continue;
      const SavableItem& item = *holder->CurrentItem();
      held[item.Name()] += item.CurrentInStack();
      ASSERT_LE(item.CurrentInStack(), item.ItemData().StackSize()) << "step " << step;
      ASSERT_TRUE(seen.insert(&item).second) << "one item in two holders at step " << step;
    }
    // A name missing from either map reads as 0, so an item not added so far compares equal.
    for (const ItemData& definition : definitions)
      ASSERT_EQ(held[definition.m_Name], ledger[definition.m_Name]) << definition.m_Name << " at step " << step;

    if (one.HasItem()) {
      int heardByOne = 0, heardByOthers = 0;
      std::vector<std::pair<ItemHolder*, Message<ItemHolder&>::Listener>> listeners;
      for (const auto& holder : all) {
        // The listener is kept as an object because the same one is needed to remove it again.
        Message<ItemHolder&>::Listener listener(
            [&, h = holder.get()](ItemHolder&) { ++(h == &one ? heardByOne : heardByOthers); });
        holder->Updated.AddListener(listener);
        listeners.emplace_back(holder.get(), listener);
      }
      // Setting the count to its present value changes nothing but still raises the update.
      // Hearing it exactly once shows that earlier moves left no second or stale link between
      // items and holders.
      one.CurrentItem()->SetCurrentInStack(one.CurrentItem()->CurrentInStack());
      // Removed before the asserts, since the listeners refer to counters that end with this
      // block.
      for (auto& [holder, listener] : listeners) holder->Updated.RemoveListener(listener);
      ASSERT_EQ(heardByOne, 1) << "step " << step;
      ASSERT_EQ(heardByOthers, 0) << "step " << step;
    }
  }
}

}  // namespace
}  // namespace Emberwild

namespace Emberwild {
namespace {

// Every jewel stack mirrors the wallet, so two stacks of a full wallet once summed past int.
TEST(CollectionUtils, ACountOverStacksOfTheLargestSizeStopsThere) {
  const ItemData jewel = Definition("Jewel", 7, 9999);
  constexpr int kFull = std::numeric_limits<int>::max();
  std::vector<std::shared_ptr<ItemHolder>> holders;
  for (int i = 0; i < 3; ++i) {
    holders.push_back(std::make_shared<ItemHolder>());
    holders.back()->SetItem(std::make_shared<SavableItem>(jewel, 1));
    // The count is far above the stack size of 9999, which this setter lets through. Three such
    // stacks add up to three times the largest int, so the total has to stop at that value instead
    // of overflowing.
    holders.back()->CurrentItem()->SetCurrentInStack(kFull);
  }
  EXPECT_EQ(CollectionUtils::GetItemCount("Jewel", holders), kFull);
}

}  // namespace
}  // namespace Emberwild
