// One full save of the forest level with two smelting stations and the anvil, every holder
// filled: into the memory store, and into the file store with commits synced to disk and with
// commits that reach only the log. The last figure leaves out the release after the save.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "crafting/anvil.h"
#include "crafting/smelting_station.h"
#include "hearth/preferences.h"
#include "hearth/world.h"
#include "inventory/inventory_controller.h"
#include "items/item_database.h"
#include "persistence/level_save.h"

namespace {

using namespace Emberwild;

// The level, loaded once, with its stations made at run time when the scene has none.
class Level {
 public:
  Level() : m_World(std::make_unique<hearth::World>()) {
    if (!m_World->LoadSceneNow("forest2")) return;
    inventory = InventoryController::Instance();
    if (inventory == nullptr || inventory->Database() == nullptr) return;
    while (FindSmeltingStations(*m_World).size() < 2)
      m_World->CreateGameObject("Bench Furnace").AddComponent<SmeltingStation>();
    if (hearth::FindObjectOfType<Anvil>(true) == nullptr) m_World->CreateGameObject("Bench Anvil").AddComponent<Anvil>();
    m_World->Step(1.0 / 60);  // the stations and the anvil make their holders
    Fill();
    char pattern[] = "/tmp/emberwild-bench-XXXXXX";
    if (mkdtemp(pattern) != nullptr) m_Dir = pattern;
  }
  ~Level() {
    m_World.reset();
    std::error_code error;
    if (!m_Dir.empty()) std::filesystem::remove_all(m_Dir, error);
  }
  bool Ready() const { return inventory != nullptr && m_Filled && !m_Dir.empty(); }
  hearth::World& World() const { return *m_World; }
  std::filesystem::path File(const char* name) const { return m_Dir / name; }

  InventoryController* inventory = nullptr;

 private:
  // Every holder of the level holds something, so every name and count is written.
  void Fill() {
    ItemDatabase& database = *inventory->Database();
    const ItemData* item = nullptr;
    for (const std::string& name : database.GetAllItemNames())
      if (database.FindItemByName(name, item) && item->m_StackSize > 1) break;
    if (item == nullptr) return;
    auto put = [item](const std::shared_ptr<ItemHolder>& holder) {
      if (holder) holder->SetItem(std::make_shared<SavableItem>(*item, 1));
    };
    for (const auto& holder : inventory->m_InventoryCollection) put(holder);
    for (const auto& holder : inventory->m_HotbarCollection) put(holder);
    for (const auto& holder : inventory->m_EquipmentHolders) put(holder);
    for (SmeltingStation* station : FindSmeltingStations(*m_World)) {
      put(station->InputSlot());
      put(station->FuelSlot());
      for (const auto& holder : station->LootSlots()) put(holder);
    }
    if (Anvil* anvil = hearth::FindObjectOfType<Anvil>(true)) {
      put(anvil->InputHolder());
      put(anvil->ResultHolder());
    }
    m_Filled = true;
  }

  std::unique_ptr<hearth::World> m_World;
  std::filesystem::path m_Dir;
  bool m_Filled = false;
};

Level& TheLevel() {
  static Level level;
  return level;
}

enum class Store { Memory, FileSynced, FileLogged };

bool UseStore(Level& level, Store store, std::string& error) {
  if (store == Store::Memory) {
    level.World().SetPreferences(std::make_unique<hearth::MemoryPreferences>());
    return true;
  }
  const bool synced = store == Store::FileSynced;
  auto file = hearth::SqlitePreferences::Open(level.File(synced ? "synced.sqlite3" : "logged.sqlite3"), &error,
                                              synced ? hearth::CommitDurability::Synced
                                                     : hearth::CommitDurability::Logged);
  if (file == nullptr) return false;
  level.World().SetPreferences(std::move(file));
  return true;
}

// The whole operation: the save in one batch, then the release of unused assets.
void BM_FullSave(benchmark::State& state, Store store) {
  Level& level = TheLevel();
  if (!level.Ready()) return state.SkipWithError("the forest level did not load");
  std::string error;
  if (!UseStore(level, store, error)) return state.SkipWithError(error.c_str());
  for (auto _ : state) level.inventory->GetInventoryItem();
}
BENCHMARK_CAPTURE(BM_FullSave, memory, Store::Memory);
BENCHMARK_CAPTURE(BM_FullSave, file_synced, Store::FileSynced)->UseRealTime();
BENCHMARK_CAPTURE(BM_FullSave, file_logged, Store::FileLogged)->UseRealTime();

// The writing alone, into the memory store: what the gathering and encoding cost.
void BM_WriteOnly(benchmark::State& state) {
  Level& level = TheLevel();
  if (!level.Ready()) return state.SkipWithError("the forest level did not load");
  std::string error;
  UseStore(level, Store::Memory, error);
  for (auto _ : state)
    benchmark::DoNotOptimize(WriteLevelSave(*level.inventory, LevelSaveKind::Full, level.World().Prefs()));
}
BENCHMARK(BM_WriteOnly);

}  // namespace
BENCHMARK_MAIN();
