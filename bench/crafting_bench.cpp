// The crafting panel of the forest's bag: the recipe list filtered by a category over every
// craftable item of the database, and a whole frame with the queue full beside one without.

#include <benchmark/benchmark.h>

#include "crafting/crafting_list.h"
#include "crafting/crafting_menu.h"
#include "crafting/crafting_queue.h"
#include "hearth/world.h"
#include "inventory/craft_data.h"
#include "inventory/gui_controller.h"
#include "inventory/inventory_controller.h"
#include "inventory/item_container.h"
#include "inventory/slot.h"
#include "items/item_database.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

// The forest one second in, the bag open and empty.
void EnterForest(hearth::World& world) {
  world.LoadSceneNow("forest2");
  for (int i = 0; i < 60; ++i) world.Step(kFrame);
  Emberwild::InventoryController::Instance()->SetState.Try(Emberwild::ET::InventoryState::Normal);
  for (int i = 0; i < 6; ++i) world.Step(kFrame);
}

Emberwild::ItemContainer& Bag() { return *Emberwild::GUIController::Instance()->GetContainer("Inventory"); }

void EmptyBag() {
  for (const hearth::Ref<Emberwild::Slot>& slot : Bag().Slots())
    if (slot && slot->ItemHolder()) slot->ItemHolder()->SetItem(nullptr);
}

// Eight orders of forty wood planks (3 s each): the first is done only after two minutes.
void FillQueue() {
  EmptyBag();
  Emberwild::InventoryController& inventory = *Emberwild::InventoryController::Instance();
  const Emberwild::ItemData* plank = nullptr;
  inventory.Database()->FindItemByName("Wood Plank", plank);
  Bag().TryAddItem("Wood", 8 * 40 * 2);
  for (int i = 0; i < 8; ++i) inventory.CraftItem.Try(Emberwild::CraftData{plank, 40});
}

// Every category in turn: each choice walks the slots of every database category.
void BM_CraftingList_FilterByCategory(benchmark::State& state) {
  hearth::World world;
  EnterForest(world);
  auto& menu = *hearth::FindObjectOfType<Emberwild::CraftingMenu>();
  const auto& list = *hearth::FindObjectOfType<Emberwild::CraftingList>();
  const auto& categories = menu.Categories();
  std::size_t next = 0;
  for (auto _ : state) {
    menu.On_CategorySelected(*categories[next]);
    next = (next + 1) % categories.size();
  }
  state.counters["recipes"] = static_cast<double>(list.GeneratedSlots().size());
  state.counters["database_categories"] = static_cast<double>(list.RecipesByCategory().size());
}
BENCHMARK(BM_CraftingList_FilterByCategory)->Unit(benchmark::kMicrosecond);

// One forest frame with the bag open; range(0) is 1 with eight orders queued, 0 with none.
void BM_Frame_CraftingQueue(benchmark::State& state) {
  hearth::World world;
  EnterForest(world);
  const bool full = state.range(0) != 0;
  auto& queue = *hearth::FindObjectOfType<Emberwild::CraftingQueue>();
  if (full) FillQueue();
  for (auto _ : state) {
    world.Step(kFrame);
    if (full && queue.Elements().size() < 8) {
      state.PauseTiming();
      FillQueue();
      state.ResumeTiming();
    }
  }
  state.counters["orders"] = static_cast<double>(queue.Elements().size());
}
BENCHMARK(BM_Frame_CraftingQueue)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
