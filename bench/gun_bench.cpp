// Automatic fire in the forest level: the Assault Rifle held on the furnace for a second (8
// shots at 450 a minute, each ray cast 150 units among the level's colliders, each leaving a
// tracer and a spent case that fly and fall with the physics), against the same second of the
// level with the gun held and not fired. One ray alone is measured too, into the level and into
// the open sky.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "hearth/camera.h"
#include "hearth/transform.h"
#include "hearth/world.h"
#include "hub/game_controller.h"
#include "hub/player_event_handler.h"
#include "items/item_database.h"
#include "items/savable_item.h"
#include "player/player_movement.h"
#include "weapons/fp_hitscan.h"
#include "weapons/fp_manager.h"

namespace {

using namespace Emberwild;

constexpr double kFrame = 1.0 / 60.0;

class Forest {
 public:
  Forest() : m_World(std::make_unique<hearth::World>()) {
    if (!m_World->LoadSceneNow("forest2")) return;
    player = GameController::LocalPlayer();
    ItemDatabase* database = GameController::ItemDatabase();
    const ItemData* rifle = nullptr;
    if (player == nullptr || database == nullptr || !database->FindItemByName("Assault Rifle", rifle)) return;
    Frames(2);
    player->GetComponent<PlayerMovement>()->Teleport({0, 1, 0}, 0);
    m_Item = std::make_shared<SavableItem>(*rifle, 1);
    player->ChangeEquippedItem.Try(m_Item, true);
    Frames(60);
    Aim({4, 1.2f, 6});
    Frames(2);
    auto* manager = player->GetComponentInChildren<FPManager>(true);
    gun = manager != nullptr ? dynamic_cast<FPHitscan*>(manager->EquippedWeapon()) : nullptr;
    camera = GameController::WorldCamera();
  }
  bool Ready() const { return gun != nullptr && camera != nullptr && gun->IsEnabled; }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) m_World->Step(kFrame);
  }
  void Aim(hearth::Vector3 point) {
    auto* movement = player->GetComponent<PlayerMovement>();
    const hearth::Camera* view = GameController::WorldCamera();
    if (movement == nullptr || view == nullptr) return;
    hearth::Vector2 look;
    if (movement->LookInputToward(view->GetTransform().Position(), point, look)) player->LookInput.Set(look);
  }
  // A fresh gun, so the benchmark never wears it out.
  void Repair() {
    if (ItemProperty::Value* durability = m_Item->GetPropertyValue("Durability"))
      durability->SetValue(ItemProperty::Type::Float, ItemProperty::Float(200, 200));
  }

  PlayerEventHandler* player = nullptr;
  FPHitscan* gun = nullptr;
  hearth::Camera* camera = nullptr;

 private:
  std::unique_ptr<hearth::World> m_World;
  std::shared_ptr<SavableItem> m_Item;
};

// range(0): 1 fires all through the second, 0 only holds the gun.
void BM_FullAutoSecond(benchmark::State& state) {
  Forest forest;
  if (!forest.Ready()) {
    state.SkipWithError("the forest did not load with the assault rifle drawn");
    return;
  }
  const bool fire = state.range(0) != 0;
  const std::int64_t before = forest.gun->ShotsFired();
  for (auto _ : state) {
    forest.Repair();
    for (int frame = 0; frame < 60; ++frame) {
      if (fire) forest.gun->TryAttackContinuously(forest.camera);
      forest.Frames(1);
    }
  }
  state.counters["shots_per_second"] =
      benchmark::Counter(static_cast<double>(forest.gun->ShotsFired() - before), benchmark::Counter::kAvgIterations);
  state.counters["hit"] = forest.gun->LastRay().hit ? 1 : 0;
}
BENCHMARK(BM_FullAutoSecond)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// One ray alone, without its tracer and case; range(0): 1 on the furnace, 0 into the sky.
void BM_GunRay(benchmark::State& state) {
  Forest forest;
  if (!forest.Ready()) {
    state.SkipWithError("the forest did not load with the assault rifle drawn");
    return;
  }
  if (state.range(0) == 0) {
    forest.Aim({0, 60, 5});
    forest.Frames(2);
  }
  forest.gun->m_Tracer = {};
  forest.gun->m_ShellPrefab = {};
  for (auto _ : state) forest.gun->DoHitscan(forest.camera);
  state.counters["hit"] = forest.gun->LastRay().hit ? 1 : 0;
}
BENCHMARK(BM_GunRay)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
