#pragma once
// Meshes: triangles for the renderer, built from simple shapes or from a terrain.
//
// Every mesh is flat-shaded: each triangle has three vertices of its own carrying the
// triangle's normal. Triangles wind clockwise seen from outside (Y up, +Z forward), so
// `Cross(b - a, c - a)` points out of the shape. Shapes are centred on the origin.

#include <cstdint>
#include <vector>

#include "hearth/math.h"

namespace hearth {

class Terrain;

/// How a terrain is coloured: grass on gentle slopes, rock on steep ones, snow up high.
struct TerrainColoring {
  Color grass{0.36f, 0.55f, 0.24f, 1};
  Color rock{0.45f, 0.42f, 0.38f, 1};
  Color snow{0.93f, 0.95f, 0.98f, 1};
  /// Slopes steeper than this are rock, degrees.
  float rockSlope = 35;
  /// Ground above this share (0..1) of the terrain's height is snow; above 1 for none.
  float snowLine = 0.8f;
};

/// Triangles with their normals and optional vertex colours.
struct Mesh {
  std::vector<Vector3> positions;
  /// One per position.
  std::vector<Vector3> normals;
  /// Empty, or one per position.
  std::vector<Color> colors;
  /// Three per triangle, into the positions.
  std::vector<std::uint32_t> indices;

  /// Triangles in the mesh.
  std::size_t TriangleCount() const { return indices.size() / 3; }
  /// Lowest and highest corner of the positions; both zero when empty.
  void GetBounds(Vector3& min, Vector3& max) const;
  /// Adds one flat triangle (normal from its winding), coloured when `color` is given.
  void AddTriangle(Vector3 a, Vector3 b, Vector3 c, const Color* color = nullptr);

  /// A box of edge lengths `size`.
  static Mesh Box(Vector3 size);
  /// An upright cylinder of diameters `size.x`, `size.z` and height `size.y`.
  static Mesh Cylinder(Vector3 size, int segments);
  /// An upright cone: base of diameters `size.x`, `size.z` at the bottom, tip `size.y` above it.
  static Mesh Cone(Vector3 size, int segments);
  /// A sphere (an ellipsoid when the diameters differ) with `segments` around and half as many rings.
  static Mesh Sphere(Vector3 size, int segments);
  /// An upright capsule of total height `size.y` and radius half the smaller of `size.x`, `size.z`.
  static Mesh Capsule(Vector3 size, int segments);
  /// A flat rectangle facing up, `size.x` by `size.z`.
  static Mesh Plane(Vector3 size);
  /// A terrain's ground in its object's space (lower corner at the origin), on the same
  /// triangles as its collider, coloured per triangle.
  static Mesh FromTerrain(const Terrain& terrain, const TerrainColoring& coloring = {});
};

}  // namespace hearth
