// One frame of the player's vitals: health regeneration through the hub, stamina, and both
// needs draining, with and without the screens that listen; and the vitals' Update alone.

#include <benchmark/benchmark.h>

#include "hearth/game_object.h"
#include "hearth/transform.h"
#include "hearth/type_registry.h"
#include "hearth/ui_image.h"
#include "hearth/ui_rect_transform.h"
#include "hearth/world.h"
#include "hub/player_event_handler.h"
#include "inventory/gui_controller.h"
#include "player/damage_gui.h"
#include "player/player_vitals.h"
#include "player/player_vitals_gui.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

// The player's vitals with their frame step callable from outside.
class BenchPlayerVitals : public Emberwild::PlayerVitals {
  HEARTH_TYPE(BenchPlayerVitals, Emberwild::PlayerVitals)
 public:
  void Frame() { Update(); }
};

HEARTH_REGISTER(BenchPlayerVitals) {}

hearth::Image* AddImage(hearth::World& world, hearth::GameObject& parent) {
  hearth::GameObject& object = world.CreateGameObject("Image");
  object.GetTransform().SetParent(&parent.GetTransform());
  object.AddComponent<hearth::RectTransform>();
  return object.AddComponent<hearth::Image>();
}

void AddScreens(hearth::World& world) {
  hearth::GameObject& canvas = world.CreateGameObject("Canvas");
  canvas.AddComponent<hearth::RectTransform>();
  canvas.AddComponent<Emberwild::GUIController>();
  auto* bars = canvas.AddComponent<Emberwild::PlayerVitalsGUI>();
  bars->m_HealthBar = AddImage(world, canvas);
  bars->m_StaminaBar = AddImage(world, canvas);
  bars->m_ThirstBar = AddImage(world, canvas);
  bars->m_HungerBar = AddImage(world, canvas);
  auto* damage = canvas.AddComponent<Emberwild::DamageGUI>();
  damage->m_BloodScreenFader.m_Image = AddImage(world, canvas);
  damage->m_IndicatorFader.m_Image = AddImage(world, canvas);
}

struct Scene {
  explicit Scene(bool screens) {
    hearth::GameObject& object = world.CreateGameObject("Player");
    hub = object.AddComponent<Emberwild::PlayerEventHandler>();
    vitals = object.AddComponent<BenchPlayerVitals>();
    if (screens) AddScreens(world);
    for (int i = 0; i < 3; ++i) world.Step(kFrame);
  }
  // Below full health past the pause, the needs half full: every part of the step has work.
  void Refill() {
    hub->Health.SetAndDontUpdate(50);
    hub->Thirst.SetAndDontUpdate(50);
    hub->Hunger.SetAndDontUpdate(50);
    hub->Stamina.SetAndDontUpdate(50);
  }

  hearth::World world;
  Emberwild::PlayerEventHandler* hub = nullptr;
  BenchPlayerVitals* vitals = nullptr;
};

// A world step of a scene that holds the player with its vitals (and, with arg 1, the bars
// and the damage screen listening). The values are put back each frame so the work stays the same.
void BM_PlayerVitals_WorldStep(benchmark::State& state) {
  Scene scene(state.range(0) != 0);
  for (auto _ : state) {
    scene.Refill();
    scene.world.Step(kFrame);
  }
  benchmark::DoNotOptimize(scene.hub->Health.Get());
}
BENCHMARK(BM_PlayerVitals_WorldStep)->Arg(0)->Arg(1)->Unit(benchmark::kNanosecond);

// The vitals' Update alone, inside the world's clock of the last step.
void BM_PlayerVitals_Update(benchmark::State& state) {
  Scene scene(state.range(0) != 0);
  for (auto _ : state) {
    scene.Refill();
    scene.vitals->Frame();
  }
  benchmark::DoNotOptimize(scene.hub->Health.Get());
}
BENCHMARK(BM_PlayerVitals_Update)->Arg(0)->Arg(1)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
