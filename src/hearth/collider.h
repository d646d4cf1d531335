#pragma once
// Colliders: the shapes scene objects have for physics. A collider without a rigid body
// among its parents is static; one under a rigid body moves with it. The enable flag and
// the object's active flag take it out of the world; the object's layer is its layer.

#include <vector>

#include "hearth/component.h"
#include "hearth/math.h"

namespace hearth {

class Rigidbody;
struct ColliderProxy;

/// The kinds of shape, in the order the physics state counts them.
enum class ColliderKind { Box, Sphere, Capsule, Mesh, Terrain };

/// Base of every collider: the trigger flag and the shape's place in the physics world.
class Collider : public Behaviour {
  HEARTH_TYPE(Collider, Behaviour)
 public:
  ~Collider() override;

  /// Which shape this is.
  virtual ColliderKind Kind() const = 0;
  /// A trigger reports overlaps to behaviours and is never pushed or pushes.
  bool IsTrigger() const { return m_IsTrigger; }
  /// Makes it a trigger or a solid collider; queries see the change at once.
  void SetIsTrigger(bool trigger);
  /// The rigid body this collider moves with, or null when it is static.
  Rigidbody* AttachedRigidbody() const;
  /// World-space box around the shape as the physics world has it now.
  void GetBounds(Vector3& min, Vector3& max) const;
  /// Appends the shape's surface in world space (boxes exact, round shapes coarse), for
  /// tools such as the navigation mesh builder.
  virtual void AppendTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  /// Tells the physics world that the shape's own fields changed.
  void ShapeChanged();

 private:
  friend class PhysicsWorld;
  bool m_IsTrigger = false;
  ColliderProxy* m_Proxy = nullptr;
};

/// A box around `Center()` with edge lengths `Size()`, in the object's space.
class BoxCollider final : public Collider {
  HEARTH_TYPE(BoxCollider, Collider)
 public:
  ColliderKind Kind() const override { return ColliderKind::Box; }
  /// The box's centre in the object's space.
  Vector3 Center() const { return m_Center; }
  /// Moves the box within its object.
  void SetCenter(Vector3 center);
  /// Edge lengths in the object's space.
  Vector3 Size() const { return m_Size; }
  /// Resizes the box; queries see it at once.
  void SetSize(Vector3 size);
  void AppendTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const override;

 private:
  Vector3 m_Center;
  Vector3 m_Size = Vector3::One();
};

/// A ball; its radius grows with the largest axis of the object's scale.
class SphereCollider final : public Collider {
  HEARTH_TYPE(SphereCollider, Collider)
 public:
  ColliderKind Kind() const override { return ColliderKind::Sphere; }
  /// The ball's centre in the object's space.
  Vector3 Center() const { return m_Center; }
  /// Moves the ball within its object.
  void SetCenter(Vector3 center);
  /// Radius before the object's scale.
  float Radius() const { return m_Radius; }
  /// Resizes the ball; queries see it at once.
  void SetRadius(float radius);

 private:
  Vector3 m_Center;
  float m_Radius = 0.5f;
};

/// A capsule of total `Height()` along axis `Direction()` (0 X, 1 Y, 2 Z).
class CapsuleCollider final : public Collider {
  HEARTH_TYPE(CapsuleCollider, Collider)
 public:
  ColliderKind Kind() const override { return ColliderKind::Capsule; }
  /// The capsule's centre in the object's space.
  Vector3 Center() const { return m_Center; }
  /// Moves the capsule within its object.
  void SetCenter(Vector3 center);
  /// Radius of the caps and the side, before the object's scale.
  float Radius() const { return m_Radius; }
  /// Resizes the capsule's girth; queries see it at once.
  void SetRadius(float radius);
  /// End to end, caps included; never less than twice the radius in effect.
  float Height() const { return m_Height; }
  /// Resizes the capsule's length; queries see it at once.
  void SetHeight(float height);
  /// The object's axis it lies along: 0 X, 1 Y, 2 Z.
  int Direction() const { return m_Direction; }
  /// Lays the capsule along another axis of its object.
  void SetDirection(int axis);

 private:
  Vector3 m_Center;
  float m_Radius = 0.5f;
  float m_Height = 2;
  int m_Direction = 1;
};

/// A triangle list in the object's space: `m_Vertices`, and three indices per triangle.
/// It never joins a rigid body's shape: under a body it follows its transform on its own.
class MeshCollider final : public Collider {
  HEARTH_TYPE(MeshCollider, Collider)
 public:
  ColliderKind Kind() const override { return ColliderKind::Mesh; }
  /// Corners in the object's space.
  const std::vector<Vector3>& Vertices() const { return m_Vertices; }
  /// Three indices into the corners per triangle.
  const std::vector<int>& Triangles() const { return m_Triangles; }
  /// Replaces the mesh; indices outside the vertex list drop their triangle.
  void SetMesh(std::vector<Vector3> vertices, std::vector<int> triangles);
  void AppendTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const override;

 private:
  std::vector<Vector3> m_Vertices;
  std::vector<int> m_Triangles;
};

}  // namespace hearth
