#pragma once
// Small levels for the navigation tests: floors, walls and the meshes built from them.

#include <algorithm>
#include <cmath>
#include <memory>

#include "hearth/navigation.h"

namespace hearth_test {

/// An up-facing rectangle at height `y`.
inline void AddFloor(hearth::NavMeshSource& source, float x0, float z0, float x1, float z1, float y = 0,
                     int area = hearth::NavMeshAreas::Walkable) {
  source.AddTriangle({x0, y, z0}, {x0, y, z1}, {x1, y, z0}, area);
  source.AddTriangle({x1, y, z0}, {x0, y, z1}, {x1, y, z1}, area);
}

/// A 20 x 20 floor around the origin with a wall 12 long, 2 high across it at z = 2: the
/// way from (0, 0, -3) to (0, 0, 7) goes round one of the wall's ends at x = -6 or 6.
inline hearth::NavMeshSource WallLevel() {
  hearth::NavMeshSource source;
  AddFloor(source, -10, -10, 10, 10);
  source.AddBox({0, 1, 2}, {6, 1, 0.25f}, hearth::Quaternion::Identity());
  return source;
}

/// How far a point is from the wall's footprint, across the ground.
inline float DistanceToWall(hearth::Vector3 p) {
  const float dx = std::max({-6 - p.x, 0.0f, p.x - 6});
  const float dz = std::max({1.75f - p.z, 0.0f, p.z - 2.25f});
  return std::sqrt(dx * dx + dz * dz);
}

inline std::shared_ptr<hearth::NavMeshData> BuildMesh(const hearth::NavMeshSource& source,
                                                      hearth::NavMeshBuildSettings settings = {}) {
  return hearth::NavMeshData::Build(source, settings);
}

}  // namespace hearth_test
