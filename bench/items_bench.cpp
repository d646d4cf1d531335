// Item look-ups in a database of 1,000 items, and first-fit adds, removals and counts over the
// 24 holders of an inventory. Each holder has one Updated listener, as a bound slot gives it.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "items/collection_utils.h"
#include "items/item_database.h"

namespace {

using namespace Emberwild;

// Times name look-ups against a plain walk over the same generated database, and CollectionUtils'
// stack operations on inventories filled in fixed patterns. MakeDatabase numbers its items across
// categories, so the look-up names hit the first item, the last one and none. The inventory
// benchmarks fill their holders before the timed loop, and each loop body leaves the item counts
// as it found them, so that iterations measure the same work.
constexpr int kCategories = 10;
constexpr int kItemsPerCategory = 100;
constexpr int kHolders = 24;

std::unique_ptr<ItemDatabase> MakeDatabase() {
  std::vector<ItemCategory> categories;
  // Not reset between categories: item i of category c gets c * 100 + i, so item 7 of category 3
  // is "Item number 307", and the ids run from 0 to 999.
  int id = 0;
  for (int c = 0; c < kCategories; ++c) {
    ItemCategory category;
    category.m_Name = "Category " + std::to_string(c);
    for (int i = 0; i < kItemsPerCategory; ++i, ++id) {
      ItemData item;
      item.m_Name = "Item number " + std::to_string(id);
      item.m_Id = id;
      item.m_Category = category.m_Name;
      category.m_Items.push_back(item);
    }
    categories.push_back(std::move(category));
  }
  auto database = std::make_unique<ItemDatabase>();
  database->SetContent(std::move(categories), {});
  return database;
}

// Indexed by the benchmark argument, in the order its label spells out. The last id is 999, so
// 1000 is the miss; a change to kCategories or kItemsPerCategory needs new names here.
const char* const kLookUps[] = {"Item number 0", "Item number 999", "Item number 1000"};

void BM_FindItemByName(benchmark::State& state) {
  const auto database = MakeDatabase();
  const std::string name = kLookUps[state.range(0)];
  for (auto _ : state) {
    const ItemData* found = nullptr;
    benchmark::DoNotOptimize(database->FindItemByName(name, found));
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(BM_FindItemByName)->ArgName("first0_last1_missing2")->DenseRange(0, 2);

// The walk a look-up would do without the index, for comparison.
void BM_WalkByName(benchmark::State& state) {
  const auto database = MakeDatabase();
  const std::string name = kLookUps[state.range(0)];
  for (auto _ : state) {
    const ItemData* found = nullptr;
    for (const ItemCategory& category : database->Categories()) {
      for (const ItemData& item : category.Items()) {
        if (item.Name() == name) {
          found = &item;
          break;
        }
      }
      // The inner break leaves only one category's loop. Without this check a hit on the first
      // item would still walk the other nine categories.
      if (found != nullptr) break;
    }
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(BM_WalkByName)->ArgName("first0_last1_missing2")->DenseRange(0, 2);

ItemData Definition(const char* name, int id, int stackSize) {
  ItemData data;
  data.m_Name = name;
  data.m_Id = id;
  data.m_StackSize = stackSize;
  data.m_PropertyValues = {ItemProperty::Value("Durability", ItemProperty::Type::Float, ItemProperty::Float{100, 100})};
  return data;
}

const ItemData kStone = Definition("Stone", 0, 10);
const ItemData kWood = Definition("Wood", 1, 10);

struct Inventory {
  Inventory() {
    for (int i = 0; i < kHolders; ++i) {
      auto holder = std::make_shared<ItemHolder>();
      // The listener captures this, so an Inventory must stay where it was built: a copy would
      // share the holders, whose listeners would go on counting in the first object.
      holder->Updated.AddListener([this](ItemHolder&) { ++refreshes; });
      holders.push_back(holder);
    }
  }
  // The count is set through the holder's current item, so SetItem has to come first. The index
  // isn't checked and must lie between 0 and 23.
  void Put(int index, const ItemData& data, int count) {
    holders[static_cast<std::size_t>(index)]->SetItem(std::make_shared<SavableItem>(data, 1));
    holders[static_cast<std::size_t>(index)]->CurrentItem()->SetCurrentInStack(count);
  }
  std::vector<std::shared_ptr<ItemHolder>> holders;
  long refreshes = 0;
};

// Every holder holds another item: 24 refusals.
void BM_AddItemNoRoom(benchmark::State& state) {
  Inventory inventory;
  for (int i = 0; i < kHolders; ++i) inventory.Put(i, kStone, 10);
  for (auto _ : state) {
    int added = 0;
    CollectionUtils::AddItem(kWood, 5, inventory.holders, added);
    benchmark::DoNotOptimize(added);
  }
}
BENCHMARK(BM_AddItemNoRoom);

// 23 holders of stone and an empty last one: each add makes a new stack there, each removal
// empties it again.
void BM_AddNewStackThenRemoveIt(benchmark::State& state) {
  Inventory inventory;
  for (int i = 0; i < kHolders - 1; ++i) inventory.Put(i, kStone, 10);
  for (auto _ : state) {
    int added = 0, removed = 0;
    CollectionUtils::AddItem(kWood, 5, inventory.holders, added);
    // Takes out exactly the 5 just added, so the last holder is free again for the next iteration.
    CollectionUtils::RemoveItems("Wood", 5, inventory.holders, removed);
    benchmark::DoNotOptimize(added + removed);
  }
}
BENCHMARK(BM_AddNewStackThenRemoveIt);

// Stone in the first 20 holders, wood stacks in the last 4: take 3 wood, put 3 back.
void BM_RemoveThenTopUp(benchmark::State& state) {
  Inventory inventory;
  for (int i = 0; i < 20; ++i) inventory.Put(i, kStone, 10);
  // These stacks start full, 40 wood in all. The removal leaves 37, and the 3 put back fill the
  // room it made, so no empty holder is needed.
  for (int i = 20; i < kHolders; ++i) inventory.Put(i, kWood, 10);
  for (auto _ : state) {
    int removed = 0, added = 0;
    CollectionUtils::RemoveItems("Wood", 3, inventory.holders, removed);
    CollectionUtils::AddItem(kWood, 3, inventory.holders, added);
    benchmark::DoNotOptimize(added + removed);
  }
}
BENCHMARK(BM_RemoveThenTopUp);

void BM_GetItemCount(benchmark::State& state) {
  Inventory inventory;
  for (int i = 0; i < kHolders; ++i) {
    // In each run of six holders, 0 and 4 get wood, 1 and 3 stone, and 2 and 5 stay empty. Over 24
    // holders that is 8 wood stacks of 7, so the count is 56, with 8 stone stacks and 8 empty
    // holders to pass over.
    if (i % 3 != 2) inventory.Put(i, i % 2 == 0 ? kWood : kStone, 7);
  }
  for (auto _ : state) benchmark::DoNotOptimize(CollectionUtils::GetItemCount("Wood", inventory.holders));
}
BENCHMARK(BM_GetItemCount);

}  // namespace

BENCHMARK_MAIN();
