// Adds, removals and counts over the 24-slot inventory of the forest level, through its item
// container (each change refreshes the slot that shows it) and through the inventory
// controller (which also finds the container and the item by name).

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "hearth/world.h"
#include "inventory/gui_controller.h"
#include "inventory/inventory_controller.h"
#include "inventory/item_container.h"
#include "items/item_database.h"

namespace {

using namespace Emberwild;

constexpr std::size_t kSlots = 24;

// The level, loaded once. Every slot but the last holds one item other than wood, so a
// first-fit walk for wood passes 23 refusing slots before the last one.
class Level {
 public:
  Level() : m_World(std::make_unique<hearth::World>()) {
    if (!m_World->LoadSceneNow("forest2")) return;
    inventory = InventoryController::Instance();
    container = GUIController::Instance()->FindContainer("Inventory");
    ItemDatabase* database = inventory->Database();
    std::size_t slot = 0;
    for (const std::string& name : database->GetAllItemNames()) {
      const ItemData* data = nullptr;
      if (slot == kSlots - 1) break;
      if (name == "Wood" || !database->FindItemByName(name, data)) continue;
      inventory->m_InventoryCollection[slot++]->SetItem(std::make_shared<SavableItem>(*data, 1));
    }
    database->FindItemByName("Wood", wood);
  }
  bool Ready() const { return container != nullptr && wood != nullptr; }
  ItemHolder& Last() const { return *inventory->m_InventoryCollection[kSlots - 1]; }

  InventoryController* inventory = nullptr;
  ItemContainer* container = nullptr;
  const ItemData* wood = nullptr;

 private:
  std::unique_ptr<hearth::World> m_World;
};

Level& TheLevel() {
  static Level level;
  return level;
}

// One wood at a time onto the stack in the last slot; the stack is emptied, untimed, when full.
void BM_AddItem(benchmark::State& state) {
  Level& level = TheLevel();
  if (!level.Ready()) return state.SkipWithError("the forest level did not load");
  level.Last().SetItem(nullptr);
  int added = 0;
  for (auto _ : state) {
    level.container->TryAddItem(*level.wood, 1, added);
    benchmark::DoNotOptimize(added);
    if (level.Last().CurrentItem()->CurrentInStack() < level.wood->m_StackSize) continue;
    state.PauseTiming();
    level.Last().SetItem(nullptr);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_AddItem);

// One wood at a time from the stack in the last slot; refilled, untimed, when empty.
void BM_RemoveItems(benchmark::State& state) {
  Level& level = TheLevel();
  if (!level.Ready()) return state.SkipWithError("the forest level did not load");
  int removed = 0;
  for (auto _ : state) {
    if (!level.Last().HasItem()) {
      state.PauseTiming();
      int added = 0;
      level.Last().TryAddItem(*level.wood, level.wood->m_StackSize, added);
      state.ResumeTiming();
    }
    level.container->RemoveItems("Wood", 1, removed);
    benchmark::DoNotOptimize(removed);
  }
}
BENCHMARK(BM_RemoveItems);

// Counting wood over all 24 slots.
void BM_GetItemCount(benchmark::State& state) {
  Level& level = TheLevel();
  if (!level.Ready()) return state.SkipWithError("the forest level did not load");
  int added = 0;
  level.Last().SetItem(nullptr);
  level.Last().TryAddItem(*level.wood, 7, added);
  for (auto _ : state) benchmark::DoNotOptimize(level.inventory->GetItemCount("Wood"));
}
BENCHMARK(BM_GetItemCount);

// The controller's add by name and its removal: the container and the definition are found each time.
void BM_AddItemToCollectionThenRemoveItems(benchmark::State& state) {
  Level& level = TheLevel();
  if (!level.Ready()) return state.SkipWithError("the forest level did not load");
  level.Last().SetItem(nullptr);
  int added = 0;
  level.Last().TryAddItem(*level.wood, 5, added);
  for (auto _ : state) {
    level.inventory->AddItemToCollection("Wood", 1, "Inventory", added);
    level.inventory->RemoveItems("Wood", 1);
    benchmark::DoNotOptimize(added);
  }
}
BENCHMARK(BM_AddItemToCollectionThenRemoveItems);

}  // namespace

BENCHMARK_MAIN();
