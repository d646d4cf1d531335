// One frame of a scene full of trivial behaviours: what the frame loop itself costs per behaviour.

#include <benchmark/benchmark.h>

#include <string>

#include "hearth/type_registry.h"
#include "hearth/world.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

class BenchTicker : public hearth::Behaviour {
  HEARTH_TYPE(BenchTicker, hearth::Behaviour)
 public:
  int m_Ticks = 0;
  float m_Sum = 0;

 protected:
  void Update() override {
    ++m_Ticks;
    m_Sum += GetTransform().LocalPosition().x;
  }
};

HEARTH_REGISTER(BenchTicker) {
  fields.Add("m_Ticks", &BenchTicker::m_Ticks);
  fields.Add("m_Sum", &BenchTicker::m_Sum);
}

hearth::GameObject& AddTickers(hearth::GameObject& object, int count) {
  for (int i = 0; i < count; ++i) object.AddComponent<BenchTicker>();
  return object;
}

// Start has run and the fixed-step accumulator is in its steady cycle.
void Settle(hearth::World& world) {
  for (int i = 0; i < 3; ++i) world.Step(kFrame);
}

void ReportPerBehaviour(benchmark::State& state, int behaviours) {
  state.counters["behaviours"] = behaviours;
  state.counters["per_behaviour"] =
      benchmark::Counter(behaviours, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Every behaviour on its own root object.
void BM_Frame_FlatScene(benchmark::State& state) {
  const int behaviours = static_cast<int>(state.range(0));
  hearth::World world;
  for (int i = 0; i < behaviours; ++i) {
    hearth::GameObject& object = AddTickers(world.CreateGameObject("Ticker " + std::to_string(i)), 1);
    object.GetTransform().SetLocalPosition({static_cast<float>(i), 0, 0});
  }
  Settle(world);
  for (auto _ : state) world.Step(kFrame);
  ReportPerBehaviour(state, behaviours);
}
BENCHMARK(BM_Frame_FlatScene)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// 1,000 objects in trees of ten (a root, three children, two grandchildren each), ten behaviours per object.
void BM_Frame_Hierarchy(benchmark::State& state) {
  const int objects = static_cast<int>(state.range(0));
  const int perObject = static_cast<int>(state.range(1));
  hearth::World world;
  int made = 0;
  auto add = [&](hearth::Transform* parent) -> hearth::Transform& {
    hearth::GameObject& object = AddTickers(world.CreateGameObject("Node " + std::to_string(made++)), perObject);
    if (parent != nullptr) object.GetTransform().SetParent(parent, false);
    return object.GetTransform();
  };
  while (made + 10 <= objects) {
    hearth::Transform& root = add(nullptr);
    for (int child = 0; child < 3; ++child) {
      hearth::Transform& middle = add(&root);
      for (int leaf = 0; leaf < 2; ++leaf) add(&middle);
    }
  }
  Settle(world);
  for (auto _ : state) world.Step(kFrame);
  ReportPerBehaviour(state, made * perObject);
}
BENCHMARK(BM_Frame_Hierarchy)->Args({1000, 10})->Unit(benchmark::kMicrosecond);

// What a frame costs with nothing in it.
void BM_Frame_EmptyWorld(benchmark::State& state) {
  hearth::World world;
  Settle(world);
  for (auto _ : state) world.Step(kFrame);
}
BENCHMARK(BM_Frame_EmptyWorld)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
