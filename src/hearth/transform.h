#pragma once
// Position, rotation and scale of a scene object, and its place in the hierarchy.

#include <cstdint>
#include <string_view>
#include <vector>

#include "hearth/component.h"
#include "hearth/math.h"

namespace hearth {

class PhysicsWorld;

/// Every scene object has exactly one; children are kept in order.
class Transform final : public Component {
  HEARTH_TYPE(Transform, Component)
 public:
  Vector3 LocalPosition() const { return m_LocalPosition; }
  Quaternion LocalRotation() const { return m_LocalRotation; }
  Vector3 LocalScale() const { return m_LocalScale; }
  Vector3 LocalEulerAngles() const { return m_LocalRotation.EulerAngles(); }
  ~Transform() override;
  void SetLocalPosition(Vector3 position) {
    m_LocalPosition = position;
    Moved();
  }
  void SetLocalRotation(Quaternion rotation) {
    m_LocalRotation = rotation;
    Moved();
  }
  void SetLocalEulerAngles(Vector3 degrees) { SetLocalRotation(Quaternion::Euler(degrees)); }
  void SetLocalScale(Vector3 scale) {
    m_LocalScale = scale;
    Moved();
  }

  /// World-space position and rotation, through every parent.
  Vector3 Position() const;
  Quaternion Rotation() const;
  Vector3 LossyScale() const;
  Vector3 EulerAngles() const { return Rotation().EulerAngles(); }
  void SetPosition(Vector3 position);
  void SetRotation(Quaternion rotation);
  void SetEulerAngles(Vector3 degrees) { SetRotation(Quaternion::Euler(degrees)); }
  Vector3 Forward() const { return Rotation() * Vector3::Forward(); }
  Vector3 Right() const { return Rotation() * Vector3::Right(); }
  Vector3 Up() const { return Rotation() * Vector3::Up(); }
  Vector3 TransformPoint(Vector3 local) const;
  Vector3 InverseTransformPoint(Vector3 world) const;
  Vector3 TransformDirection(Vector3 local) const { return Rotation() * local; }
  Vector3 InverseTransformDirection(Vector3 world) const { return Rotation().Inverse() * world; }
  void Translate(Vector3 worldOffset) { SetPosition(Position() + worldOffset); }

  Transform* Parent() const { return m_Parent; }
  Transform& Root();
  /// Moves under `parent` (null: a root of its scene), keeping the world pose when asked.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  bool IsChildOf(const Transform& ancestor) const;
  int ChildCount() const { return static_cast<int>(m_Children.size()); }
  Transform* GetChild(int index) const;
  const std::vector<Transform*>& Children() const { return m_Children; }
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  /// Direct child by name, or a path of names separated by '/'.
  Transform* Find(std::string_view nameOrPath) const;
  /// First descendant with this name, depth first in child order.
  Transform* FindDeep(std::string_view name) const;

  /// Colliders and bodies of the physics world on this object and below it.
  int PhysicsBelow() const { return m_PhysicsBelow; }

 private:
  friend class World;
  friend class ContentLoader;
  friend class PhysicsWorld;
  friend class RectTransform;
  /// Only a transform with physics below it has anyone to tell: it lists itself, once, with
  /// the physics world, which looks at what is below it at its next sync.
  void Moved() {
    if (m_Widget) WidgetMoved();
    if (m_PhysicsBelow > 0 && m_MovedIn == nullptr) ReportMoved();
  }
  /// A widget, or what a root canvas hangs from: its moves are widget changes.
  void WidgetMoved();
  void ReportMoved();
  /// Adds `count` colliders or bodies on this object to it and every transform above.
  void CountPhysics(int count);
  bool m_Widget = false;
  int m_PhysicsBelow = 0;
  int m_PhysicsOwn = 0;
  PhysicsWorld* m_MovedIn = nullptr;
  std::size_t m_MovedSlot = 0;
  Vector3 m_LocalPosition;
  Quaternion m_LocalRotation;
  Vector3 m_LocalScale = Vector3::One();
  Transform* m_Parent = nullptr;
  std::vector<Transform*> m_Children;
};

}  // namespace hearth
