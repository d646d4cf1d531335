// The world save at a large level: the building save and restore of 1,000 placed pieces in 50
// buildings (pieces from the shipped templates under "Building/"; the restore also at 250 and
// 4,000 pieces, which shows whether it grows with the pieces alone), and the stone restore of
// 500 stored identifiers among 2,000 mineable objects. For scale, the same 1,000 pieces made
// one by one from their templates. And a level of homes: 50 buildings of a foundation, walls,
// a door, a lamp and four full storage boxes each, whose door, light and 32 chest places are
// saved and restored with the pieces.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "building/building_holder.h"
#include "hearth/game_object.h"
#include "hearth/log.h"
#include "hearth/preferences.h"
#include "hearth/resources.h"
#include "hearth/scene.h"
#include "hearth/world.h"
#include "inventory/inventory_controller.h"
#include "items/item_database.h"
#include "items/savable_item.h"
#include "persistence/world_save.h"
#include "storage/pref_arrays.h"
#include "world/loot_object.h"
#include "world/mineable_object.h"

namespace {

using namespace Emberwild;

// At 20 pieces each, the default 50 buildings hold 50 * 20 = 1,000 pieces. BM_BuildingRestore
// divides its piece count by kPiecesEach, so a change here changes how many buildings that
// benchmark makes.
constexpr int kBuildings = 50;
constexpr int kPiecesEach = 20;
// Build picks from these with j % 5, so the divisor must match the number of names. With 20 pieces
// a building gets four of each kind.
const char* const kPieces[] = {"Foundation", "Wall", "Floor", "Pillar", "Window"};

// The log is declared before the world, so it is constructed first and destroyed last, and is
// still there while the world is torn down.
struct Level {
  hearth::LogCapture log;
  std::unique_ptr<hearth::World> world = std::make_unique<hearth::World>();
  InventoryController* inventory = nullptr;

  Level() {
    inventory = world->CreateGameObject("InventoryController").AddComponent<InventoryController>();
    inventory->SceneName = "Forest";
  }

  // Pieces stand in rows of four, 3 units apart, and buildings are 10 units apart along x. Piece 7
  // of building 2 is in column 3, row 1, at x = 20 + 9 = 29 and y = 3. The division j / 4 is in
  // whole numbers, which is what makes the rows.
  void Build(int buildings = kBuildings) {
    for (int b = 0; b < buildings; ++b) {
      hearth::GameObject& root = world->CreateGameObject("Building");
      root.AddComponent<Building::BuildingHolder>();
      for (int j = 0; j < kPiecesEach; ++j) {
        const hearth::ObjectTemplate* piece =
            world->GetResources().LoadTemplate(std::string("Building/") + kPieces[j % 5]);
        // A template that does not load leaves a gap: j still advances, so the other pieces keep
        // their places.
        if (piece == nullptr) continue;
        hearth::GameObject* object = world->Instantiate(*piece, &root.GetTransform());
        object->GetTransform().SetLocalPosition({b * 10.0f + (j % 4) * 3.0f, (j / 4) * 3.0f, 0});
      }
    }
  }

