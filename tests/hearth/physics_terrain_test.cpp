/*
 * Checks a heightmap terrain from three sides: its stored heights and trees, the collider built on
 * them, and scenes that declare one in JSON. The fixture tests make a terrain in code and compare
 * what it reports with what raycasts and overlap queries meet. The content tests write a small
 * project to a temporary folder, load its scene into a World and read back either the terrain or
 * the first load error. Fixed seeds keep the points and the noise the same.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "hearth/log.h"
#include "hearth/physics_fixture.h"
#include "hearth/temp_content.h"

using hearth::Physics;
using hearth::Ray;
using hearth::RaycastHit;
using hearth::Terrain;
using hearth::TerrainData;
using hearth::TreeInstance;
using hearth::Vector3;
using hearth_test::PhysicsTest;

namespace {

// Width 64 and length 48 differ, so code that mixes up x and z gives wrong answers here instead of
// passing by symmetry.
TerrainData Hills(int seed, int resolution = 33) {
  TerrainData data;
  data.m_HeightmapResolution = resolution;
  data.m_Size = {64, 20, 48};
  data.m_Noise.m_Enabled = true;
  data.m_Noise.m_Seed = seed;
  data.m_Noise.m_Scale = 20;
  return data;
}

/// A fixed sequence of numbers in 0..1, so the points below are the same on every run.
float Next(std::uint32_t& state) {
  state = state * 1664525u + 1013904223u;
  // Dropping the low 8 bits leaves 24, which a float holds exactly, so the result stays below 1.
  // Rounding all 32 bits to a float could give 1 itself.
  return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
}

TEST_F(PhysicsTest, SampledHeightIsWhereADownwardRayMeetsTheTerrain) {
  Terrain& terrain = MakeTerrain({-10, 2, -5}, Hills(3));
  std::uint32_t state = 7;
  for (int i = 0; i < 300; ++i) {
    Vector3 point(-10 + 64 * Next(state), 0, -5 + 48 * Next(state));
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray({point.x, 100, point.z}, {0, -1, 0}), hit)) << i;
    // SampleHeight takes a world position but answers relative to the terrain's base, so the 2 of
    // its origin is added before comparing with the hit.
    ASSERT_NEAR(hit.point.y, 2 + terrain.SampleHeight(point), 2e-3f) << point.x << ", " << point.z;
    EXPECT_GT(hit.normal.y, 0);
  }
  // Outside, the nearest edge.
  EXPECT_FLOAT_EQ(terrain.SampleHeight({-50, 0, -50}), terrain.GetHeight(0, 0));
  EXPECT_FLOAT_EQ(terrain.SampleHeight({500, 0, 500}), terrain.GetHeight(32, 32));
}

TEST_F(PhysicsTest, HeightsRoundTripAndTheColliderFollowsThem) {
  TerrainData flat;
  flat.m_HeightmapResolution = 3;
  flat.m_Size = {10, 10, 10};
  Terrain& terrain = MakeTerrain({0, 0, 0}, flat);
  // Heights are fractions of m_Size.y, stored row by row with x running fastest. Index 4 is (1, 1)
  // and gives 0.4 * 10 = 4; index 2 is (2, 0) and gives 0.2 * 10 = 2.
  std::vector<float> heights = {0, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 2.0f};
  ASSERT_TRUE(terrain.SetHeights(heights));
  heights.back() = 1;  // clamped
  EXPECT_EQ(terrain.GetHeights(), heights);
  EXPECT_FLOAT_EQ(terrain.GetHeight(1, 1), 4);
  EXPECT_FLOAT_EQ(terrain.GetHeight(2, 0), 2);
  RaycastHit hit;
  // Samples stand 10 / (3 - 1) = 5 apart, so this ray falls exactly on the middle one. No step
  // runs after SetHeights, so the collider must already answer with the new heights.
  ASSERT_TRUE(Physics::Raycast(Ray({5, 50, 5}, {0, -1, 0}), hit));
  EXPECT_NEAR(hit.point.y, 4, 1e-3f);
  EXPECT_FALSE(terrain.SetHeights({0, 1}));
  EXPECT_EQ(terrain.GetHeights(), heights);
}

TEST_F(PhysicsTest, OverlapsMeetTheTerrainSurfaceWhereverItIsNearest) {
  // A ramp at 45 degrees: the ground is at y = x over 0 <= x <= 10.
  TerrainData ramp;
  ramp.m_HeightmapResolution = 3;
  ramp.m_Size = {10, 10, 10};
  MakeTerrain({0, 0, 0}, ramp).SetHeights({0, 0.5f, 1, 0, 0.5f, 1, 0, 0.5f, 1});
  struct Case {
    float y;
    float radius;
    bool touches;  // the distance to the ramp from (5, y, 5) is |y - 5| / sqrt(2)
  };
  // For y = 8 the ground is 3 below but only 3 / 1.414 = 2.12 away along the slope's normal,
  // within 2.5; for y = 9 it is 2.83 away. From beneath, y = 3 is 1.41 away, between the radii 1.0
  // and 1.5.
  const std::vector<Case> spheres = {
      {7, 2.5f, true},                     // straight down reaches the ground
      {8, 2.5f, true},                     // straight down does not, but the slope is nearer
      {9, 2.5f, false}, {3, 1.0f, false},  // under the ground, not reaching it
      {3, 1.5f, true},
  };
  for (const Case& c : spheres) {
    SCOPED_TRACE(testing::Message() << c.y << " " << c.radius);
    EXPECT_EQ(Physics::CheckSphere({5, c.y, 5}, c.radius), c.touches);
  }
  // Here radius is the half extent h. The corner reaches the ramp once 7 - h <= 5 + h, that is
  // from h = 1, so 1.2 touches and 0.8 does not.
  const std::vector<Case> boxes = {{7, 1.2f, true}, {7, 0.8f, false}};  // the lowest corner is at (5 + h, 7 - h)
  for (const Case& c : boxes) {
    SCOPED_TRACE(c.radius);
    EXPECT_EQ(Physics::CheckBox({5, c.y, 5}, {c.radius, c.radius, c.radius}), c.touches);
  }
}

TEST_F(PhysicsTest, TreeListRoundTripsAndHidesByScale) {
  Terrain& terrain = MakeTerrain({10, 0, 20}, Hills(1));
  std::vector<TreeInstance> trees(3);
  for (int i = 0; i < 3; ++i) {
    TreeInstance& tree = trees[static_cast<std::size_t>(i)];
    tree.m_Position = {0.25f * static_cast<float>(i), 0.5f, 0.5f};
    tree.m_WidthScale = 1 + 0.1f * static_cast<float>(i);
    tree.m_HeightScale = 2;
    tree.m_Rotation = 30.0f * static_cast<float>(i);
    tree.m_Color = {0.5f, 0.6f, 0.7f, 1};
    tree.m_LightmapColor = {0.1f, 0.2f, 0.3f, 1};
    tree.m_PrototypeIndex = i % 2;
  }
  terrain.SetTreeInstances(trees);
  EXPECT_EQ(terrain.TreeInstances(), trees);
  EXPECT_EQ(terrain.TreeInstanceCount(), 3);

  TreeInstance felled = terrain.GetTreeInstance(1);
  // Zero scales hide a tree without removing it, so the other trees keep their indexes.
  felled.m_WidthScale = felled.m_HeightScale = 0;
  ASSERT_TRUE(terrain.SetTreeInstance(1, felled));
  EXPECT_EQ(terrain.GetTreeInstance(1), felled);
  EXPECT_EQ(terrain.GetTreeInstance(0), trees[0]);
  // Index 3 is one past the end and -1 lies before the start: writing is refused, and reading
  // yields a default tree.
  EXPECT_FALSE(terrain.SetTreeInstance(3, felled));
  EXPECT_EQ(terrain.GetTreeInstance(-1), TreeInstance{});

  terrain.SetTreeInstances(trees);  // put back, as the tree manager does at quit
  EXPECT_EQ(terrain.TreeInstances(), trees);
  // Tree positions are fractions of the terrain's size, added to its origin: tree 2 has 0.25 * 2 =
  // 0.5, giving x = 10 + 32 = 42 and z = 20 + 24 = 44.
  Vector3 place = terrain.TreeWorldPosition(trees[2]);
  EXPECT_FLOAT_EQ(place.x, 10 + 0.5f * 64);
  EXPECT_FLOAT_EQ(place.z, 20 + 0.5f * 48);
}

TEST_F(PhysicsTest, NoiseIsSeededAndFlattenedAroundItsPatch) {
  TerrainData data = Hills(5, 65);
  auto same = hearth::GenerateHeights(data.m_Noise, 65, data.m_Size);
  EXPECT_EQ(same, hearth::GenerateHeights(data.m_Noise, 65, data.m_Size));
  data.m_Noise.m_Seed = 6;
  EXPECT_NE(same, hearth::GenerateHeights(data.m_Noise, 65, data.m_Size));
  float low = 1, high = 0;
  for (float h : same) low = std::min(low, h), high = std::max(high, h);
  EXPECT_GE(low, 0);
  EXPECT_LE(high, 1);
  EXPECT_GT(high - low, 0.2f);

  data.m_Noise.m_FlatCenter = {32, 24};
  data.m_Noise.m_FlatRadius = 8;
  data.m_Noise.m_FlatHeight = 0.25f;
  Terrain& terrain = MakeTerrain({0, 0, 0}, data);
  // The points lie 0, 6, 6.3 and 7.2 from the centre, inside the radius of 8, where the ground
  // must be at 0.25 * 20 = 5.
  for (Vector3 point : {Vector3(32, 0, 24), Vector3(38, 0, 24), Vector3(30, 0, 18), Vector3(26, 0, 28)})
    EXPECT_NEAR(terrain.SampleHeight(point), 5, 1e-4f) << point.x << ", " << point.z;
}

// ---------------------------------------------------------------- content

struct TerrainContent : hearth_test::TempContent {
  // The terrain's JSON becomes component 0 of object 0, which is why the expected error paths
  // start with /objects/0/components/0. The pine template gives a tree prototype something to
  // refer to.
  explicit TerrainContent(const std::string& terrain) {
    Write("build.json", R"({"scenes": ["level"]})");
    Write("templates/Trees/Pine.json", R"({"name": "Pine"})");
    Write("scenes/level.json", R"({"name": "level", "objects": [{"name": "Terrain", "components": [)" + terrain +
                                   R"(, {"type": "TerrainCollider"}]}]})");
  }
};

TEST(PhysicsContent, TerrainReadsItsHeightsAndTrees) {
  TerrainContent content(R"({"type": "Terrain", "m_TerrainData": {"m_HeightmapResolution": 2, "m_Size": [4, 10, 4],
      "m_Heights": [0, 0.5, 0.5, 1], "m_TreePrototypes": [{"m_Prefab": "Trees/Pine"}],
      "m_TreeInstances": [{"m_Position": [0.5, 0, 0.5], "m_HeightScale": 1.5, "m_Rotation": 90,
                           "m_Color": [1, 0.9, 0.8], "m_PrototypeIndex": 0}]}})");
  hearth::World world{hearth::WorldOptions{.contentRoot = content.Root()}};
  ASSERT_TRUE(world.LoadSceneNow("level"));
  Terrain* terrain = Terrain::ActiveTerrain();
  ASSERT_NE(terrain, nullptr);
  EXPECT_EQ(terrain->GetHeights(), (std::vector<float>{0, 0.5f, 0.5f, 1}));
  ASSERT_EQ(terrain->TreeInstanceCount(), 1);
  EXPECT_FLOAT_EQ(terrain->GetTreeInstance(0).m_HeightScale, 1.5f);
  EXPECT_FLOAT_EQ(terrain->GetTreeInstance(0).m_Rotation, 90);
  ASSERT_EQ(terrain->TreePrototypes().size(), 1u);
  EXPECT_EQ(terrain->TreePrototypes()[0].m_Prefab->Name(), "Pine");
  EXPECT_EQ(world.Physics().Stats().terrains, 1);
}

TEST(PhysicsContent, TerrainWhosePartsDisagreeDoesNotLoad) {
  struct Case {
    const char* data;
    const char* error;
  };
  // Each entry breaks one rule and leaves the other fields out, so the first error reported is the
  // one expected.
  const std::vector<Case> cases = {
      {R"({"m_HeightmapResolution": 3, "m_Heights": [0, 0, 0, 0]})",
       "/objects/0/components/0/m_TerrainData/m_Heights: expected 9 heights (resolution squared), got 4"},
      {R"({"m_HeightmapResolution": 1})",
       "/objects/0/components/0/m_TerrainData/m_HeightmapResolution: expected a resolution from 2 to 4097"},
      {R"({"m_Size": [0, 10, 10]})",
       "/objects/0/components/0/m_TerrainData/m_Size: expected a width and length above 0 and a height of at least 0"},
      {R"({"m_TreeInstances": [{"m_PrototypeIndex": 0}]})",
       "/objects/0/components/0/m_TerrainData/m_TreeInstances/0/m_PrototypeIndex: no tree prototype 0 (there are 0)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data);
    TerrainContent content(std::string(R"({"type": "Terrain", "m_TerrainData": )") + c.data + "}");
    hearth::LogCapture log;
    hearth::World world{hearth::WorldOptions{.contentRoot = content.Root()}};
    EXPECT_FALSE(world.LoadSceneNow("level"));
    ASSERT_FALSE(world.LastContentErrors().empty());
    std::string error = world.LastContentErrors().front().ToString();
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}

}  // namespace
