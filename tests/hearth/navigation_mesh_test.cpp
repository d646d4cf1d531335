/*
 * Tests the navigation mesh from its raw input of triangles, boxes and height grids through to
 * path queries, saved files and the per-scene cache. The fixture's tests fill a NavMeshSource,
 * build data from it, install that data with NavMesh::SetData and then query it through static
 * calls. Those calls use the current world's mesh, so a World is alive whenever a mesh is
 * installed or queried. The later tests compare build keys, file bytes and cached files, where
 * equal inputs must give equal results and any changed input must not.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

#include "hearth/log.h"
#include "hearth/navigation.h"
#include "hearth/navigation_geometry.h"
#include "hearth/temp_content.h"
#include "hearth/world.h"
#include "support/cache_home.h"

namespace {

using hearth::NavMesh;
using hearth::NavMeshAreas;
using hearth::NavMeshHit;
using hearth::NavMeshPath;
using hearth::NavMeshPathStatus;
using hearth::NavMeshSource;
using hearth::Vector3;
using hearth_test::AddFloor;

// Each test gets its own world, whose current mesh the queries use.
class NavMeshTest : public ::testing::Test {
 protected:
  // ASSERT returns from this function only: after a failed build SetData is not called, the
  // failure is recorded, and the test body still goes on.
  void Use(const NavMeshSource& source, hearth::NavMeshBuildSettings settings = {}) {
    auto data = hearth_test::BuildMesh(source, settings);
    ASSERT_NE(data, nullptr);
    NavMesh::SetData(data);
  }
  // Uses EXPECT because ASSERT needs a function that returns void. When no path is found the
  // caller still gets the path object, so tests that index its corners check the status or count
  // as well.
  NavMeshPath PathBetween(Vector3 from, Vector3 to, int mask = NavMeshAreas::AllAreas) {
    NavMeshPath path;
    EXPECT_TRUE(NavMesh::CalculatePath(from, to, path, mask));
    return path;
  }
  hearth::World world;
};

TEST_F(NavMeshTest, APathGoesRoundAWallAndNeverThroughIt) {
  Use(hearth_test::WallLevel());
  NavMeshPath path = PathBetween({0, 0, -3}, {0, 0, 7});
  EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
  ASSERT_GE(path.corners.size(), 3u) << "a straight line would cross the wall";
  EXPECT_NEAR(path.corners.front().z, -3, 0.05f);
  EXPECT_NEAR(path.corners.back().z, 7, 0.05f);
  // Round an end at |x| >= 6 plus the agent's radius: at least twice the hypotenuse to it.
  EXPECT_GT(path.Length(), 2 * std::hypot(6.5f, 5.0f) - 0.3f);
  // The wall lies 5 units in z from either end of the path and hypot(6.5, 5) is about 8.2, so the
  // length has to fall between about 16.1 and 17.9. The upper bound catches needless detours.
  EXPECT_LT(path.Length(), 2 * std::hypot(6.5f, 5.0f) + 1.5f);
  for (std::size_t i = 1; i < path.corners.size(); ++i) {
    // Checks points along the segment, not just its corners, since two clear corners can still
    // have the wall between them. On a leg of 8.2 units the points are about 0.16 apart, less than
    // the wall's thickness of 0.5, so a crossing cannot slip between two of them.
    for (float t = 0; t <= 1; t += 0.02f) {
      Vector3 p = path.corners[i - 1] + (path.corners[i] - path.corners[i - 1]) * t;
      // The radius, less what simplifying the mesh outline may cut off round the corners.
      ASSERT_GT(hearth_test::DistanceToWall(p), 0.3f)
          << "segment " << i << " passes the wall at " << p.x << ", " << p.z;
    }
  }
}

TEST_F(NavMeshTest, AClosedWallLeavesOnlyAPartialPathToTheNearestReachablePoint) {
  NavMeshSource source;
  AddFloor(source, -10, -10, 10, 10);
  // The box is given by its half extents, so 10 makes the wall reach both edges of the floor and
  // leaves no end to go round.
  source.AddBox({0, 1, 2}, {10, 1, 0.25f}, hearth::Quaternion::Identity());
  Use(source);
  NavMeshPath path = PathBetween({0, 0, -3}, {0, 0, 7});
  EXPECT_EQ(path.status, NavMeshPathStatus::PathPartial);
  // The wall's near face is at z = 2 - 0.25 = 1.75. Together with the next check this accepts an
  // end point between z = 0.55 and 1.35: held back by the agent's radius, yet as close as the mesh
  // allows.
  EXPECT_LT(path.corners.back().z, 1.75f - 0.4f) << "it stops on the near side, clear of the wall";
  EXPECT_GT(path.corners.back().z, 1.75f - 1.2f);
}

TEST_F(NavMeshTest, SamplePositionFindsTheNearestFloorWithinTheDistanceOnTheAreasAsked) {
  NavMeshSource source;
  AddFloor(source, -10, -10, 0, 10);
  AddFloor(source, 0, -10, 10, 10, 0, 5);  // the east half is area 5
  // Covers x from -7 to -3 and z from -2 to 2 with its top at y = 2, which gives the west half a
  // second floor level for the box case below.
  source.AddBox({-5, 1, 0}, {2, 1, 2}, hearth::Quaternion::Identity());
  Use(source);
  struct Case {
    const char* what;
    Vector3 point;
    float maxDistance;
    int mask;
    bool found;
    Vector3 expected;  // checked when found, to within a voxel
    int area;
  };
  // Each area is one bit of the mask, so clearing bit 5 excludes area 5 and leaves the others
  // allowed.
  const int allButFive = ~(1 << 5);
  // The outer edge of the floor is pulled in by the agent's radius, from x = -10 to -9.5, so a
  // point at x = -12 is 2.5 away and within 3. The border between two areas is not pulled in,
  // which is why the last west-half case expects x = 0 exactly where the areas meet.
  const Case cases[] = {
      {"straight below", {-3, 1.5f, 4}, 2, NavMeshAreas::AllAreas, true, {-3, 0, 4}, 0},
      {"too far above", {-3, 1.5f, 4}, 1, NavMeshAreas::AllAreas, false, {}, 0},
      {"off the edge", {-12, 0, 4.5f}, 3, NavMeshAreas::AllAreas, true, {-9.5f, 0, 4.5f}, 0},
      {"on area five", {5, 0.2f, 0}, 1, NavMeshAreas::AllAreas, true, {5, 0, 0}, 5},
      {"area five left out", {5, 0.2f, 0}, 1, allButFive, false, {}, 0},
      {"area five left out, the west half's edge", {0.5f, 0, 0}, 2, allButFive, true, {0, 0, 0}, 0},
      {"on top of the box", {-5, 2.3f, 0}, 0.5f, NavMeshAreas::AllAreas, true, {-5, 2, 0}, 0},
      {"nothing within a negative distance", {-3, 0, 4}, -1, NavMeshAreas::AllAreas, false, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NavMeshHit hit;
    ASSERT_EQ(NavMesh::SamplePosition(c.point, c.maxDistance, hit, c.mask), c.found);
    EXPECT_EQ(hit.hit, c.found);
    // A miss has no position, distance or area to compare; the return value and the hit flag are
    // all it promises.
    if (!c.found) continue;
    EXPECT_NEAR(hit.position.x, c.expected.x, 0.2f);
    EXPECT_NEAR(hit.position.y, c.expected.y, 0.15f);
    EXPECT_NEAR(hit.position.z, c.expected.z, 0.2f);
    // The distance is measured in three dimensions from the point asked for, height included: the
    // case straight below reports about 1.5 although x and z do not change.
    EXPECT_NEAR(hit.distance, hearth::Distance(c.point, hit.position), 1e-4f);
    EXPECT_LE(hit.distance, c.maxDistance);
    EXPECT_EQ(hit.area, c.area);
  }
}

TEST_F(NavMeshTest, ABoxSunkIntoTheGroundIsSolidWithFloorOnlyOnItsTop) {
  // 4 x 4 boxes from 1 below the ground to 3 above it, straight and turned.
  for (float yaw : {0.0f, 45.0f, 30.0f}) {
    SCOPED_TRACE(yaw);
    // Each yaw gets a world of its own, so no mesh carries over from the turn before.
    hearth::World caseWorld;
    // The floor runs on underneath the box, so its triangles have to be dropped where the box is
    // solid. The farthest inside point is about 1.41 from the box's axis and every side is 2 away
    // from it, which leaves at least 0.58 to the nearest side at any yaw; a search of 0.5
    // therefore cannot reach the ground outside.
    NavMeshSource source;
    AddFloor(source, -10, -10, 10, 10);
    source.AddBox({0, 1, 0}, {2, 2, 2}, hearth::Quaternion::Euler({0, yaw, 0}));
    NavMesh::SetData(hearth_test::BuildMesh(source));
    NavMeshHit hit;
    for (Vector3 inside : {Vector3{0, 0, 0}, Vector3{1, 0, 1}, Vector3{-1, 0.5f, 0.5f}})
      EXPECT_FALSE(NavMesh::SamplePosition(inside, 0.5f, hit)) << inside.x << ", " << inside.z;
    ASSERT_TRUE(NavMesh::SamplePosition({0, 3.2f, 0}, 0.5f, hit));
    EXPECT_NEAR(hit.position.y, 3, 0.15f);
    // Turned by 45 degrees, a corner of the box points along z and reaches 2.83. Adding the
    // agent's radius of 0.5 gives 3.33, so z = 3.5 is on open ground at each of the three yaws.
    EXPECT_TRUE(NavMesh::SamplePosition({0, 0, 3.5f}, 0.5f, hit)) << "the ground around it";
  }
}

TEST_F(NavMeshTest, SlopesStepsAndFacingDecideWhatIsFloor) {
  // From a floor, a step then a ramp 4 units long lead east to a platform; whether the
  // platform is reached depends on the step's height, the ramp's slope and its facing.
  struct Case {
    const char* what;
    float step;
    float slopeDegrees;
    bool upsideDown;
    bool reached;
  };
  const Case cases[] = {
      {"a gentle ramp", 0, 30, false, true},
      {"a ramp steeper than the limit", 0, 55, false, false},
      {"a ramp facing down", 0, 20, true, false},
      {"a step within the climb", 0.3f, 0, false, true},
      {"a step above the climb", 0.6f, 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    hearth::World caseWorld;
    NavMeshSource source;
    AddFloor(source, -5, -3, 0, 3);
    // Centre and half height are both step / 2, so the box stands on y = 0 with its top at the
    // step's height. With a slope of 0 the ramp triangles lie flat on that top.
    if (c.step > 0) source.AddBox({2, c.step / 2, 0}, {2, c.step / 2, 3}, hearth::Quaternion::Identity());
    // Over the ramp's run of 4 units, 30 degrees rises by about 2.31 and 55 degrees by about 5.71.
    // The platform is placed at step + rise, so it meets the ramp's upper edge in every case.
    const float rise = 4 * std::tan(c.slopeDegrees * std::numbers::pi_v<float> / 180);
    const Vector3 a{0, c.step, -3}, b{0, c.step, 3}, d{4, c.step + rise, -3}, e{4, c.step + rise, 3};
    // The order of a triangle's corners decides which way it faces. The order a, b, d matches the
    // up-facing triangles of AddFloor, and swapping two corners turns the same ramp over without
    // moving it.
    if (c.upsideDown) {
      source.AddTriangle(a, d, b);
      source.AddTriangle(d, e, b);
    } else {
      source.AddTriangle(a, b, d);
      source.AddTriangle(d, b, e);
    }
    AddFloor(source, 4, -3, 9, 3, c.step + rise);
    auto data = hearth_test::BuildMesh(source);
    ASSERT_NE(data, nullptr);
    NavMesh::SetData(data);
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath({-4, 0, 0}, {7, c.step + rise, 0}, path));
    // CalculatePath returns true for an unreachable platform too, with a partial path, so the
    // status is what tells the cases apart.
    EXPECT_EQ(path.status == NavMeshPathStatus::PathComplete, c.reached);
  }
}

TEST_F(NavMeshTest, NotWalkableTrianglesAndMaskedAreasBlockTheWay) {
  // A strip across the floor at z in [-1, 1]: not walkable, or of area 3.
  for (int stripArea : {NavMeshAreas::NotWalkable, 3}) {
    SCOPED_TRACE(stripArea);
    hearth::World caseWorld;
    NavMeshSource source;
    // The three floors share their edges at z = -1 and z = 1 and have the same width, so only the
    // area of the middle strip can part the two sides.
    AddFloor(source, -10, -10, 10, -1);
    AddFloor(source, -10, -1, 10, 1, 0, stripArea);
    AddFloor(source, -10, 1, 10, 10);
    NavMesh::SetData(hearth_test::BuildMesh(source));
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath({0, 0, -5}, {0, 0, 5}, path));
    EXPECT_EQ(path.status == NavMeshPathStatus::PathComplete, stripArea == 3);
    // Without area 3 in the mask both kinds of strip must block. The first query, with all areas
    // allowed, is the one that separates them.
    ASSERT_TRUE(NavMesh::CalculatePath({0, 0, -5}, {0, 0, 5}, path, ~(1 << 3)));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathPartial) << "the strip cannot be crossed without its area";
  }
}

TEST_F(NavMeshTest, AFloorOfManyTilesIsOneMeshWithPathsAcrossTileEdges) {
  NavMeshSource source;
  AddFloor(source, 0, 0, 60, 60);
  hearth::NavMeshBuildSettings settings;
  settings.m_TileSize = 32;  // tiles 5.33 units wide
  hearth::NavMeshBuildReport report;
  auto data = hearth::NavMeshData::Build(source, settings, &report);
  ASSERT_NE(data, nullptr);
  // The floor is 60 / 5.33 = 11.25 tiles long, rounded up to 12 a side, and 12 x 12 = 144.
  EXPECT_EQ(report.tiles, 144);
  EXPECT_EQ(data->TileCount(), 144);
  EXPECT_EQ(report.triangles, 2);
  EXPECT_GE(report.polygons, 144);
  NavMesh::SetData(data);
  NavMeshPath path = PathBetween({1, 0, 1}, {59, 0, 59});
  EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
  // The straight diagonal is about 82.02 long. A path that bent at tile edges, or was joined from
  // tile centres, would exceed it by more than the 0.2 allowed.
  EXPECT_NEAR(path.Length(), std::sqrt(2.0f) * 58, 0.2f);
}

TEST_F(NavMeshTest, HeightGridsFollowTheirSamples) {
  NavMeshSource source;
  std::vector<float> heights;
  const int columns = 21, rows = 11;
  for (int row = 0; row < rows; ++row)
    for (int column = 0; column < columns; ++column) heights.push_back(0.2f * column);  // 11 degrees
  // Heights go row by row, with columns along x and rows along z. The 21 x 11 samples span 20 x 10
  // units from the given corner, whose y of 1 is added to each sample.
  source.AddHeightGrid({-10, 1, 0}, {1, 1}, columns, rows, heights);
  Use(source);
  for (float x : {-8.0f, -2.5f, 0.0f, 6.0f}) {
    // At x = 6 this gives 1 + 0.2 * 16 = 4.2. Sampling away from x = 0 on both sides would show a
    // grid that was mirrored or had rows and columns swapped.
    const float height = 1 + 0.2f * (x + 10);
    NavMeshHit hit;
    ASSERT_TRUE(NavMesh::SamplePosition({x, height + 0.1f, 5}, 0.5f, hit)) << x;
    EXPECT_NEAR(hit.position.y, height, 0.15f) << x;
    EXPECT_NEAR(hit.position.x, x, 0.1f) << x;
    EXPECT_FALSE(NavMesh::SamplePosition({x, height + 1, 5}, 0.5f, hit)) << "a metre above is out of reach";
  }
}

TEST(NavMeshBuild, NothingToBuildFromGivesNoMesh) {
  hearth::World world;
  // An empty source yields null, not a mesh without polygons, so callers have one condition to
  // test.
  EXPECT_EQ(hearth::NavMeshData::Build(NavMeshSource{}, {}), nullptr);
  NavMeshHit hit;
  EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, 100, hit)) << "a world without a mesh finds nothing";
  NavMeshPath path;
  EXPECT_FALSE(NavMesh::CalculatePath({0, 0, 0}, {1, 0, 0}, path));
  hearth::LogCapture capture;
  // The wall level builds with default settings, so the null result here comes from the zero agent
  // height alone, and the log has to say so.
  hearth::NavMeshBuildSettings bad;
  bad.m_AgentHeight = 0;
  EXPECT_EQ(hearth::NavMeshData::Build(hearth_test::WallLevel(), bad), nullptr);
  EXPECT_TRUE(capture.Contains(hearth::LogLevel::Error, "unusable build settings"));
}

TEST(NavMeshBuild, TheKeyChangesWithEveryInputAndOnlyWithThem) {
  // The level is built a second time for the comparison below, which shows that the key depends on
  // the content of the source and not on which object holds it.
  const NavMeshSource base = hearth_test::WallLevel();
  const hearth::NavMeshBuildSettings settings;
  const std::uint64_t key = hearth::NavMeshData::Key(base, settings);
  EXPECT_EQ(hearth::NavMeshData::Key(hearth_test::WallLevel(), settings), key);

  // One edge moves by 0.001, far less than a voxel. The key still has to change, as it describes
  // the inputs and not the mesh they lead to.
  NavMeshSource moved;
  AddFloor(moved, -10, -10, 10, 10.001f);
  moved.AddBox({0, 1, 2}, {6, 1, 0.25f}, hearth::Quaternion::Identity());
  NavMeshSource otherArea;
  AddFloor(otherArea, -10, -10, 10, 10, 0, 4);
  otherArea.AddBox({0, 1, 2}, {6, 1, 0.25f}, hearth::Quaternion::Identity());
  EXPECT_NE(hearth::NavMeshData::Key(moved, settings), key);
  EXPECT_NE(hearth::NavMeshData::Key(otherArea, settings), key);

  using Settings = hearth::NavMeshBuildSettings;
  // Each entry changes a single field, so a field left out of the key fails on its own and its
  // index names it. The value written must differ from the default, and a new setting needs an
  // entry of its own here.
  void (*const changes[])(Settings&) = {
      [](Settings& s) { s.m_AgentRadius = 0.6f; }, [](Settings& s) { s.m_AgentHeight = 1.8f; },
      [](Settings& s) { s.m_AgentClimb = 0.5f; },  [](Settings& s) { s.m_AgentSlope = 40; },
      [](Settings& s) { s.m_VoxelSize = 0.2f; },   [](Settings& s) { s.m_VoxelHeight = 0.1f; },
      [](Settings& s) { s.m_TileSize = 64; },      [](Settings& s) { s.m_MinRegionArea = 1; },
  };
  for (std::size_t i = 0; i < std::size(changes); ++i) {
    Settings changed;
    changes[i](changed);
    EXPECT_NE(hearth::NavMeshData::Key(base, changed), key) << "setting " << i;
  }
}

// Opens in binary mode so that no byte is translated on the way in. A file that cannot be opened
// gives an empty vector, so callers first assert that saving succeeded.
std::vector<char> ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(NavMeshBuild, TheSameInputsGiveTheSameMeshOnOneThreadOrMany) {
  hearth_test::TempContent folder;
  NavMeshSource source = hearth_test::WallLevel();
  hearth::NavMeshBuildSettings settings;
  // Small tiles cut the 20 x 20 level into several, which gives eight threads work to share and a
  // chance to finish out of order.
  settings.m_TileSize = 32;
  auto single = hearth::NavMeshData::Build(source, settings, nullptr, 1);
  auto many = hearth::NavMeshData::Build(source, settings, nullptr, 8);
  // Both files are saved under the same key, so any difference in their bytes comes from the mesh
  // itself.
  ASSERT_TRUE(single->Save(folder.Root() + "/one.bin", 7));
  ASSERT_TRUE(many->Save(folder.Root() + "/many.bin", 7));
  EXPECT_EQ(ReadFile(folder.Root() + "/one.bin"), ReadFile(folder.Root() + "/many.bin"));
}

TEST(NavMeshBuild, ASavedMeshLoadsBackOnlyWithItsKeyAndWhole) {
  hearth_test::TempContent folder;
  const std::string file = folder.Root() + "/wall.bin";
  auto built = hearth_test::BuildMesh(hearth_test::WallLevel());
  ASSERT_TRUE(built->Save(file, 42));

  EXPECT_EQ(hearth::NavMeshData::Load(file, 43), nullptr) << "another key";
  EXPECT_EQ(hearth::NavMeshData::Load(folder.Root() + "/missing.bin", 42), nullptr);
  std::vector<char> bytes = ReadFile(file);
  struct Damage {
    const char* what;
    std::size_t keep;  // bytes kept from the start
    std::size_t flip;  // a byte to change, or npos
  };
  // Covers damage to the length, to the tile data and to the first byte. The two cut files leave
  // flip at npos, and the two changed files keep their full length, so a size check alone cannot
  // reject them.
  const Damage damages[] = {{"truncated", bytes.size() - 10, std::string::npos},
                            {"header only", 20, std::string::npos},
                            {"a tile byte changed", bytes.size(), bytes.size() - 100},
                            {"the magic changed", bytes.size(), 0}};
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.what);
    std::vector<char> damaged(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(d.keep));
    // XOR with a value other than zero is certain to change the byte, whatever it held.
    if (d.flip != std::string::npos) damaged[d.flip] ^= 0x5a;
    // The stream is a temporary that is destroyed at the end of this statement, so the file is
    // flushed and closed before Load opens it.
    std::ofstream(folder.Root() + "/damaged.bin", std::ios::binary | std::ios::trunc)
        .write(damaged.data(), static_cast<std::streamsize>(damaged.size()));
    EXPECT_EQ(hearth::NavMeshData::Load(folder.Root() + "/damaged.bin", 42), nullptr);
  }

  // The undamaged file still loads with its own key, which shows that the refusals above were
  // caused by the damage.
  auto loaded = hearth::NavMeshData::Load(file, 42);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->TileCount(), built->TileCount());
  EXPECT_EQ(loaded->PolygonCount(), built->PolygonCount());
  EXPECT_EQ(loaded->Settings().m_AgentRadius, built->Settings().m_AgentRadius);
  hearth::World world;
  NavMeshPath fromBuilt, fromLoaded;
  NavMesh::SetData(built);
  ASSERT_TRUE(NavMesh::CalculatePath({0, 0, -3}, {0, 0, 7}, fromBuilt));
  NavMesh::SetData(loaded);
  ASSERT_TRUE(NavMesh::CalculatePath({0, 0, -3}, {0, 0, 7}, fromLoaded));
  ASSERT_EQ(fromLoaded.corners.size(), fromBuilt.corners.size());
  // Corners are compared exactly, without a tolerance: saving and loading must not alter the mesh
  // in any way that a query can show.
  for (std::size_t i = 0; i < fromBuilt.corners.size(); ++i) {
    EXPECT_EQ(fromLoaded.corners[i], fromBuilt.corners[i]);
  }
}

using emberwild_test::CacheHome;

TEST(NavMeshCache, StoringAScenesMeshReplacesItsOlderFilesAndNoOtherScenes) {
  CacheHome home;
  EXPECT_EQ(hearth::NavMeshCache::Directory(), home.NavMeshFolder().string());
  // The key is written as 16 hexadecimal digits padded with zeros, so 0xab ends up as
  // 00000000000000ab.
  EXPECT_EQ(hearth::NavMeshCache::FilePath("forest2", 0xab), (home.NavMeshFolder() / "forest2-00000000000000ab.bin").string());
  auto data = hearth_test::BuildMesh(hearth_test::WallLevel());
  ASSERT_TRUE(hearth::NavMeshCache::Store("forest2", 1, *data));
  ASSERT_TRUE(hearth::NavMeshCache::Store("forest2-old", 1, *data));
  ASSERT_TRUE(hearth::NavMeshCache::Store("snow", 1, *data));
  EXPECT_NE(hearth::NavMeshCache::Load("forest2", 1), nullptr);
  EXPECT_EQ(hearth::NavMeshCache::Load("forest2", 2), nullptr);

  // Storing under key 2 has to remove the file of key 1. The files of forest2-old also begin with
  // "forest2-", so matching that prefix alone would delete them too.
  ASSERT_TRUE(hearth::NavMeshCache::Store("forest2", 2, *data));
  EXPECT_FALSE(std::filesystem::exists(hearth::NavMeshCache::FilePath("forest2", 1)));
  EXPECT_NE(hearth::NavMeshCache::Load("forest2", 2), nullptr);
  EXPECT_NE(hearth::NavMeshCache::Load("snow", 1), nullptr);
  EXPECT_NE(hearth::NavMeshCache::Load("forest2-old", 1), nullptr) << "a scene whose name starts alike is its own";
}

TEST(NavMeshCache, SceneNamesCannotLeaveTheFolder) {
  CacheHome home;
  for (const char* name : {"../up", "a/b", "..", ""}) {
    // Only the path is computed and nothing is written. Separators, dots and an empty name must
    // all come out as a single file name directly in the folder.
    std::filesystem::path file = hearth::NavMeshCache::FilePath(name, 1);
    EXPECT_EQ(file.parent_path(), home.NavMeshFolder()) << name;
  }
}

}  // namespace
