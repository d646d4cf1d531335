// Physics queries in a forest-sized level: 10,000 static colliders (trunks, rocks, crates)
// over 500 by 500 units on a terrain, with the view rays and sphere overlaps the game asks for.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "hearth/collider.h"
#include "hearth/physics.h"
#include "hearth/physics_world.h"
#include "hearth/rigidbody.h"
#include "hearth/terrain.h"
#include "hearth/world.h"

namespace {

using hearth::Vector3;

// Times ray casts, sphere overlaps, a query after a move and whole physics steps, all in one
// generated level. Forest builds that level on first use and hands the same one to each benchmark,
// so whatever a benchmark adds to it must be removed before it returns. Each random choice comes
// from a Sequence with its own seed, which keeps level, rays and crates the same from run to run
// and independent of one another.
constexpr float kSide = 500;
constexpr int kQueries = 1000;

/// A fixed sequence of numbers in 0..1, the same on every run.
class Sequence {
 public:
  explicit Sequence(std::uint32_t seed) : m_State(seed) {}
  float Next() {
    // Unsigned arithmetic wraps at 2^32, which this generator relies on. The lowest 8 bits are
    // dropped, as they are the least random ones, and the 24 left fit a float exactly, so the
    // result is below 1. Seed 1 first gives 3967065 / 16777216, about 0.236, which Between(-250,
    // 250) turns into about -131.8.
    m_State = m_State * 1664525u + 1013904223u;
    return static_cast<float>(m_State >> 8) / static_cast<float>(1u << 24);
  }
  float Between(float low, float high) { return low + (high - low) * Next(); }

 private:
  std::uint32_t m_State;
};

/// The level: a terrain and `colliders` static colliders standing on it.
struct Level {
  explicit Level(int colliders) {
    hearth::GameObject& ground = world.CreateGameObject("Terrain");
    // Moves the terrain's corner so that its middle lies at the origin, matching the range from
    // -250 to 250 in which the colliders are placed.
    ground.GetTransform().SetPosition({-kSide / 2, 0, -kSide / 2});
    terrain = ground.AddComponent<hearth::Terrain>();
    hearth::TerrainData data;
    data.m_HeightmapResolution = 129;
    data.m_Size = {kSide, 30, kSide};
    data.m_Noise.m_Enabled = true;
    data.m_Noise.m_Seed = 4;
    data.m_Noise.m_Scale = 90;
    data.m_Noise.m_BaseHeight = 0.1f;
    data.m_Noise.m_Amplitude = 0.1f;
    // The data has to be set before the loop below, which samples the terrain's height for each
    // collider.
    terrain->SetTerrainData(data);
    ground.AddComponent<hearth::TerrainCollider>();
    Sequence random(1);
    for (int i = 0; i < colliders; ++i) {
      Vector3 at(random.Between(-kSide / 2, kSide / 2), 0, random.Between(-kSide / 2, kSide / 2));
      at.y = terrain->SampleHeight(at);
      hearth::GameObject& object = world.CreateGameObject("Static");
      // The kinds take turns, so 10,000 colliders make 3,334 trunks, 3,333 rocks and 3,333 crates.
      switch (i % 3) {
        case 0: {  // a trunk
          // Half of the trunk's height of 6, so that its lower end meets the ground.
          object.GetTransform().SetPosition(at + Vector3(0, 3, 0));
          auto* trunk = object.AddComponent<hearth::CapsuleCollider>();
          trunk->SetRadius(random.Between(0.2f, 0.5f));
          trunk->SetHeight(6);
          break;
        }
        case 1: {  // a rock
          // Centred on the ground, so a rock is about half buried.
          object.GetTransform().SetPosition(at);
          object.AddComponent<hearth::SphereCollider>()->SetRadius(random.Between(0.3f, 1.5f));
          break;
        }
        default: {  // a crate or a wall
          // The lift is fixed while the height varies from 0.5 to 2, so a crate's base lies
          // between 0.25 above and 0.5 below the ground at its centre.
          object.GetTransform().SetPosition(at + Vector3(0, 0.5f, 0));
          object.GetTransform().SetEulerAngles({0, random.Between(0, 360), 0});
          object.AddComponent<hearth::BoxCollider>()->SetSize(
              {random.Between(0.5f, 3), random.Between(0.5f, 2), random.Between(0.5f, 3)});
          break;
        }
      }
    }
    // Brings the physics side up to date with the placed objects here, so that the first timed
    // query doesn't pay for it.
    hearth::Physics::SyncTransforms();
  }

  /// View rays from eye height at random places, looking a little down or up.
  std::vector<hearth::Ray> ViewRays(std::uint32_t seed) const {
    Sequence random(seed);
    std::vector<hearth::Ray> rays;
    for (int i = 0; i < kQueries; ++i) {
      // Stays 50 units inside the level's edges, so the rays start among the colliders.
      Vector3 at(random.Between(-200, 200), 0, random.Between(-200, 200));
      at.y = terrain->SampleHeight(at) + 1.6f;
      float yaw = random.Between(0, 360);
      float pitch = random.Between(-30, 30);
      rays.emplace_back(at, hearth::Quaternion::Euler({pitch, yaw, 0}) * Vector3::Forward());
    }
    return rays;
  }

