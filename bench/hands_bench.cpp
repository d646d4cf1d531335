// One frame of the player's hands in the forest level: the view ray on the furnace, the
// hotbar and the held-object manager with the hatchet drawn and swaying. The other
// features of the level (creatures' and stations' updates, vitals, input, terrain snapping)
// are switched off; the physics, the cameras and the screen's widgets stay, since the hands
// use them. The baseline is the same frame with the hands switched off too.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "hearth/camera.h"
#include "hearth/canvas_group.h"
#include "hearth/character_controller.h"
#include "hearth/collider.h"
#include "hearth/component.h"
#include "hearth/rigidbody.h"
#include "hearth/ui_canvas.h"
#include "hearth/ui_event_system.h"
#include "hearth/ui_graphic.h"
#include "hearth/ui_rect_transform.h"
#include "hearth/world.h"
#include "hub/game_controller.h"
#include "hub/player_event_handler.h"
#include "inventory/hotbar.h"
#include "inventory/inventory_controller.h"
#include "inventory/item_container.h"
#include "inventory/slot.h"
#include "player/player_movement.h"
#include "player/raycast_manager.h"
#include "weapons/fp_manager.h"
#include "weapons/fp_motion.h"
#include "weapons/fp_object.h"

namespace {

using namespace Emberwild;

constexpr double kFrame = 1.0 / 60.0;

// What the hands stand on: the physics the ray is cast into, the cameras, the hub, and the
// widgets of the hotbar and its slots.
bool IsGround(const hearth::TypeInfo& type) {
  for (const hearth::TypeInfo* kept :
       {&hearth::Collider::StaticType(), &hearth::Rigidbody::StaticType(), &hearth::CharacterController::StaticType(),
        &hearth::Camera::StaticType(), &hearth::RectTransform::StaticType(), &hearth::Graphic::StaticType(),
        &hearth::Canvas::StaticType(), &hearth::CanvasGroup::StaticType(), &hearth::EventSystem::StaticType(),
        &PlayerEventHandler::StaticType(), &GameController::StaticType(), &InventoryController::StaticType(),
        &ItemContainer::StaticType(), &Slot::StaticType()})
    if (type.IsA(*kept)) return true;
  return false;
}

bool IsHands(const hearth::Behaviour& behaviour) {
  const hearth::TypeInfo& type = behaviour.Type();
  return type.IsA(RaycastManager::StaticType()) || type.IsA(Hotbar::StaticType()) ||
         type.IsA(FPManager::StaticType()) || type.IsA(FPObject::StaticType()) || type.IsA(FPMotion::StaticType());
}

class Forest {
 public:
  Forest() : m_World(std::make_unique<hearth::World>()) {
    if (!m_World->LoadSceneNow("forest2")) return;
    player = GameController::LocalPlayer();
    if (player == nullptr) return;
    Frames(2);
    // In front of the furnace, the view on it, the first slot (the hatchet) drawn.
    player->GetComponent<PlayerMovement>()->Teleport({4, 1.1f, 4.6f}, 0);
    Frames(12);
    Aim({4, 1.6f, 6});
    Frames(60);
    manager = player->GetComponentInChildren<FPManager>(true);
    hotbar = hearth::FindObjectOfType<Hotbar>(true);
  }
  bool Ready() const {
    return manager != nullptr && hotbar != nullptr && manager->EquippedObject() != nullptr &&
           player->RaycastData.Get() != nullptr;
  }
  // Leaves on only the hands (or, for the baseline, nothing of the game at all).
  void Keep(bool hands) {
    for (hearth::Behaviour* behaviour : hearth::FindObjectsOfType<hearth::Behaviour>(true))
      behaviour->SetEnabled(IsGround(behaviour->Type()) || (hands && IsHands(*behaviour)));
  }
  void Frame() { m_World->Step(kFrame); }
  // Turns the view through `point` as the player's look input would.
  void Aim(hearth::Vector3 point) {
    auto* movement = player->GetComponent<PlayerMovement>();
    const hearth::Camera* camera = GameController::WorldCamera();
    if (movement == nullptr || camera == nullptr) return;
    hearth::Vector2 look;
    if (movement->LookInputToward(camera->GetTransform().Position(), point, look)) player->LookInput.Set(look);
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) Frame();
  }

  PlayerEventHandler* player = nullptr;
  FPManager* manager = nullptr;
  Hotbar* hotbar = nullptr;

 private:
  std::unique_ptr<hearth::World> m_World;
};

// range(0): the wheel per frame in tenths; 0 holds the hatchet, 1 changes slot every third
// frame (the threshold is 0.3), so holstering and drawing run all the time.
void BM_HandsFrame(benchmark::State& state) {
  Forest forest;
  if (!forest.Ready()) {
    state.SkipWithError("the forest did not load with the hatchet drawn and the furnace in view");
    return;
  }
  forest.Keep(true);
  const float wheel = static_cast<float>(state.range(0)) / 10;
  for (auto _ : state) {
    forest.player->ScrollValue.Set(wheel);
    forest.Frame();
  }
  state.counters["looking_at_something"] = forest.player->RaycastData.Get() != nullptr ? 1 : 0;
  state.counters["slot"] = forest.hotbar->SelectedIndex();
}
BENCHMARK(BM_HandsFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The same frame with the hands off too: what the engine's step costs by itself.
void BM_HandsFrameBaseline(benchmark::State& state) {
  Forest forest;
  if (!forest.Ready()) {
    state.SkipWithError("the forest did not load");
    return;
  }
  forest.Keep(false);
  for (auto _ : state) forest.Frame();
}
BENCHMARK(BM_HandsFrameBaseline)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
