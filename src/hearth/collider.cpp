/*
 * Ties colliders to the physics world and turns their shapes into triangles for other tools.
 * Enabling adds a collider to that world, disabling removes it and destruction makes the world
 * forget it. m_Proxy is the link between the two sides and can be null, so it is tested before
 * use. Setters store the new value first and then call ShapeChanged(), while readers of the proxy
 * call Sync() before looking at it.
 */
#include "hearth/collider.h"

#include <algorithm>
#include <array>

#include "hearth/game_object.h"
#include "hearth/physics_bullet.h"
#include "hearth/physics_world.h"
#include "hearth/world.h"

namespace hearth {

HEARTH_REGISTER(Collider) { fields.Add("m_IsTrigger", &Collider::m_IsTrigger); }

HEARTH_REGISTER(BoxCollider) {
  fields.Add("m_Center", &BoxCollider::m_Center);
  fields.Add("m_Size", &BoxCollider::m_Size);
}

HEARTH_REGISTER(SphereCollider) {
  fields.Add("m_Center", &SphereCollider::m_Center);
  fields.Add("m_Radius", &SphereCollider::m_Radius);
}

HEARTH_REGISTER(CapsuleCollider) {
  fields.Add("m_Center", &CapsuleCollider::m_Center);
  fields.Add("m_Radius", &CapsuleCollider::m_Radius);
  fields.Add("m_Height", &CapsuleCollider::m_Height);
  fields.Add("m_Direction", &CapsuleCollider::m_Direction);
}

HEARTH_REGISTER(MeshCollider) {
  fields.Add("m_Vertices", &MeshCollider::m_Vertices);
  fields.Add("m_Triangles", &MeshCollider::m_Triangles);
}

// ---------------------------------------------------------------- base

Collider::~Collider() {
  // Normally gone at OnDisable; this covers a collider freed without its lifecycle.
  if (m_Proxy != nullptr) {
    // Its transform may be freed already; a count left above it only costs a look.
    m_Proxy->counted = nullptr;
    // Goes through the proxy's own world pointer, because GetWorld() would need the owning object,
    // which may be gone on this path.
    m_Proxy->world->RemoveCollider(*m_Proxy);
  }
}

void Collider::OnEnable() { GetWorld().Physics().Add(*this); }

void Collider::OnDisable() {
  if (PhysicsWorld* physics = GetWorld().PhysicsIfCreated()) physics->Remove(*this);
}

void Collider::OnDestroy() {
  if (PhysicsWorld* physics = GetWorld().PhysicsIfCreated()) physics->Forget(*this);
}

// With no physics world created there is nobody to tell, and the new value just stays in its
// field.
void Collider::ShapeChanged() {
  if (PhysicsWorld* physics = GetWorld().PhysicsIfCreated()) physics->ShapeChanged(*this);
}

void Collider::SetIsTrigger(bool trigger) {
  // An unchanged flag returns here, so the physics world is not told of a change that did not
  // happen.
  if (trigger == m_IsTrigger) return;
  m_IsTrigger = trigger;
  ShapeChanged();
}

// Null when there is no proxy as well as when the proxy has no body, so null alone does not prove
// that the collider is in the world and static.
Rigidbody* Collider::AttachedRigidbody() const {
  if (PhysicsWorld* physics = GetWorld().PhysicsIfCreated()) physics->Sync();
  return m_Proxy != nullptr && m_Proxy->body != nullptr ? m_Proxy->body->body : nullptr;
}

void Collider::GetBounds(Vector3& min, Vector3& max) const {
  // Both corners start at the object's position, so each early return below leaves a box of zero
  // size instead of unset output.
  min = max = GetTransform().Position();
  PhysicsWorld* physics = GetWorld().PhysicsIfCreated();
  if (physics == nullptr) return;
  physics->Sync();
  if (m_Proxy == nullptr || !m_Proxy->shape) return;
  btVector3 low, high;
  m_Proxy->shape->getAabb(m_Proxy->geometry.frame, low, high);
  min = FromBt(low);
  max = FromBt(high);
}

namespace {
/// A box's twelve triangles, each wound so that Cross(b - a, c - a) points outwards.
void AppendBox(const std::array<Vector3, 8>& corners, std::vector<Vector3>& vertices, std::vector<int>& indices) {
  // Corner i has x from bit 0, y from bit 1, z from bit 2 (0: low side, 1: high side).
  static constexpr int kFaces[12][3] = {{0, 4, 2}, {2, 4, 6}, {1, 3, 5}, {3, 7, 5}, {0, 1, 4}, {1, 5, 4},
                                        {2, 6, 3}, {3, 6, 7}, {0, 2, 1}, {1, 2, 3}, {4, 5, 6}, {5, 7, 6}};
  // Indices are shifted by the vertices already present, so several colliders can share the lists:
  // with 24 there, corner 6 becomes index 30.
  const int first = static_cast<int>(vertices.size());
  vertices.insert(vertices.end(), corners.begin(), corners.end());
  for (const auto& face : kFaces)
    for (int corner : face) indices.push_back(first + corner);
}
}  // namespace

// Fallback for shapes without an override, here spheres and capsules: it appends their
// world-aligned bounds, so it depends on the physics state that GetBounds() reads.
void Collider::AppendTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const {
  Vector3 min, max;
  GetBounds(min, max);
  std::array<Vector3, 8> corners;
  for (int i = 0; i < 8; ++i)
    corners[static_cast<std::size_t>(i)] = {(i & 1) ? max.x : min.x, (i & 2) ? max.y : min.y, (i & 4) ? max.z : min.z};
  AppendBox(corners, vertices, indices);
}

// ---------------------------------------------------------------- shapes

void BoxCollider::SetCenter(Vector3 center) {
  m_Center = center;
  ShapeChanged();
}

void BoxCollider::SetSize(Vector3 size) {
  m_Size = size;
  ShapeChanged();
}

// Works from the fields and the transform alone, so it needs no physics world and the box keeps
// its rotation.
void BoxCollider::AppendTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const {
  const Transform& transform = GetTransform();
  std::array<Vector3, 8> corners;
  for (int i = 0; i < 8; ++i) {
    // With centre 0 and size (2, 4, 6), corner 3 has bits 0 and 1 set and lands at (1, 2, -3).
    Vector3 local = m_Center + Vector3(((i & 1) ? 0.5f : -0.5f) * m_Size.x, ((i & 2) ? 0.5f : -0.5f) * m_Size.y,
                                       ((i & 4) ? 0.5f : -0.5f) * m_Size.z);
    corners[static_cast<std::size_t>(i)] = transform.TransformPoint(local);
  }
  AppendBox(corners, vertices, indices);
}

void SphereCollider::SetCenter(Vector3 center) {
  m_Center = center;
  ShapeChanged();
}

void SphereCollider::SetRadius(float radius) {
  m_Radius = radius;
  ShapeChanged();
}

void CapsuleCollider::SetCenter(Vector3 center) {
  m_Center = center;
  ShapeChanged();
}

void CapsuleCollider::SetRadius(float radius) {
  m_Radius = radius;
  ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
  m_Height = height;
  ShapeChanged();
}

void CapsuleCollider::SetDirection(int axis) {
  m_Direction = axis;
  ShapeChanged();
}

// Both lists are replaced before the single ShapeChanged(), so the world is never told of new
// vertices paired with old indices.
void MeshCollider::SetMesh(std::vector<Vector3> vertices, std::vector<int> triangles) {
  m_Vertices = std::move(vertices);
  m_Triangles = std::move(triangles);
  ShapeChanged();
}

void MeshCollider::AppendTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const {
  const Transform& transform = GetTransform();
  const int first = static_cast<int>(vertices.size());
  const int count = static_cast<int>(m_Vertices.size());
  // Vertices of skipped triangles are appended too; leaving some out would break the first + index
  // mapping below.
  for (Vector3 v : m_Vertices) vertices.push_back(transform.TransformPoint(v));
  // One or two leftover indices are ignored: 7 indices give two triangles. Adding to i also avoids
  // the unsigned wrap that size() - 2 would have on an empty list.
  for (std::size_t i = 0; i + 2 < m_Triangles.size(); i += 3) {
    int a = m_Triangles[i], b = m_Triangles[i + 1], c = m_Triangles[i + 2];
    // Checked against this mesh's own count, before the shift: with 4 vertices, index 4 drops its
    // triangle even if the shared list is longer.
    if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) continue;
    indices.insert(indices.end(), {first + a, first + b, first + c});
  }
}

}  // namespace hearth
