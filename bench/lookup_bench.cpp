// Lookups: by type through the per-type index, on an object, and by path. The ranges show whether
// a lookup grows with the number of objects in the world.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "hearth/type_registry.h"
#include "hearth/world.h"

namespace {

#define BENCH_COMPONENT(Name, Base) \
  class Name : public Base {        \
    HEARTH_TYPE(Name, Base)         \
  };                                \
  HEARTH_REGISTER(Name) {}

BENCH_COMPONENT(BenchFiller, hearth::Component)
BENCH_COMPONENT(BenchFirstTarget, hearth::Behaviour)
BENCH_COMPONENT(BenchLastTarget, hearth::Behaviour)
BENCH_COMPONENT(BenchBaseTarget, hearth::Behaviour)
BENCH_COMPONENT(BenchDerivedTarget, BenchBaseTarget)
BENCH_COMPONENT(BenchPartA, hearth::Component)
BENCH_COMPONENT(BenchPartB, hearth::Component)
BENCH_COMPONENT(BenchPartC, hearth::Behaviour)
BENCH_COMPONENT(BenchPartD, hearth::Component)
BENCH_COMPONENT(BenchPartE, hearth::Behaviour)
BENCH_COMPONENT(BenchPartF, hearth::Component)
BENCH_COMPONENT(BenchPartG, hearth::Behaviour)

constexpr int kGroupSize = 100;

enum class Layout {
  Active,        // every object active
  InactiveFirst  // every group but the last inactive
};

// One world at a time: a world makes itself current, and building 100,000 objects per run would
// swamp the figures. Objects sit in groups of a hundred under root objects, as a scene's would.
hearth::World& WorldOf(int objects, Layout layout) {
  static std::unique_ptr<hearth::World> world;
  static int builtObjects = -1;
  static Layout builtLayout = Layout::Active;
  if (world && builtObjects == objects && builtLayout == layout) return *world;
  world.reset();  // before the next one, so that the right world ends up current
  world = std::make_unique<hearth::World>();
  builtObjects = objects;
  builtLayout = layout;

  world->CreateGameObject("First").AddComponent<BenchFirstTarget>();
  const int groups = (objects + kGroupSize - 1) / kGroupSize;
  for (int group = 0; group < groups; ++group) {
    hearth::GameObject& root = world->CreateGameObject("Group " + std::to_string(group));
    for (int i = group * kGroupSize; i < objects && i < (group + 1) * kGroupSize; ++i) {
      hearth::GameObject& object = world->CreateGameObject("Item " + std::to_string(i));
      object.AddComponent<BenchFiller>();
      object.GetTransform().SetParent(&root.GetTransform(), false);
    }
    if (layout == Layout::InactiveFirst && group + 1 < groups) root.SetActive(false);
  }
  world->CreateGameObject("Last").AddComponent<BenchLastTarget>();
  world->CreateGameObject("Derived").AddComponent<BenchDerivedTarget>();
  return *world;
}

void ReportWorld(benchmark::State& state) {
  state.counters["objects"] = static_cast<double>(hearth::World::Current().ObjectCount());
}

template <class T>
struct Of {};

template <class T>
void BM_FindObjectOfType(benchmark::State& state, Of<T>, Layout layout) {
  WorldOf(static_cast<int>(state.range(0)), layout);
  if (hearth::FindObjectOfType<T>() == nullptr) state.SkipWithError("nothing found");
  for (auto _ : state) benchmark::DoNotOptimize(hearth::FindObjectOfType<T>());
  ReportWorld(state);
}

void ObjectCounts(benchmark::internal::Benchmark* bench) { bench->Arg(1000)->Arg(10000)->Arg(100000); }

BENCHMARK_CAPTURE(BM_FindObjectOfType, First, Of<BenchFirstTarget>{}, Layout::Active)->Apply(ObjectCounts);
BENCHMARK_CAPTURE(BM_FindObjectOfType, Last, Of<BenchLastTarget>{}, Layout::Active)->Apply(ObjectCounts);
BENCHMARK_CAPTURE(BM_FindObjectOfType, DerivedOnly, Of<BenchBaseTarget>{}, Layout::Active)->Apply(ObjectCounts);
// A type that nearly every object has; in the second world all but its last hundred are inactive.
BENCHMARK_CAPTURE(BM_FindObjectOfType, Common, Of<BenchFiller>{}, Layout::Active)->Apply(ObjectCounts);
BENCHMARK_CAPTURE(BM_FindObjectOfType, CommonMostlyInactive, Of<BenchFiller>{}, Layout::InactiveFirst)
    ->Apply(ObjectCounts);

template <class T>
void BM_GetComponent(benchmark::State& state) {
  hearth::World world;
  hearth::GameObject& object = world.CreateGameObject("Busy");  // its transform is the first component
  object.AddComponent<BenchPartA>();
  object.AddComponent<BenchPartB>();
  object.AddComponent<BenchPartC>();
  object.AddComponent<BenchPartD>();
  object.AddComponent<BenchPartE>();
  object.AddComponent<BenchPartF>();
  object.AddComponent<BenchPartG>();
  state.counters["components"] = static_cast<double>(object.Components().size());
  for (auto _ : state) benchmark::DoNotOptimize(object.GetComponent<T>());
}
BENCHMARK_TEMPLATE(BM_GetComponent, BenchPartA);
BENCHMARK_TEMPLATE(BM_GetComponent, BenchPartG);
BENCHMARK_TEMPLATE(BM_GetComponent, BenchFiller);  // absent: every component is looked at

void BM_FindByPath(benchmark::State& state, bool lastGroup) {
  const int objects = static_cast<int>(state.range(0));
  hearth::World& world = WorldOf(objects, Layout::Active);
  const int group = lastGroup ? (objects - 1) / kGroupSize : 0;
  const int item = lastGroup ? objects - 1 : 0;
  const std::string path = "/Group " + std::to_string(group) + "/Item " + std::to_string(item);
  if (world.Find(path) == nullptr) state.SkipWithError("nothing found");
  for (auto _ : state) benchmark::DoNotOptimize(world.Find(path));
  ReportWorld(state);
}
BENCHMARK_CAPTURE(BM_FindByPath, FirstGroup, false)->Apply(ObjectCounts);
BENCHMARK_CAPTURE(BM_FindByPath, LastGroup, true)->Apply(ObjectCounts);

// A name without a path searches every object, depth first.
void BM_FindByName(benchmark::State& state) {
  hearth::World& world = WorldOf(static_cast<int>(state.range(0)), Layout::Active);
  if (world.Find("Last") == nullptr) state.SkipWithError("nothing found");
  for (auto _ : state) benchmark::DoNotOptimize(world.Find("Last"));
  ReportWorld(state);
}
BENCHMARK(BM_FindByName)->Apply(ObjectCounts);

}  // namespace

BENCHMARK_MAIN();
