// Arrows in flight over the forest level: one frame with 50 of them looking ahead for a hit
// among the level's colliders (terrain, rocks, stations, the player), against the same frame
// with none. Each volley is loosed from above the level's centre in a ring of directions and
// taken away before the first of them can land, so every timed frame has all 50 flying.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "hearth/game_object.h"
#include "hearth/resources.h"
#include "hearth/world.h"
#include "weapons/shafted_projectile.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
// Loosed 40 units up at 50 units a second, 30 degrees above level: about three seconds aloft.
constexpr int kFramesPerVolley = 120;

class Volley {
 public:
  Volley() : m_World(std::make_unique<hearth::World>()) {
    if (!m_World->LoadSceneNow("forest2")) return;
    m_Arrow = m_World->GetResources().LoadTemplate("Weapons/Arrow");
    for (int i = 0; i < 30; ++i) m_World->Step(kFrame);
  }
  bool Ready() const { return m_Arrow != nullptr; }

  void Loose(int count) {
    for (hearth::GameObject* arrow : m_Flying) m_World->DestroyImmediate(arrow);
    m_Flying.clear();
    for (int i = 0; i < count; ++i) {
      const float yaw = 360.0f * static_cast<float>(i) / static_cast<float>(count);
      const hearth::Quaternion facing = hearth::Quaternion::Euler({-30, yaw, 0});
      hearth::GameObject* made = hearth::Instantiate(*m_Arrow, {0, 40, 0}, facing);
      if (made == nullptr) continue;
      made->GetComponent<Emberwild::ShaftedProjectile>()->Launch(nullptr);
      m_Flying.push_back(made);
    }
  }
  void Step() { m_World->Step(kFrame); }

 private:
  std::unique_ptr<hearth::World> m_World;
  const hearth::ObjectTemplate* m_Arrow = nullptr;
  std::vector<hearth::GameObject*> m_Flying;
};

void Frames(benchmark::State& state, int arrows) {
  Volley volley;
  if (!volley.Ready()) {
    state.SkipWithError("forest2 or the arrow template did not load");
    return;
  }
  volley.Loose(arrows);
  int frame = 0;
  for (auto _ : state) {
    if (++frame == kFramesPerVolley) {
      state.PauseTiming();
      volley.Loose(arrows);
      frame = 0;
      state.ResumeTiming();
    }
    volley.Step();
  }
  state.counters["arrows"] = arrows;
}

void BM_ForestFrameWithFiftyArrowsInFlight(benchmark::State& state) { Frames(state, 50); }
void BM_ForestFrameWithoutArrows(benchmark::State& state) { Frames(state, 0); }

}  // namespace

BENCHMARK(BM_ForestFrameWithFiftyArrowsInFlight)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ForestFrameWithoutArrows)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
