/*
 * Checks how a NavMeshSurface gathers geometry from a scene, builds its mesh at load, makes it the
 * current one, and reads it back from the cache when nothing has changed. Two component types made
 * for these tests are registered with their JSON fields and with readers that turn them into boxes
 * or height grids, so scenes need no real colliders. The readers are in place before main starts,
 * ahead of any scene load. Each test then compares the surface's own data and report with the
 * answers of the static NavMesh queries.
 */
#include "hearth/navigation_surface.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "hearth/game_object.h"
#include "hearth/log.h"
#include "hearth/nav_agent.h"
#include "hearth/navigation.h"
#include "hearth/temp_content.h"
#include "hearth/transform.h"
#include "hearth/world.h"
#include "support/cache_home.h"

namespace hearth_test {

// Geometry of the tests' own: a box of m_Size at its object, and a flat grid of m_Cells
// square cells of one unit (two triangles each) with its corner at its object.
class NavTestSlab : public hearth::Component {
  HEARTH_TYPE(NavTestSlab, hearth::Component)
 public:
  hearth::Vector3 m_Size = hearth::Vector3::One();
};
// Makes m_Size readable from scene files; without an entry in the JSON it stays at one unit a
// side.
HEARTH_REGISTER(NavTestSlab) { fields.Add("m_Size", &NavTestSlab::m_Size); }

class NavTestGrid : public hearth::Component {
  HEARTH_TYPE(NavTestGrid, hearth::Component)
 public:
  int m_Cells = 4;
};
HEARTH_REGISTER(NavTestGrid) { fields.Add("m_Cells", &NavTestGrid::m_Cells); }

namespace {
// Runs the lambda during static initialization. The variable exists only to trigger it and is not
// read again, hence maybe_unused.
[[maybe_unused]] const bool g_Readers = [] {
  hearth::NavMeshSource::RegisterGeometry(
      NavTestSlab::StaticType(), [](const hearth::Component& component, int area, hearth::NavMeshSource& source) {
        const auto& slab = static_cast<const NavTestSlab&>(component);
        // m_Size holds full edge lengths while AddBox takes half extents: the floor's [20, 0.2,
        // 20] becomes [10, 0.1, 10], and at y = -0.1 its top lies at y = 0.
        source.AddBox(slab.GetTransform().Position(), slab.m_Size * 0.5f, slab.GetTransform().Rotation(), area);
      });
  hearth::NavMeshSource::RegisterGeometry(
      NavTestGrid::StaticType(), [](const hearth::Component& component, int area, hearth::NavMeshSource& source) {
        const auto& grid = static_cast<const NavTestGrid&>(component);
        // A row of n cells has n + 1 corners, so the default of 4 cells needs 5 x 5 = 25 heights.
        const int samples = grid.m_Cells + 1;
        const std::vector<float> heights(static_cast<std::size_t>(samples) * samples, 0.0f);
        source.AddHeightGrid(grid.GetTransform().Position(), {1, 1}, samples, samples, heights, area);
      });
  return true;
}();
}  // namespace

}  // namespace hearth_test

namespace {

using hearth::NavMesh;
using hearth::NavMeshHit;
using hearth::NavMeshPath;
using hearth::NavMeshPathStatus;
using hearth::Vector3;

// A 20 x 20 floor with a wall across z = 2 (12 long), a crate that the build ignores, a strip
// of area 3 made by a modifier on a parent, a wall on layer 8, and an agent.
const char* kWood = R"({ "name": "wood", "objects": [
  { "name": "Navigation", "components": [ { "type": "NavMeshSurface", "m_LayerMask": -257,
      "m_BuildSettings": { "m_AgentRadius": 0.4 } } ] },
  { "name": "Floor", "transform": { "position": [0, -0.1, 0] },
    "components": [ { "type": "NavTestSlab", "m_Size": [20, 0.2, 20] } ] },
  { "name": "Wall", "transform": { "position": [0, 1, 2] },
    "components": [ { "type": "NavTestSlab", "m_Size": [12, 2, 0.5] } ] },
  { "name": "Crate", "transform": { "position": [0, 1, -6] },
    "components": [ { "type": "NavTestSlab", "m_Size": [20, 2, 0.5] },
                    { "type": "NavMeshModifier", "m_IgnoreFromBuild": true } ] },
  { "name": "Mud", "components": [ { "type": "NavMeshModifier", "m_OverrideArea": true, "m_Area": 3 } ],
    "children": [ { "name": "Strip", "transform": { "position": [8, 0.05, 0] },
                    "components": [ { "type": "NavTestSlab", "m_Size": [4, 0.1, 20] } ] } ] },
  { "name": "Ghost Wall", "layer": 8, "transform": { "position": [0, 1, -3] },
    "components": [ { "type": "NavTestSlab", "m_Size": [20, 2, 0.5] } ] },
  { "name": "Walker", "transform": { "position": [0, 0.3, -8] }, "components": [ { "type": "NavMeshAgent" } ] } ] })";

