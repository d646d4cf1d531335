// Dropped items in the forest: the bag save with 0, 256 and 2,048 dropped stacks lying in the
// world, and the start's restore of 256 and 2,048 stored stacks (the most a level restores).

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "hearth/game_object.h"
#include "hearth/log.h"
#include "hearth/preferences.h"
#include "hearth/world.h"
#include "inventory/inventory_controller.h"
#include "items/item_database.h"
#include "items/savable_item.h"
#include "persistence/dropped_items.h"
#include "persistence/level_save.h"
#include "world/item_pickup.h"

namespace {

using namespace Emberwild;

// log is declared before world, so it is built first, destroyed last and outlasts the loading and
// teardown of the level. inventory stays null when the scene fails to load, which both benchmarks
// test before going on.
struct Forest {
  hearth::LogCapture log;
  std::unique_ptr<hearth::World> world = std::make_unique<hearth::World>();
  InventoryController* inventory = nullptr;

  Forest() {
    if (!world->LoadSceneNow("forest2")) return;
    world->Step(1.0 / 60);
    inventory = InventoryController::Instance();
  }

  // Stacks of stone laid out on a grid a little above the ground, as items dropped over a long stay.
  void Drop(int count) {
    const ItemData* stone = nullptr;
    if (inventory == nullptr || !inventory->Database()->FindItemByName("Stone", stone)) return;
    // Rows of 64, half a unit apart, with stacks of 1 to 30: i = 130 lands at x = 1, z = 1 with 11
    // stones, and 2,048 stacks fill 32 rows.
    for (int i = 0; i < count; ++i)
      inventory->PlaceInWorld(std::make_shared<SavableItem>(*stone, 1 + i % 30),
                              {static_cast<float>(i % 64) * 0.5f, 3, static_cast<float>(i / 64) * 0.5f},
                              hearth::Quaternion::Identity());
  }

  // Takes out only the pickups marked as dropped. Destruction is immediate because the restore
  // loop never steps the world between two passes.
  void ClearDropped() {
    for (ItemPickup* pickup : hearth::FindObjectsOfType<ItemPickup>())
      if (pickup->Dropped()) world->DestroyImmediate(&pickup->GetGameObject());
  }
};

void BM_BagSaveWithDroppedItems(benchmark::State& state) {
  Forest forest;
  if (forest.inventory == nullptr) {
    state.SkipWithError("the forest did not load");
    return;
  }
  forest.Drop(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    benchmark::DoNotOptimize(WriteLevelSave(*forest.inventory, LevelSaveKind::Bag, forest.world->Prefs()));
    state.PauseTiming();
    // Captured log lines would otherwise pile up from pass to pass.
    forest.log.Clear();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_BagSaveWithDroppedItems)->Arg(0)->Arg(256)->Arg(2048)->Unit(benchmark::kMillisecond);

void BM_DroppedItemsRestore(benchmark::State& state) {
  Forest forest;
  if (forest.inventory == nullptr) {
    state.SkipWithError("the forest did not load");
    return;
  }
  forest.Drop(static_cast<int>(state.range(0)));
  // One untimed save gives the loop its input; the world is then emptied so that the first restore
  // starts like the later ones.
  WriteLevelSave(*forest.inventory, LevelSaveKind::Bag, forest.world->Prefs());
  forest.ClearDropped();
  for (auto _ : state) {
    benchmark::DoNotOptimize(RestoreDroppedItems(*forest.inventory, forest.world->Prefs()));
    state.PauseTiming();
    // Without this the second pass of 2,048 would end with 4,096 stacks in the world.
    forest.ClearDropped();
    forest.log.Clear();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_DroppedItemsRestore)->Arg(256)->Arg(2048)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