  // Looks at root objects only; children go with their root. The roots are held in a local vector
  // because destroying them changes the scene while the loop runs.
  void DestroyAll(std::string_view name) {
    for (const auto& scene : world->LoadedScenes()) {
      const std::vector<hearth::GameObject*> roots = scene->RootObjects();
      for (hearth::GameObject* root : roots)
        if (root->Name() == name) world->DestroyImmediate(root);
    }
  }
};

void BM_BuildingSave(benchmark::State& state) {
  Level level;
  level.Build();
  for (auto _ : state) {
    benchmark::DoNotOptimize(WriteBuildData(*level.inventory, level.world->Prefs()));
    state.PauseTiming();
    // The captured log is emptied off the clock, so messages do not pile up from one pass to the
    // next.
    level.log.Clear();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_BuildingSave)->Unit(benchmark::kMillisecond);

void BM_BuildingRestore(benchmark::State& state) {
  const int pieces = static_cast<int>(state.range(0));
  Level level;
  // Whole buildings only, by integer division: 1,000 pieces give 50 buildings and 4,000 give 200.
  level.Build(pieces / kPiecesEach);
  WriteBuildData(*level.inventory, level.world->Prefs());
  // The originals go once their data is written, so that each timed restore starts from a level
  // without them.
  level.DestroyAll("Building");
  for (auto _ : state) {
    benchmark::DoNotOptimize(RestoreBuildData(*level.inventory, level.world->Prefs()));
    state.PauseTiming();
    // The roots a restore makes are removed under this name, not "Building"; left in place, they
    // would add to the level with every pass.
    level.DestroyAll("Building_bk");
    state.ResumeTiming();
  }
}
BENCHMARK(BM_BuildingRestore)->Arg(250)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

const char* const kHomePieces[] = {"Foundation", "Wall", "Wall", "Door", "Oil Lamp",
                                    "Storage Box", "Storage Box", "Storage Box", "Storage Box"};

// Every place of every chest holds a stack of the database's items in turn.
void BuildHomes(Level& level) {
  auto* database = static_cast<ItemDatabase*>(level.world->GetResources().LoadAsset("ItemDatabase"));
  level.inventory->m_ItemDatabase = database;
  // Without a database the list of names is empty, and the homes are still built but their chests
  // stay unfilled. The names.empty() test below therefore also keeps the null database from being
  // used.
  const std::vector<std::string> names = database != nullptr ? database->GetAllItemNames() : std::vector<std::string>{};
  // Counts on across chests and buildings, so neighbouring places get different items; the
  // remainder by names.size() starts the list again at its end.
  std::size_t next = 0;
  for (int b = 0; b < kBuildings; ++b) {
    hearth::GameObject& root = level.world->CreateGameObject("Building");
    root.AddComponent<Building::BuildingHolder>();
    int j = 0;
    for (const char* name : kHomePieces) {
      const hearth::ObjectTemplate* piece = level.world->GetResources().LoadTemplate(std::string("Building/") + name);
      if (piece == nullptr) continue;
      hearth::GameObject* object = level.world->Instantiate(*piece, &root.GetTransform());
      object->GetTransform().SetLocalPosition({b * 10.0f + (j % 4) * 3.0f, static_cast<float>(j / 4), 0});
      // Reached only for pieces that were made, so here a missing template closes up the layout
      // instead of leaving a gap as in Build.
      ++j;
      auto* chest = object->GetComponentInChildren<LootObject>(true);
      if (chest == nullptr || names.empty()) continue;
      for (const auto& holder : chest->ItemHolders()) {
        const ItemData* data = nullptr;
        if (database->FindItemByName(names[next++ % names.size()], data))
          holder->SetItem(std::make_shared<SavableItem>(*data, data->StackSize()));
      }
    }
  }
}

void BM_HomesSave(benchmark::State& state) {
  Level level;
  BuildHomes(level);
  for (auto _ : state) {
    benchmark::DoNotOptimize(WriteBuildData(*level.inventory, level.world->Prefs()));
    state.PauseTiming();
    level.log.Clear();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_HomesSave)->Unit(benchmark::kMillisecond);

void BM_HomesRestore(benchmark::State& state) {
  Level level;
  BuildHomes(level);
  WriteBuildData(*level.inventory, level.world->Prefs());
  level.DestroyAll("Building");
  for (auto _ : state) {
    benchmark::DoNotOptimize(RestoreBuildData(*level.inventory, level.world->Prefs()));
    state.PauseTiming();
    int filled = 0;
    for (LootObject* chest : hearth::FindObjectsOfType<LootObject>(true))
      for (const auto& holder : chest->ItemHolders()) filled += holder->HasItem() ? 1 : 0;
    // Overwritten on each pass, so the last restore's count is reported. With 32 places in each of
    // 50 homes, a complete restore shows 1,600. The count has to come before the restored
    // buildings are destroyed.
    state.counters["filledPlaces"] = filled;
    level.DestroyAll("Building_bk");
    level.log.Clear();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_HomesRestore)->Unit(benchmark::kMillisecond);

void BM_PiecesFromTemplates(benchmark::State& state) {
  Level level;
  for (auto _ : state) {
    // The creation of the building roots is timed along with the pieces; only the removal is left
    // out.
    level.Build();
    state.PauseTiming();
    level.DestroyAll("Building");
    state.ResumeTiming();
  }
}
BENCHMARK(BM_PiecesFromTemplates)->Unit(benchmark::kMillisecond);

void BM_StoneRestore(benchmark::State& state) {
  Level level;
  std::vector<int> ids;
  // Makes `count` rocks and appends the identifier of every `stride`-th to ids. The first call,
  // 2,000 with stride 4, picks rocks 0, 4, 8 and so on up to 1996, which is 500.
  auto makeRocks = [&](int count, int stride) {
    for (int i = 0; i < count; ++i) {
      hearth::GameObject& rock = level.world->CreateGameObject("Rock");
      rock.AddComponent<MineableObject>();
      if (i % stride == 0) ids.push_back(rock.GetInstanceID());
    }
  };
  makeRocks(2000, 4);
  for (auto _ : state) {
    state.PauseTiming();
    // Stored anew for each pass, since the rocks made after the last one have identifiers of their
    // own. The key starts with the SceneName that Level sets.
    PrefArrays::SetIntArray("ForestdestroyStones", ids, level.world->Prefs());
    level.inventory->destroyStones.clear();
    state.ResumeTiming();
    benchmark::DoNotOptimize(RestoreStoneData(*level.inventory, level.world->Prefs()));
    state.PauseTiming();
    // Destructions still pending are carried out here, untimed, so they do not run into the next
    // pass.
    level.world->FlushDestroyed();
    // makeRocks only appends, so the old identifiers must go first or they would be stored again
    // with the new ones.
    ids.clear();
    makeRocks(500, 1);  // back to 2,000, with 500 new identifiers stored
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StoneRestore)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
