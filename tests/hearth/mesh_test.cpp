/*
 * Checks built meshes mostly by measuring them: bounds give the size, summed tetrahedra the
 * volume, and summed triangle areas show whether the surface is closed. Corners are read through
 * the index list, so the measurements hold however a builder orders or splits its vertices. The
 * terrain tests build a small ground with a cliff, compare its mesh with the collider's triangles,
 * which are in world space, and then check the colours chosen by slope and height.
 */
#include "hearth/mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "hearth/game_object.h"
#include "hearth/terrain.h"
#include "hearth/transform.h"
#include "hearth/world.h"

namespace {

using hearth::Mesh;
using hearth::Vector3;

// Volume by the divergence theorem: positive only when every triangle faces outward.
float SignedVolume(const Mesh& mesh) {
  float volume = 0;
  for (std::size_t i = 0; i < mesh.indices.size(); i += 3) {
    const Vector3 a = mesh.positions[mesh.indices[i]], b = mesh.positions[mesh.indices[i + 1]],
                  c = mesh.positions[mesh.indices[i + 2]];
    // Each triangle and the origin span a tetrahedron of this volume, counted as negative when the
    // triangle faces the origin, so the parts outside the body cancel out.
    volume += hearth::Dot(a, hearth::Cross(b, c)) / 6;
  }
  return volume;
}

// A regular n-gon inscribed in a circle of radius r.
float PolygonArea(float r, int n) {
  // The polygon is n triangles of area r * r * sin(2 pi / n) / 2: with r = 1 and n = 12 that is 6
  // times sin 30 degrees, or 3.
  return 0.5f * static_cast<float>(n) * r * r * std::sin(2 * std::numbers::pi_v<float> / static_cast<float>(n));
}

TEST(Mesh, ShapesAreClosedFaceOutwardAndFillTheirSize) {
  const float pi = std::numbers::pi_v<float>;
  const struct {
    const char* name;
    Mesh mesh;
    Vector3 extent;
    float volume;
    // A share of the volume, not an absolute error. The sphere and capsule need more because they
    // are held to the smooth body, while the cylinder and cone are held to their true polygon
    // base. The cone's factor of 1 is its height 3 divided by 3.
    float tolerance;
  } cases[] = {
      {"box", Mesh::Box({2, 3, 4}), {2, 3, 4}, 24, 1e-4f},
      {"cylinder", Mesh::Cylinder({2, 3, 2}, 12), {2, 3, 2}, PolygonArea(1, 12) * 3, 1e-3f},
      {"cone", Mesh::Cone({2, 3, 2}, 8), {2, 3, 2}, PolygonArea(1, 8) * 1, 1e-3f},
      {"sphere", Mesh::Sphere({2, 2, 2}, 32), {2, 2, 2}, 4.0f / 3 * pi, 0.1f},
      {"capsule", Mesh::Capsule({1, 3, 1}, 32), {1, 3, 1}, pi * 0.25f * 2 + 4.0f / 3 * pi * 0.125f, 0.05f},
  };
  for (const auto& c : cases) {
    const Mesh& mesh = c.mesh;
    ASSERT_GT(mesh.TriangleCount(), 0u) << c.name;
    ASSERT_EQ(mesh.normals.size(), mesh.positions.size()) << c.name;
    EXPECT_TRUE(mesh.colors.empty()) << c.name;
    Vector3 min, max;
    mesh.GetBounds(min, max);
    EXPECT_NEAR(max.x - min.x, c.extent.x, 1e-4f) << c.name;
    EXPECT_NEAR(max.y - min.y, c.extent.y, 1e-4f) << c.name;
    EXPECT_NEAR(max.z - min.z, c.extent.z, 1e-4f) << c.name;
    EXPECT_NEAR((min + max).Magnitude(), 0, 1e-4f) << c.name << " is centred on the origin";
    EXPECT_NEAR(SignedVolume(mesh), c.volume, c.volume * c.tolerance) << c.name;

    Vector3 normalSum;
    for (std::size_t i = 0; i < mesh.indices.size(); i += 3) {
      const Vector3 a = mesh.positions[mesh.indices[i]], b = mesh.positions[mesh.indices[i + 1]],
                    d = mesh.positions[mesh.indices[i + 2]];
      const Vector3 normal = mesh.normals[mesh.indices[i]];
      EXPECT_NEAR(normal.Magnitude(), 1, 1e-4f) << c.name;
      // This works because these shapes are convex around the origin, so the middle of any of
      // their triangles points outward.
      EXPECT_GT(hearth::Dot(normal, (a + b + d) / 3), 0) << c.name << " triangle " << i / 3 << " faces inward";
      // The cross products of all triangles of a closed surface add up to zero; a missing triangle
      // leaves its own area behind.
      normalSum += hearth::Cross(b - a, d - a);
    }
    EXPECT_NEAR(normalSum.Magnitude(), 0, 1e-3f) << c.name << " has a hole";
  }
}

TEST(Mesh, APlaneIsOneUpFacingRectangle) {
  const Mesh plane = Mesh::Plane({4, 7, 2});
  ASSERT_EQ(plane.TriangleCount(), 2u);
  for (const Vector3& normal : plane.normals) EXPECT_EQ(normal, Vector3::Up());
  Vector3 min, max;
  plane.GetBounds(min, max);
  EXPECT_EQ(min, Vector3(-2, 0, -1));
  EXPECT_EQ(max, Vector3(2, 0, 1));
}

TEST(Mesh, RoundShapesTakeAtLeastThreeSidesAndFlatOnesDrawNothing) {
  EXPECT_EQ(Mesh::Cylinder({1, 1, 1}, 0).TriangleCount(), Mesh::Cylinder({1, 1, 1}, 3).TriangleCount());
  EXPECT_EQ(Mesh::Cone({1, 1, 1}, -5).TriangleCount(), 3u * 2);
  // With x at 0, four of the six faces have no area and are left out; two faces of two triangles
  // stay.
  EXPECT_EQ(Mesh::Box({0, 1, 1}).TriangleCount(), 4u) << "only the two big faces of a flat box remain";
  EXPECT_EQ(Mesh::Sphere({0, 0, 0}, 12).TriangleCount(), 0u);
}

class TerrainMeshTest : public ::testing::Test {
 protected:
  TerrainMeshTest() {
    hearth::GameObject& object = world.CreateGameObject("Ground");
    // Away from the origin, so that a mesh left in world space would not match.
    object.GetTransform().SetPosition({10, -2, 5});
    terrain = object.AddComponent<hearth::Terrain>();
    object.AddComponent<hearth::TerrainCollider>();
    hearth::TerrainData data;
    // Four samples a side make 3 by 3 cells of two triangles, hence the 18 expected below, with
    // the cliff row as triangles 0 to 5.
    data.m_HeightmapResolution = 4;
    data.m_Size = {30, 10, 30};
    // Flat and low on the first row, a cliff to the second, a high flat top beyond.
    data.m_Heights = {0, 0, 0, 0, 0.9f, 0.9f, 0.9f, 0.9f, 0.9f, 0.9f, 0.9f, 0.9f, 0.9f, 0.9f, 0.9f, 0.9f};
    terrain->SetTerrainData(data);
  }
  hearth::World world;
  hearth::Terrain* terrain = nullptr;
};

TEST_F(TerrainMeshTest, FollowsTheColliderTrianglesInTheTerrainsOwnSpace) {
  const Mesh mesh = Mesh::FromTerrain(*terrain);
  std::vector<Vector3> vertices;
  std::vector<int> indices;
  terrain->GetComponent<hearth::TerrainCollider>()->AppendTriangles(vertices, indices);
  ASSERT_EQ(mesh.TriangleCount(), 18u);
  ASSERT_EQ(mesh.indices.size(), indices.size());
  ASSERT_EQ(mesh.colors.size(), mesh.positions.size());
  const Vector3 corner{10, -2, 5};
  for (std::size_t i = 0; i < indices.size(); ++i) {
    const Vector3 expected = vertices[static_cast<std::size_t>(indices[i])] - corner;
    EXPECT_NEAR(hearth::Distance(mesh.positions[mesh.indices[i]], expected), 0, 1e-4f) << "corner " << i;
  }
  for (const Vector3& normal : mesh.normals) EXPECT_GT(normal.y, 0) << "the ground faces up";
}

TEST_F(TerrainMeshTest, ColoursSteepGroundAsRockAndHighGroundAsSnow) {
  hearth::TerrainColoring coloring;
  coloring.grass = {0, 1, 0, 1};
  coloring.rock = {1, 0, 0, 1};
  coloring.snow = {0, 0, 1, 1};
  coloring.snowLine = 0.8f;
  const Mesh mesh = Mesh::FromTerrain(*terrain, coloring);
  // Triangle order follows the cells row by row: the first row of cells is the cliff.
  const auto dominant = [&](std::size_t triangle) {
    // Only the first corner is read, and its strongest channel decides, so a blended or shaded
    // colour still counts.
    const hearth::Color c = mesh.colors[mesh.indices[triangle * 3]];
    return c.r > c.g && c.r > c.b ? 'r' : (c.g > c.b ? 'g' : 'b');
  };
  for (std::size_t t = 0; t < 6; ++t) EXPECT_EQ(dominant(t), 'r') << "cliff triangle " << t;
  for (std::size_t t = 6; t < 18; ++t) EXPECT_EQ(dominant(t), 'b') << "top triangle " << t;

  // Above every height sample, the highest being 0.9, so no ground reaches the snow.
  coloring.snowLine = 2;
  const Mesh noSnow = Mesh::FromTerrain(*terrain, coloring);
  const hearth::Color top = noSnow.colors[noSnow.indices[6 * 3]];
  EXPECT_GT(top.g, top.r);
  EXPECT_GT(top.g, top.b) << "without snow the high ground is grass";
}

}  // namespace
