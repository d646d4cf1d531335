// Navigation: one crowd step of 100 agents, and the mesh build of a forest-sized level.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "hearth/game_object.h"
#include "hearth/nav_agent.h"
#include "hearth/navigation.h"
#include "hearth/random.h"
#include "hearth/transform.h"
#include "hearth/world.h"

namespace {

// Builds an artificial forest from a height formula and randomly placed boxes, then times what is
// done with its navigation mesh: building it, loading it from a file, stepping agents on it and
// searching one path. Forest supplies the geometry for all of these, and its fixed seed keeps the
// figures comparable between runs. The crowd and path benchmarks install their mesh through
// NavMesh::SetData before they sample any position on it.
constexpr double kFrame = 1.0 / 60.0;

struct Span {
  float min, max;
};

// A forest: rolling ground sampled every metre, tree trunks and rocks standing on it.
float GroundHeight(float x, float z) {
  // The two waves add up to at most 6 + 1.5, so the ground stays between -7.5 and 7.5. The
  // sampling heights used further down rely on this.
  return 6 * std::sin(x * 0.021f) * std::cos(z * 0.017f) + 1.5f * std::sin(x * 0.11f + z * 0.07f);
}

hearth::NavMeshSource Forest(int size, int trees, int rocks) {
  hearth::NavMeshSource source;
  // A side of 500 one-metre cells has 501 grid points, so the grid holds 501 * 501 = 251,001
  // heights. They are stored row by row, with the row as z and the column as x.
  const int samples = size + 1;
  std::vector<float> heights;
  heights.reserve(static_cast<std::size_t>(samples) * samples);
  for (int row = 0; row < samples; ++row)
    for (int column = 0; column < samples; ++column)
      heights.push_back(GroundHeight(static_cast<float>(column), static_cast<float>(row)));
  source.AddHeightGrid({0, 0, 0}, {1, 1}, samples, samples, heights);
  hearth::Rng random(7);
  // All draws come from one random stream, so adding or reordering one moves every object placed
  // after it.
  auto place = [&](Span range, float halfWidth, float halfHeight, float yaw) {
    const float x = random.Range(range.min, range.max), z = random.Range(range.min, range.max);
    // The box's centre is raised by its half height less 0.2, which sinks its base 0.2 m below the
    // ground at that point. On a slope this narrows the gap under the downhill side.
    source.AddBox({x, GroundHeight(x, z) + halfHeight - 0.2f, z}, {halfWidth, halfHeight, halfWidth},
                  hearth::Quaternion::Euler({0, yaw, 0}));
  };
  // Keeps the centres 2 m away from the edges of the ground.
  const Span inside{2, static_cast<float>(size) - 2};
  for (int i = 0; i < trees; ++i) place(inside, 0.3f, 4, random.Range(0.0f, 90.0f));
  for (int i = 0; i < rocks; ++i) place(inside, random.Range(1.0f, 2.5f), 1, random.Range(0.0f, 90.0f));
  return source;
}

void BM_NavMeshBuild_Forest(benchmark::State& state) {
  const int size = static_cast<int>(state.range(0));
  const int threads = static_cast<int>(state.range(1));
  // Density of a wooded level: one tree per 100 square metres, a rock per 2,500.
  const hearth::NavMeshSource source = Forest(size, size * size / 100, size * size / 2500);
  hearth::NavMeshBuildReport report;
  for (auto _ : state) {
    auto data = hearth::NavMeshData::Build(source, {}, &report, threads);
    benchmark::DoNotOptimize(data);
  }
  state.counters["triangles"] = report.triangles;
  state.counters["tiles"] = report.tiles;
  state.counters["polygons"] = report.polygons;
}
// Wall-clock time is used because the benchmark's CPU time covers only the calling thread and
// would miss work done on others. Two iterations keep the long builds affordable.
BENCHMARK(BM_NavMeshBuild_Forest)
    ->Args({500, 0})
    ->Args({500, 1})
    ->Args({1000, 0})
    ->ArgNames({"metres", "threads"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->UseRealTime();

// What the cache saves: reading a built forest back from its file.
void BM_NavMeshLoad_Forest(benchmark::State& state) {
  const hearth::NavMeshSource source = Forest(500, 2500, 100);
  auto data = hearth::NavMeshData::Build(source, {});
  const std::string file = (std::filesystem::temp_directory_path() / "emberwild-bench-forest.bin").string();
  // The key is made from the same source and settings as the mesh. Save and Load get the same key,
  // so the timed loads ask for exactly what was stored.
  const std::uint64_t key = hearth::NavMeshData::Key(source, {});
  data->Save(file, key);
  for (auto _ : state) benchmark::DoNotOptimize(hearth::NavMeshData::Load(file, key));
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(file));
  std::filesystem::remove(file);
}
BENCHMARK(BM_NavMeshLoad_Forest)->Unit(benchmark::kMillisecond)->UseRealTime();

// One frame of 100 agents walking across a 100 m wood to random points, all in the crowd.
void BM_CrowdStep_100Agents(benchmark::State& state) {
  const auto avoidance = static_cast<hearth::ObstacleAvoidanceType>(state.range(0));
  hearth::World world;
  hearth::NavMesh::SetData(hearth::NavMeshData::Build(Forest(100, 100, 4), {}));
  hearth::Rng random(11);
  std::vector<hearth::NavMeshAgent*> agents;
  auto somewhere = [&] {
    hearth::NavMeshHit hit;
    // Draws again until a point is found. Height 10 is above the highest possible ground, and the
    // lowest, -7.5, is 17.5 below it, less than the 20 given.
    while (!hearth::NavMesh::SamplePosition({random.Range(5.0f, 95.0f), 10, random.Range(5.0f, 95.0f)}, 20, hit)) {
    }
    return hit.position;
  };
  for (int i = 0; i < 100; ++i) {
    hearth::GameObject& object = world.CreateGameObject("Agent");
    // Start in a 20 x 20 m square, so neighbours steer round each other.
    hearth::NavMeshHit hit;
    // Ten rows of ten, 2 m apart: agent 37 starts near x = 40 + 2 * 7 = 54 and z = 40 + 2 * 3 =
    // 46.
    hearth::NavMesh::SamplePosition(
        {40.0f + 2 * static_cast<float>(i % 10), 10, 40.0f + 2 * static_cast<float>(i / 10)}, 20, hit);
    object.GetTransform().SetPosition(hit.position);
    auto* agent = object.AddComponent<hearth::NavMeshAgent>();
    agent->m_ObstacleAvoidanceType = avoidance;
    agent->SetDestination(somewhere());
    agents.push_back(agent);
  }
  // Three untimed frames keep the cost of starting up out of the figure.
  for (int i = 0; i < 3; ++i) world.Step(kFrame);
  int frames = 0;
  for (auto _ : state) {
    world.Step(kFrame);
    // Agents are looked at only every 120 frames, two simulated seconds, as pausing the timer has
    // a cost of its own. Those with less than 1 m to go get a new target, so the crowd keeps
    // walking through a long run.
    if (++frames % 120 != 0) continue;
    state.PauseTiming();
    for (hearth::NavMeshAgent* agent : agents)
      if (agent->RemainingDistance() < 1) agent->SetDestination(somewhere());
    state.ResumeTiming();
  }
  state.counters["agents"] = static_cast<double>(agents.size());
}
BENCHMARK(BM_CrowdStep_100Agents)
    ->Arg(static_cast<int>(hearth::ObstacleAvoidanceType::HighQualityObstacleAvoidance))
    ->Arg(static_cast<int>(hearth::ObstacleAvoidanceType::LowQualityObstacleAvoidance))
    ->Arg(static_cast<int>(hearth::ObstacleAvoidanceType::NoObstacleAvoidance))
    ->ArgName("avoidance")
    ->Unit(benchmark::kMicrosecond);

// Searching the path of one agent across the 500 m forest.
void BM_PathAcrossForest(benchmark::State& state) {
  hearth::World world;
  hearth::NavMesh::SetData(hearth::NavMeshData::Build(Forest(500, 2500, 100), {}));
  hearth::NavMeshHit from, to;
  hearth::NavMesh::SamplePosition({20, 10, 20}, 20, from);
  // The two points lie about 256 m apart in a straight line (200 along x, 160 along z), a
  // yardstick for the length counter.
  hearth::NavMesh::SamplePosition({220, 10, 180}, 20, to);
  hearth::NavMeshPath path;
  for (auto _ : state) benchmark::DoNotOptimize(hearth::NavMesh::CalculatePath(from.position, to.position, path));
  state.counters["corners"] = static_cast<double>(path.corners.size());
  state.counters["length"] = path.Length();
}
BENCHMARK(BM_PathAcrossForest)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