  hearth::World world;
  hearth::Terrain* terrain = nullptr;
};

Level& Forest() {
  static auto level = std::make_unique<Level>(10000);
  return *level;
}

// The rate flag gives queries per second and the invert flag turns that into seconds per query: a
// pass of 500 microseconds over 1,000 queries shows as 0.5 microseconds.
void ReportPerQuery(benchmark::State& state) {
  state.counters["per_query"] =
      benchmark::Counter(kQueries, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

/// The interaction ray: 1,000 casts of 1.5 units, past triggers.
void BM_ViewRays_Interaction(benchmark::State& state) {
  Level& level = Forest();
  std::vector<hearth::Ray> rays = level.ViewRays(2);
  int hits = 0;
  for (auto _ : state) {
    for (const hearth::Ray& ray : rays) {
      hearth::RaycastHit hit;
      hits += hearth::Physics::Raycast(ray, hit, 1.5f, hearth::Physics::kDefaultRaycastLayers,
                                       hearth::QueryTriggerInteraction::Ignore);
    }
  }
  benchmark::DoNotOptimize(hits);
  // Hits per ray over all passes. With 250 hits in each pass of 1,000 it is 0.25, however many
  // passes were run.
  state.counters["hit_share"] = static_cast<double>(hits) / (static_cast<double>(state.iterations()) * kQueries);
  ReportPerQuery(state);
}
BENCHMARK(BM_ViewRays_Interaction)->Unit(benchmark::kMicrosecond);

/// A gun's ray: 1,000 casts of 150 units.
void BM_ViewRays_Gun(benchmark::State& state) {
  Level& level = Forest();
  std::vector<hearth::Ray> rays = level.ViewRays(3);
  int hits = 0;
  for (auto _ : state) {
    for (const hearth::Ray& ray : rays) {
      hearth::RaycastHit hit;
      hits += hearth::Physics::Raycast(ray, hit, 150);
    }
  }
  benchmark::DoNotOptimize(hits);
  state.counters["hit_share"] = static_cast<double>(hits) / (static_cast<double>(state.iterations()) * kQueries);
  ReportPerQuery(state);
}
BENCHMARK(BM_ViewRays_Gun)->Unit(benchmark::kMicrosecond);

/// A creature's search sphere: 1,000 overlaps of radius 3.
void BM_SphereOverlaps(benchmark::State& state) {
  Level& level = Forest();
  // Only the origins of these rays are used. They are 1.6 above the ground, so a sphere of radius
  // 3 also reaches below it.
  std::vector<hearth::Ray> places = level.ViewRays(4);
  std::size_t found = 0;
  for (auto _ : state) {
    for (const hearth::Ray& place : places) found += hearth::Physics::OverlapSphere(place.origin, 3).size();
  }
  benchmark::DoNotOptimize(found);
  state.counters["found_each"] = static_cast<double>(found) / (static_cast<double>(state.iterations()) * kQueries);
  ReportPerQuery(state);
}
BENCHMARK(BM_SphereOverlaps)->Unit(benchmark::kMicrosecond);

/// The first query after something moved: every collider's transform is looked at once.
void BM_QueryAfterAMove(benchmark::State& state) {
  Level& level = Forest();
  hearth::GameObject& mover = level.world.CreateGameObject("Mover");
  mover.AddComponent<hearth::SphereCollider>();
  float x = 0;
  for (auto _ : state) {
    // The position must differ in every iteration, or there would be no move for the query to take
    // in.
    mover.GetTransform().SetPosition({x += 0.01f, 10, 0});
    benchmark::DoNotOptimize(hearth::Physics::Raycast(Vector3(0, 20, 0), Vector3(0, -1, 0)));
  }
  // The level is shared, and the library may call this function several times to settle the
  // iteration count. A mover left behind would add a collider for every later query.
  level.world.DestroyImmediate(&mover);
}
BENCHMARK(BM_QueryAfterAMove)->Unit(benchmark::kMicrosecond);

/// One physics step of 100 falling and resting crates among the static colliders.
void BM_StepWithBodies(benchmark::State& state) {
  Level& level = Forest();
  std::vector<hearth::GameObject*> crates;
  Sequence random(5);
  for (int i = 0; i < 100; ++i) {
    Vector3 at(random.Between(-50, 50), 0, random.Between(-50, 50));
    // Crates start 1 to 10 units above the ground, so they land at different times.
    at.y = level.terrain->SampleHeight(at) + random.Between(1, 10);
    hearth::GameObject& crate = level.world.CreateGameObject("Crate");
    crate.GetTransform().SetPosition(at);
    crate.AddComponent<hearth::BoxCollider>()->SetSize({0.5f, 0.5f, 0.5f});
    crate.AddComponent<hearth::Rigidbody>();
    crates.push_back(&crate);
  }
  // The crates aren't lifted again between steps, so a longer run averages in more steps with
  // crates at rest. The sleeping counter tells how many had settled by the end.
  for (auto _ : state) level.world.Physics().Step(0.02f);
  state.counters["sleeping"] = level.world.Physics().Stats().sleeping;
  for (hearth::GameObject* crate : crates) level.world.DestroyImmediate(crate);
}
BENCHMARK(BM_StepWithBodies)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