class NavMeshSurfaceTest : public ::testing::Test {
 protected:
  // The world already exists when this body runs, as members are initialized first; the files only
  // have to be there by the time a test loads a scene. A test may also overwrite one before
  // loading it.
  NavMeshSurfaceTest() {
    content.Write("build.json", R"({ "scenes": ["wood", "bare"] })");
    content.Write("scenes/wood.json", kWood);
    content.Write("scenes/bare.json", R"({ "name": "bare", "objects": [] })");
  }
  hearth_test::TempContent content;
  hearth::World world{hearth::WorldOptions{.contentRoot = content.Root()}};
};

TEST_F(NavMeshSurfaceTest, ASceneBuildsItsMeshAtLoadFromTheGeometryItsSettingsSelect) {
  hearth::LogCapture capture;
  ASSERT_TRUE(world.LoadSceneNow("wood"));
  auto* surface = world.Find("Navigation")->GetComponent<hearth::NavMeshSurface>();
  ASSERT_NE(surface->Data(), nullptr);
  // Compares pointers, so the current mesh must be the surface's own object and not an equal copy.
  EXPECT_EQ(NavMesh::Data(), surface->Data().get());
  EXPECT_FLOAT_EQ(surface->Data()->Settings().m_AgentRadius, 0.4f);
  // A box has 12 triangles. The layer mask of -257 is ~(1 << 8), which has every bit set but that
  // of layer 8.
  EXPECT_EQ(surface->LastReport().triangles, 3 * 12) << "floor, wall and strip; not the crate nor the wall on layer 8";
  EXPECT_FALSE(surface->LastReport().fromCache);

  auto* agent = world.Find("Walker")->GetComponent<hearth::NavMeshAgent>();
  EXPECT_TRUE(agent->IsOnNavMesh()) << "an agent read before the surface is placed once the mesh exists";
  NavMeshPath path;
  ASSERT_TRUE(NavMesh::CalculatePath({0, 0, -8}, {0, 0, -4}, path));
  EXPECT_EQ(path.corners.size(), 2u) << "the ignored crate and the wall on layer 8 do not block";
  // The start lies in the middle of the wall on layer 8, which must have left no hole there.
  ASSERT_TRUE(NavMesh::CalculatePath({0, 0, -3}, {0, 0, 7}, path));
  // The straight distance is 10. Going round the wall's end at x = 6 with a radius of 0.4 takes
  // about 2 * hypot(6.4, 5) = 16.2, so 15 separates the two.
  EXPECT_GT(path.Length(), 15) << "the wall does";

  NavMeshHit hit;
  // The strip covers x from 6 to 10 and rests on the floor with its top at y = 0.1, so its area
  // has to win over that of the floor beneath it.
  ASSERT_TRUE(NavMesh::SamplePosition({8, 0.3f, 0}, 0.5f, hit));
  EXPECT_EQ(hit.area, 3) << "the modifier on the strip's parent";
  ASSERT_TRUE(NavMesh::SamplePosition({-8, 0.3f, 0}, 0.5f, hit));
  EXPECT_EQ(hit.area, 0);
}

TEST_F(NavMeshSurfaceTest, TheMeshGoesWithItsSceneAndWhileItsSurfaceIsDisabled) {
  ASSERT_TRUE(world.LoadSceneNow("wood"));
  auto* surface = world.Find("Navigation")->GetComponent<hearth::NavMeshSurface>();
  // Disabling must withdraw the current mesh at once, and enabling must bring it back without
  // another scene load.
  surface->SetEnabled(false);
  EXPECT_EQ(NavMesh::Data(), nullptr);
  surface->SetEnabled(true);
  EXPECT_EQ(NavMesh::Data(), surface->Data().get());

  // The surface pointer is not used from here on, because this load replaces the scene that owns
  // it.
  ASSERT_TRUE(world.LoadSceneNow("bare"));
  EXPECT_EQ(NavMesh::Data(), nullptr);
  NavMeshHit hit;
  EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, 5, hit));
  ASSERT_TRUE(world.LoadSceneNow("wood"));
  EXPECT_NE(NavMesh::Data(), nullptr);
}

