/*
 * Builds flat-shaded triangle meshes for basic solids and for terrain. Round shapes describe a
 * half outline from bottom to top and hand it to Lathe, which spins it about the Y axis, while
 * boxes and planes are put together from AddFace. All of them end in AddTriangle, which derives
 * the normal from the corner order and drops triangles without area. Corner order therefore
 * decides which way a surface faces, and the shape builders rely on the dropping to close caps and
 * poles.
 */
#include "hearth/mesh.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "hearth/terrain.h"

namespace hearth {

namespace {

// Three sides are the fewest that enclose a volume; the upper limit bounds the triangle count a
// caller can ask for.
constexpr int kMinSegments = 3;
constexpr int kMaxSegments = 256;

int ClampSegments(int segments) { return std::clamp(segments, kMinSegments, kMaxSegments); }

// A point of a solid of revolution: `fraction` of the radii out from the axis at height `y`.
struct ProfilePoint {
  float fraction;
  float y;
};

// Turns a profile (bottom to top) about the Y axis; rings that meet at the axis make
// degenerate triangles, which are left out, so caps and poles need no case of their own.
Mesh Lathe(const std::vector<ProfilePoint>& profile, float radiusX, float radiusZ, int segments) {
  Mesh mesh;
  const auto at = [&](const ProfilePoint& p, int i) {
    // The modulo makes the last segment end on exactly the points the first one starts from.
    // Computing the sine of a full turn instead would round differently and leave a hairline seam.
    const float angle = 2 * std::numbers::pi_v<float> * static_cast<float>(i % segments) / static_cast<float>(segments);
    return Vector3(radiusX * p.fraction * std::sin(angle), p.y, radiusZ * p.fraction * std::cos(angle));
  };
  // Writing the test as `ring + 1 < size` keeps an empty profile from wrapping the unsigned size
  // below zero.
  for (std::size_t ring = 0; ring + 1 < profile.size(); ++ring) {
    for (int i = 0; i < segments; ++i) {
      const Vector3 l0 = at(profile[ring], i), l1 = at(profile[ring], i + 1);
      const Vector3 u0 = at(profile[ring + 1], i), u1 = at(profile[ring + 1], i + 1);
      // Each band cell is a quad split in two. Where the lower ring sits on the axis, l0 equals l1
      // and this triangle vanishes; where the upper one does, u0 equals u1 and the next vanishes.
      mesh.AddTriangle(l0, l1, u1);
      mesh.AddTriangle(l0, u1, u0);
    }
  }
  return mesh;
}

// Two triangles over corners given clockwise from outside.
void AddQuad(Mesh& mesh, Vector3 a, Vector3 b, Vector3 c, Vector3 d) {
  mesh.AddTriangle(a, b, c);
  mesh.AddTriangle(a, c, d);
}

// A face with outward normal Cross(u, v), `u` and `v` its half edges.
void AddFace(Mesh& mesh, Vector3 center, Vector3 u, Vector3 v) {
  // The first edge runs along `u` and the next along `v`, so swapping the two arguments turns the
  // face around.
  AddQuad(mesh, center - u - v, center + u - v, center + u + v, center - u + v);
}

// Scales brightness only: alpha is kept, and the clamp stops a factor above 1 from pushing a
// channel out of range.
Color Shade(Color c, float factor) {
  return {std::clamp(c.r * factor, 0.0f, 1.0f), std::clamp(c.g * factor, 0.0f, 1.0f),
          std::clamp(c.b * factor, 0.0f, 1.0f), c.a};
}

// A small, fixed brightness change per triangle so flat ground does not look like one sheet.
float Jitter(int x, int z, int half) {
  // The casts come before the products because unsigned overflow wraps, while signed overflow is
  // undefined. The same cell and half give the same value each time, so rebuilding a terrain does
  // not change its look.
  std::uint32_t h = static_cast<std::uint32_t>(x) * 73856093u ^ static_cast<std::uint32_t>(z) * 19349663u ^
                    static_cast<std::uint32_t>(half) * 83492791u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  // The low 16 bits are scaled to a factor from 0.96 to 1.04.
  return 0.96f + 0.08f * static_cast<float>(h & 0xffffu) / 65535.0f;
}

}  // namespace

void Mesh::GetBounds(Vector3& min, Vector3& max) const {
  if (positions.empty()) {
    min = max = Vector3::Zero();
    return;
  }
  // Starting from a real point, not from zero, keeps the origin out of the bounds of a mesh that
  // lies away from it.
  min = max = positions.front();
  for (const Vector3& p : positions) {
    min = {std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
    max = {std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
  }
}

// Appends three fresh vertices, even where corners coincide with existing ones, because each
// triangle carries its own normal. Within one mesh, pass a colour for every triangle or for none,
// or `colors` stops lining up with `positions`. The area test is written negated so that NaN
// corners are rejected too.
void Mesh::AddTriangle(Vector3 a, Vector3 b, Vector3 c, const Color* color) {
  const Vector3 cross = Cross(b - a, c - a);
  const float length = cross.Magnitude();
  // Triangles of no area have no normal and draw nothing.
  if (!(length > 1e-12f)) return;
  const Vector3 normal = cross / length;
  // Taken before the pushes, so it is the index of this triangle's first vertex.
  const auto first = static_cast<std::uint32_t>(positions.size());
  for (const Vector3& p : {a, b, c}) {
    positions.push_back(p);
    normals.push_back(normal);
    if (color != nullptr) colors.push_back(*color);
  }
  indices.insert(indices.end(), {first, first + 1, first + 2});
}

Mesh Mesh::Box(Vector3 size) {
  const Vector3 h = size * 0.5f;
  const Vector3 x{h.x, 0, 0}, y{0, h.y, 0}, z{0, 0, h.z};
  Mesh mesh;
  // The half edges are ordered so that their cross product is the face's outward direction:
  // Cross(y, z) points along +X, and the swapped pair in the next call along -X.
  AddFace(mesh, x, y, z);
  AddFace(mesh, -x, z, y);
  AddFace(mesh, y, z, x);
  AddFace(mesh, -y, x, z);
  AddFace(mesh, z, x, y);
  AddFace(mesh, -z, y, x);
  return mesh;
}

Mesh Mesh::Cylinder(Vector3 size, int segments) {
  const float h = size.y * 0.5f;
  // The outline runs from the axis to the bottom rim, up the wall and back to the axis, giving
  // bottom cap, side and top cap. With 8 segments that is 8 + 16 + 8 = 32 triangles.
  return Lathe({{0, -h}, {1, -h}, {1, h}, {0, h}}, size.x * 0.5f, size.z * 0.5f, ClampSegments(segments));
}

Mesh Mesh::Cone(Vector3 size, int segments) {
  const float h = size.y * 0.5f;
  // The outline ends on the axis at the top, so the side closes to a tip: 8 segments give 8 base
  // and 8 side triangles.
  return Lathe({{0, -h}, {1, -h}, {0, h}}, size.x * 0.5f, size.z * 0.5f, ClampSegments(segments));
}

Mesh Mesh::Sphere(Vector3 size, int segments) {
  segments = ClampSegments(segments);
  // With a single band the outline would hold just the two poles and enclose nothing; 3 segments
  // would otherwise give 1.
  const int rings = std::max(2, segments / 2);
  std::vector<ProfilePoint> profile;
  for (int j = 0; j <= rings; ++j) {
    const float latitude = std::numbers::pi_v<float> * (static_cast<float>(j) / static_cast<float>(rings) - 0.5f);
    profile.push_back({std::cos(latitude), size.y * 0.5f * std::sin(latitude)});
  }
  // The cosine of a quarter turn is not exactly 0 in floating point. Forcing it makes the pole
  // points coincide, so their triangles are dropped instead of surviving as slivers.
  profile.front().fraction = profile.back().fraction = 0;
  return Lathe(profile, size.x * 0.5f, size.z * 0.5f, segments);
}

Mesh Mesh::Capsule(Vector3 size, int segments) {
  segments = ClampSegments(segments);
  const float radius = std::min(size.x, size.z) * 0.5f;
  // Half the length of the straight wall: size (1, 3, 1) gives radius 0.5 and straight 1, so the
  // wall spans y from -1 to 1. It is 0 when the height does not exceed the diameter.
  const float straight = std::max(0.0f, size.y * 0.5f - radius);
  const int capRings = std::max(1, segments / 4);
  std::vector<ProfilePoint> profile;
  for (int j = 0; j <= capRings; ++j) {
    const float latitude = std::numbers::pi_v<float> * 0.5f * (static_cast<float>(j) / static_cast<float>(capRings) - 1);
    profile.push_back({std::cos(latitude), -straight + radius * std::sin(latitude)});
  }
  // Starts at the equator again, so the band between the two equator points forms the wall. With
  // no straight part those points coincide and the band is dropped.
  for (int j = 0; j <= capRings; ++j) {
    const float latitude = std::numbers::pi_v<float> * 0.5f * static_cast<float>(j) / static_cast<float>(capRings);
    profile.push_back({std::cos(latitude), straight + radius * std::sin(latitude)});
  }
  profile.front().fraction = profile.back().fraction = 0;
  return Lathe(profile, radius, radius, segments);
}

Mesh Mesh::Plane(Vector3 size) {
  Mesh mesh;
  // Half edges in the order Z, X give a normal of +Y. Only this one side is built.
  AddFace(mesh, Vector3::Zero(), {0, 0, size.z * 0.5f}, {size.x * 0.5f, 0, 0});
  return mesh;
}

Mesh Mesh::FromTerrain(const Terrain& terrain, const TerrainColoring& coloring) {
  Mesh mesh;
  const int resolution = terrain.HeightmapResolution();
  const Vector3 size = terrain.Size();
  // A grid of N samples per side has N - 1 cells: with resolution 3 and size.x 100, sample 1 lies
  // at x = 50.
  const float cells = static_cast<float>(resolution - 1);
  // The y of a unit normal is the cosine of the slope, so steepness can be compared without an arc
  // cosine. The default 35 degrees gives about 0.82, and a smaller y means steeper.
  const float rockCos = std::cos(coloring.rockSlope * std::numbers::pi_v<float> / 180);
  const auto vertex = [&](int x, int z) {
    return Vector3(size.x * static_cast<float>(x) / cells, terrain.GetHeight(x, z), size.z * static_cast<float>(z) / cells);
  };
  const auto colorOf = [&](Vector3 a, Vector3 b, Vector3 c, float jitter) {
    const Vector3 normal = Cross(b - a, c - a).Normalized();
    // Mean corner height as a share of the terrain's height: 80, 90 and 100 out of 100 give 0.9. A
    // terrain of zero height counts as 0, which avoids dividing by zero.
    const float height = size.y > 0 ? (a.y + b.y + c.y) / (3 * size.y) : 0;
    Color base = coloring.grass;
    // Slope is tested first, so steep ground stays rock even above the snow line.
    if (normal.y < rockCos) {
      base = coloring.rock;
    } else if (height >= coloring.snowLine) {
      base = coloring.snow;
    }
    return Shade(base, jitter);
  };
  // Two triangles of three vertices per cell: resolution 3 gives 4 cells and 24 entries. Widening
  // before multiplying keeps large grids from overflowing int.
  const auto count = static_cast<std::size_t>(resolution - 1) * static_cast<std::size_t>(resolution - 1) * 6;
  mesh.positions.reserve(count);
  mesh.normals.reserve(count);
  mesh.colors.reserve(count);
  mesh.indices.reserve(count);
  for (int z = 0; z + 1 < resolution; ++z) {
    for (int x = 0; x + 1 < resolution; ++x) {
      const Vector3 v00 = vertex(x, z), v10 = vertex(x + 1, z), v01 = vertex(x, z + 1), v11 = vertex(x + 1, z + 1);
      const Color first = colorOf(v00, v01, v10, Jitter(x, z, 0));
      const Color second = colorOf(v10, v01, v11, Jitter(x, z, 1));
      // Both triangles share the diagonal from v10 to v01 and wind so that their normals point up.
      // Colours were computed from the same corner order, which the slope test depends on.
      mesh.AddTriangle(v00, v01, v10, &first);
      mesh.AddTriangle(v10, v01, v11, &second);
    }
  }
  return mesh;
}

}  // namespace hearth
