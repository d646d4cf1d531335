// One frame step of the time of day: the clock, fog, ambient, both lights, the sky, the
// clock text and the effect object, with curves and gradients keyed like the level scenes'.

#include <benchmark/benchmark.h>

#include "atmosphere/time_of_day.h"
#include "hearth/world.h"

namespace {

using hearth::AnimationCurve;
using hearth::Color;
using hearth::Gradient;

// Dawn, noon, dusk and night keys, as many as a level's curves have.
void GiveDayCurves(Emberwild::TimeOfDay& clock) {
  clock.m_SunIntensity =
      AnimationCurve{{0, 0}, {0.22f, 0}, {0.3f, 0.5f}, {0.5f, 1.2f}, {0.7f, 0.5f}, {0.78f, 0}, {1, 0}};
  clock.m_SunShadow = AnimationCurve{{0, 0}, {0.25f, 0.4f}, {0.5f, 0.9f}, {0.75f, 0.4f}, {1, 0}};
  clock.m_MoonIntensity = AnimationCurve{{0, 0.35f}, {0.2f, 0.3f}, {0.27f, 0}, {0.73f, 0}, {0.8f, 0.3f}, {1, 0.35f}};
  clock.m_FogIntensity = AnimationCurve{{0, 0.03f}, {0.25f, 0.02f}, {0.5f, 0.006f}, {0.75f, 0.02f}, {1, 0.03f}};
  clock.m_SkyboxBlend = AnimationCurve{{0, 1}, {0.22f, 1}, {0.3f, 0}, {0.7f, 0}, {0.78f, 1}, {1, 1}};
  const std::vector<hearth::GradientColorKey> day = {{0, Color(0.1f, 0.12f, 0.25f)},
                                                     {0.25f, Color(1, 0.55f, 0.3f)},
                                                     {0.5f, Color(1, 0.97f, 0.9f)},
                                                     {0.75f, Color(1, 0.45f, 0.25f)},
                                                     {1, Color(0.1f, 0.12f, 0.25f)}};
  clock.m_SunColor = Gradient(day, {});
  clock.m_FogColor = Gradient(day, {});
  clock.m_MoonColor = Gradient({{0, Color(0.55f, 0.62f, 0.9f)}, {1, Color(0.55f, 0.62f, 0.9f)}}, {});
}

void BM_TimeOfDayFrameStep(benchmark::State& state) {
  hearth::World world;
  auto* sun = world.CreateGameObject("Sun").AddComponent<hearth::Light>();
  auto* moon = world.CreateGameObject("Moon").AddComponent<hearth::Light>();
  auto* label = world.CreateGameObject("Clock").AddComponent<hearth::Text>();
  hearth::GameObject& effect = world.CreateGameObject("eff");
  hearth::GameObject& object = world.CreateGameObject("Time Of Day");
  object.SetActive(false);
  auto* clock = object.AddComponent<Emberwild::TimeOfDay>();
  clock->m_Sun = sun;
  clock->m_Moon = moon;
  clock->TimeText = label;
  clock->eff = &effect;
  clock->m_DayDuration = 60;  // a whole day every 3600 steps, so every branch is taken
  GiveDayCurves(*clock);
  object.SetActive(true);

  for (auto _ : state) {
    clock->Step(1.0f / 60);
    benchmark::DoNotOptimize(sun->m_Intensity);
  }
}
BENCHMARK(BM_TimeOfDayFrameStep);

}  // namespace

BENCHMARK_MAIN();