TEST_F(NavMeshSurfaceTest, ASurfaceOfChildrenGathersOnlyThemAndOneWithNothingSaysSo) {
  // Replaces the empty scene the fixture wrote, under a name that build.json already lists.
  content.Write("scenes/bare.json", R"({ "name": "bare", "objects": [
    { "name": "Elsewhere", "components": [ { "type": "NavTestSlab", "m_Size": [50, 0.2, 50] } ] },
    { "name": "Island", "components": [ { "type": "NavMeshSurface", "m_CollectObjects": "Children" } ],
      "children": [ { "name": "Ground", "transform": { "position": [100, 0, 0] },
                      "components": [ { "type": "NavTestSlab", "m_Size": [10, 0.2, 10] } ] } ] },
    { "name": "Empty", "components": [ { "type": "NavMeshSurface", "m_CollectObjects": "Children" } ] } ] })");
  hearth::LogCapture capture;
  ASSERT_TRUE(world.LoadSceneNow("bare"));
  auto* island = world.Find("Island")->GetComponent<hearth::NavMeshSurface>();
  // 12 triangles are exactly one box, so the slab of Elsewhere was not gathered although it is
  // larger and in the same scene.
  EXPECT_EQ(island->LastReport().triangles, 12);
  EXPECT_EQ(NavMesh::Data(), island->Data().get()) << "the empty surface leaves the island's mesh in place";
  EXPECT_EQ(world.Find("Empty")->GetComponent<hearth::NavMeshSurface>()->Data(), nullptr);
  EXPECT_TRUE(capture.Contains(hearth::LogLevel::Warning, "'/Empty' found no geometry"));
  NavMeshHit hit;
  EXPECT_TRUE(NavMesh::SamplePosition({100, 0.2f, 0}, 0.5f, hit));
  // This point is just above the slab of Elsewhere, which would be found here if the surface had
  // looked beyond its children.
  EXPECT_FALSE(NavMesh::SamplePosition({0, 0.2f, 0}, 0.5f, hit));
}

using emberwild_test::CacheHome;

// Equal arguments give equal text, which the cache test needs to repeat a load with unchanged
// inputs. std::to_string writes 0.5 as 0.500000, which is a valid JSON number.
std::string Field(int cells, float radius) {
  return R"({ "name": "field", "objects": [
    { "name": "Navigation", "components": [ { "type": "NavMeshSurface",
        "m_BuildSettings": { "m_AgentRadius": )" +
         std::to_string(radius) + R"( } } ] },
    { "name": "Ground", "components": [ { "type": "NavTestGrid", "m_Cells": )" +
         std::to_string(cells) + R"( } ] } ] })";
}

TEST(NavMeshSurfaceCache, ALargeLevelIsBuiltOnceAndReadBackUntilItsInputsChange) {
  CacheHome home;
  hearth_test::TempContent content;
  content.Write("build.json", R"({ "scenes": ["field"] })");
  // Every call makes a new world and destroys it on return, so a mesh that comes back unbuilt can
  // only have been read from a file. The report is returned as a copy and outlives its surface.
  auto load = [&](const std::string& scene) {
    content.Write("scenes/field.json", scene);
    hearth::World world{hearth::WorldOptions{.contentRoot = content.Root()}};
    EXPECT_TRUE(world.LoadSceneNow("field"));
    auto* surface = world.Find("Navigation")->GetComponent<hearth::NavMeshSurface>();
    NavMeshHit hit;
    // The point (30, 30) lies inside both the 64 and the 40 cell field, so one check serves every
    // call.
    EXPECT_TRUE(NavMesh::SamplePosition({30, 0.2f, 30}, 0.5f, hit));
    return surface->LastReport();
  };
  const hearth::NavMeshBuildReport built = load(Field(64, 0.5f));  // 8192 triangles
  EXPECT_FALSE(built.fromCache);
  ASSERT_EQ(home.NavMeshFiles().size(), 1u);
  const std::string first = home.NavMeshFiles()[0];
  // rfind with a start position of 0 can only match at the beginning, so this tests that the name
  // starts with the scene's.
  EXPECT_EQ(first.rfind("field-", 0), 0u);

  const hearth::NavMeshBuildReport read = load(Field(64, 0.5f));
  EXPECT_TRUE(read.fromCache);
  EXPECT_EQ(read.polygons, built.polygons);
  EXPECT_EQ(read.tiles, built.tiles);

  // A new radius changes the key, so the stored file no longer fits; the level is built again and
  // its file takes the place of the old one.
  EXPECT_FALSE(load(Field(64, 0.6f)).fromCache) << "other settings";
  ASSERT_EQ(home.NavMeshFiles().size(), 1u);
  EXPECT_NE(home.NavMeshFiles()[0], first) << "the stale file is gone";
  EXPECT_TRUE(load(Field(64, 0.6f)).fromCache);

  // 40 x 40 cells make 3200 triangles, against 8192 for the large field. The second, identical
  // load is the real check: it would come from the cache if the first had stored anything.
  EXPECT_FALSE(load(Field(40, 0.6f)).fromCache) << "a small level";
  EXPECT_FALSE(load(Field(40, 0.6f)).fromCache) << "is never cached";
}

}  // namespace
