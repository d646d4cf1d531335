// What the physics shapes give navigation builds: every enabled static collider that is not
// a trigger. A collider under a rigid body or on a walking character moves, so it is left
// out: the player's capsule would otherwise cut a hole where the level starts them.

#include <algorithm>
#include <cmath>
#include <vector>

#include "hearth/character_controller.h"
#include "hearth/collider.h"
#include "hearth/game_object.h"
#include "hearth/navigation.h"
#include "hearth/rigidbody.h"
#include "hearth/terrain.h"
#include "hearth/transform.h"

namespace hearth {

namespace {

float LargestAxis(Vector3 v) { return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}); }

// A terrain makes its heights from its noise in its own Awake, which may come after the
// surface's: heights not made yet are made here the same way.
void ReadTerrain(const Terrain& terrain, int area, NavMeshSource& source) {
  const TerrainData& data = terrain.Data();
  const int resolution = std::max(2, data.m_HeightmapResolution);
  const std::size_t samples = static_cast<std::size_t>(resolution) * static_cast<std::size_t>(resolution);
  std::vector<float> heights = data.m_Heights;
  if (heights.size() != samples)
    heights = data.m_Noise.m_Enabled ? GenerateHeights(data.m_Noise, resolution, data.m_Size)
                                     : std::vector<float>(samples, 0.0f);
  for (float& height : heights) height *= data.m_Size.y;
  const float cells = static_cast<float>(resolution - 1);
  source.AddHeightGrid(terrain.GetTransform().Position(), {data.m_Size.x / cells, data.m_Size.z / cells}, resolution,
                       resolution, heights, area);
}

// Builds run when a level loads, before colliders have joined the physics world, so shapes
// are read from their fields and transforms rather than from the physics world.
void ReadCollider(const Component& component, int area, NavMeshSource& source) {
  const auto& collider = static_cast<const Collider&>(component);
  if (collider.IsTrigger() || collider.GetComponentInParent<Rigidbody>() != nullptr ||
      collider.GetComponentInParent<CharacterController>() != nullptr)
    return;
  const Transform& transform = collider.GetTransform();
  const Vector3 scale = transform.LossyScale();
  switch (collider.Kind()) {
    case ColliderKind::Box: {
      const auto& box = static_cast<const BoxCollider&>(collider);
      const Vector3 half = Scale(box.Size() * 0.5f, {std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
      source.AddBox(transform.TransformPoint(box.Center()), half, transform.Rotation(), area);
      return;
    }
    case ColliderKind::Sphere: {
      // Round shapes stand in as the boxes around them: agents only need to go round them.
      const auto& sphere = static_cast<const SphereCollider&>(collider);
      const float radius = sphere.Radius() * LargestAxis(scale);
      source.AddBox(transform.TransformPoint(sphere.Center()), {radius, radius, radius}, transform.Rotation(), area);
      return;
    }
    case ColliderKind::Capsule: {
      const auto& capsule = static_cast<const CapsuleCollider&>(collider);
      const int axis = std::clamp(capsule.Direction(), 0, 2);
      const float axisScale = std::fabs((&scale.x)[axis]);
      const float across = std::max(std::fabs((&scale.x)[(axis + 1) % 3]), std::fabs((&scale.x)[(axis + 2) % 3]));
      const float radius = capsule.Radius() * across;
      Vector3 half{radius, radius, radius};
      (&half.x)[axis] = std::max(radius, capsule.Height() * axisScale / 2);
      source.AddBox(transform.TransformPoint(capsule.Center()), half, transform.Rotation(), area);
      return;
    }
    case ColliderKind::Terrain:
      if (const Terrain* terrain = collider.GetComponent<Terrain>()) ReadTerrain(*terrain, area, source);
      return;
    default: {
      std::vector<Vector3> vertices;
      std::vector<int> indices;
      collider.AppendTriangles(vertices, indices);
      source.AddMesh(vertices, indices, area);
      return;
    }
  }
}

[[maybe_unused]] const bool g_Registered = [] {
  NavMeshSource::RegisterGeometry(Collider::StaticType(), &ReadCollider);
  return true;
}();

}  // namespace

}  // namespace hearth
