// Resuming many waiting routines: the per-frame cost of the routine phase.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "hearth/type_registry.h"
#include "hearth/world.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr double kWait = 0.1;  // six frames of 1/60 s

// Lets a benchmark tell a frame that resumed something from one that did not.
std::uint64_t g_Resumes = 0;

class BenchRoutineHost : public hearth::Behaviour {
  HEARTH_TYPE(BenchRoutineHost, hearth::Behaviour)
 public:
  int m_Resumes = 0;

  hearth::Routine C_EveryFrame() {
    for (;;) {
      ++m_Resumes;
      ++g_Resumes;
      co_await hearth::NextFrame();
    }
  }

  hearth::Routine C_Every(double seconds) {
    for (;;) {
      co_await hearth::WaitSeconds(seconds);
      ++m_Resumes;
      ++g_Resumes;
    }
  }
};

HEARTH_REGISTER(BenchRoutineHost) { fields.Add("m_Resumes", &BenchRoutineHost::m_Resumes); }

// `routines` spread evenly over `hosts` behaviours, none started yet.
std::vector<BenchRoutineHost*> MakeHosts(hearth::World& world, int hosts) {
  std::vector<BenchRoutineHost*> made;
  for (int i = 0; i < hosts; ++i)
    made.push_back(world.CreateGameObject("Host " + std::to_string(i)).AddComponent<BenchRoutineHost>());
  world.Step(kFrame);  // runs Start
  return made;
}

void ReportPerRoutine(benchmark::State& state, int routines) {
  state.counters["routines"] = routines;
  state.counters["per_routine"] =
      benchmark::Counter(routines, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Every routine resumes every frame. Few hosts isolate the routine phase; one host per routine adds
// the update pass of that many behaviours.
void BM_NextFrame_AllResume(benchmark::State& state) {
  const int routines = static_cast<int>(state.range(0));
  const int hosts = static_cast<int>(state.range(1));
  hearth::World world;
  std::vector<BenchRoutineHost*> made = MakeHosts(world, hosts);
  for (int i = 0; i < routines; ++i) {
    BenchRoutineHost& host = *made[static_cast<std::size_t>(i % hosts)];
    host.StartRoutine(host.C_EveryFrame());
  }
  world.Step(kFrame);
  for (auto _ : state) world.Step(kFrame);
  ReportPerRoutine(state, routines);
}
BENCHMARK(BM_NextFrame_AllResume)->Args({10000, 100})->Args({10000, 10000})->Unit(benchmark::kMicrosecond);

// Routines started in `spreadFrames` consecutive frames, so that 1/spreadFrames of them fall due per frame.
void StartWaiting(hearth::World& world, std::vector<BenchRoutineHost*>& hosts, int routines, int spreadFrames) {
  for (int frame = 0; frame < spreadFrames; ++frame) {
    for (int i = frame; i < routines; i += spreadFrames) {
      BenchRoutineHost& host = *hosts[static_cast<std::size_t>(i) % hosts.size()];
      host.StartRoutine(host.C_Every(kWait));
    }
    world.Step(kFrame);
  }
}

// One frame in which no routine is due: the cost of looking at the waiting ones.
void BM_WaitSeconds_FrameNoneDue(benchmark::State& state) {
  const int routines = static_cast<int>(state.range(0));
  hearth::World world;
  std::vector<BenchRoutineHost*> hosts = MakeHosts(world, 100);
  StartWaiting(world, hosts, routines, 1);
  for (auto _ : state) {
    // Due frames run untimed; the first frame that resumes nothing is the one measured.
    for (;;) {
      const std::uint64_t before = g_Resumes;
      const auto begin = std::chrono::steady_clock::now();
      world.Step(kFrame);
      const auto end = std::chrono::steady_clock::now();
      if (g_Resumes != before) continue;
      state.SetIterationTime(std::chrono::duration<double>(end - begin).count());
      break;
    }
  }
  ReportPerRoutine(state, routines);
}
BENCHMARK(BM_WaitSeconds_FrameNoneDue)->Arg(10000)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The frame in which every routine falls due at once.
void BM_WaitSeconds_FrameAllDue(benchmark::State& state) {
  const int routines = static_cast<int>(state.range(0));
  hearth::World world;
  std::vector<BenchRoutineHost*> hosts = MakeHosts(world, 100);
  StartWaiting(world, hosts, routines, 1);
  for (auto _ : state) {
    for (;;) {
      const std::uint64_t before = g_Resumes;
      const auto begin = std::chrono::steady_clock::now();
      world.Step(kFrame);
      const auto end = std::chrono::steady_clock::now();
      if (g_Resumes == before) continue;
      state.SetIterationTime(std::chrono::duration<double>(end - begin).count());
      break;
    }
  }
  ReportPerRoutine(state, routines);
}
BENCHMARK(BM_WaitSeconds_FrameAllDue)->Arg(10000)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Every frame timed: the average over the wait's cycle. Lockstep: all fall due in one frame of six;
// spread: a sixth of them each frame.
void BM_WaitSeconds_Amortised(benchmark::State& state) {
  const int routines = static_cast<int>(state.range(0));
  const int spreadFrames = static_cast<int>(state.range(1));
  hearth::World world;
  std::vector<BenchRoutineHost*> hosts = MakeHosts(world, 100);
  StartWaiting(world, hosts, routines, spreadFrames);
  const std::uint64_t before = g_Resumes;
  for (auto _ : state) world.Step(kFrame);
  state.counters["resumes_per_frame"] =
      static_cast<double>(g_Resumes - before) / static_cast<double>(state.iterations());
  ReportPerRoutine(state, routines);
}
BENCHMARK(BM_WaitSeconds_Amortised)
    ->ArgNames({"routines", "spread"})
    ->Args({10000, 1})
    ->Args({10000, 6})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
