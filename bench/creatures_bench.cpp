// Creatures in the forest level: a frame with N cannibals chasing the player (brain, senses,
// planner, crowd and the rest of the level), and one with creatures frozen beyond 100 units.
// The level without added creatures is the baseline; the difference is what they cost.

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "ai/ai_brain.h"
#include "hearth/game_object.h"
#include "hearth/navigation.h"
#include "hearth/random.h"
#include "hearth/resources.h"
#include "hearth/transform.h"
#include "hearth/world.h"
#include "hub/game_controller.h"
#include "hub/player_event_handler.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

/// Puts `count` cannibals on the mesh in a ring of `near`..`far` units around the player.
void Surround(hearth::World& world, int count, float near, float far) {
  const hearth::ObjectTemplate* cannibal = world.GetResources().LoadTemplate("Creatures/Cannibal");
  const hearth::Vector3 centre = Emberwild::GameController::LocalPlayer()->GetTransform().Position();
  hearth::Rng random(11);
  for (int i = 0; i < count; ++i) {
    const float angle = random.Range(0.0f, 6.2831853f);
    const float radius = random.Range(near, far);
    hearth::Vector3 point = centre + hearth::Vector3{std::cos(angle), 0, std::sin(angle)} * radius;
    hearth::NavMeshHit hit;
    if (hearth::NavMesh::SamplePosition(point, 20, hit)) point = hit.position;
    // Facing the player, so each one sees it at its first search.
    const float yaw = std::atan2(centre.x - point.x, centre.z - point.z) * 57.29578f;
    hearth::Instantiate(*cannibal, point, hearth::Quaternion::Euler({0, yaw, 0}));
  }
}

void Enter(hearth::World& world) {
  world.LoadSceneNow("forest2");
  world.Step(kFrame);
}

void BM_Creatures_Chasing(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  hearth::World world;
  Enter(world);
  Surround(world, count, 6, 15);
  // They have seen the player, planned, run to it and are striking.
  for (int i = 0; i < 180; ++i) world.Step(kFrame);
  int chasing = 0;
  for (hearth::Component* found : world.FindObjectsOfType(Emberwild::AI::AIBrain::StaticType())) {
    const auto& brain = *static_cast<Emberwild::AI::AIBrain*>(found);
    chasing += brain.CurrentGoal() != nullptr ? 1 : 0;
  }
  for (auto _ : state) world.Step(kFrame);
  state.counters["creatures"] = count;
  state.counters["with_goal"] = chasing;
}
BENCHMARK(BM_Creatures_Chasing)
    ->Arg(0)->Arg(25)->Arg(50)->Arg(100)->Arg(200)->Arg(400)
    ->ArgName("creatures")
    ->Unit(benchmark::kMillisecond);

void BM_Creatures_Frozen(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  hearth::World world;
  Enter(world);
  Surround(world, count, 110, 160);
  for (int i = 0; i < 60; ++i) world.Step(kFrame);
  for (auto _ : state) world.Step(kFrame);
  state.counters["creatures"] = count;
}
BENCHMARK(BM_Creatures_Frozen)->Arg(0)->Arg(1000)->ArgName("creatures")->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
