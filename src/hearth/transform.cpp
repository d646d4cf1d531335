/*
 * Stores only local values and works out world poses by climbing the parents on each read, so a
 * parent's move needs no update below it. World setters turn their value into the parent's space
 * first, then call Moved() to tell widgets and physics. SetParent keeps parent links, child lists,
 * scene roots and the physics counts of both ancestor chains in step.
 */
#include "hearth/transform.h"

#include <algorithm>

#include "hearth/field_codec.h"
#include "hearth/game_object.h"
#include "hearth/physics_world.h"
#include "hearth/scene.h"
#include "hearth/ui_rect_transform.h"
#include "hearth/world.h"

namespace hearth {

HEARTH_REGISTER(Transform) {}

Transform::~Transform() {
  // While m_MovedIn is set the physics world still lists this transform, so it must hear of the
  // end before the memory goes.
  if (m_MovedIn != nullptr) m_MovedIn->TransformGone(*this);
}

void Transform::ReportMoved() {
  if (PhysicsWorld* physics = GetGameObject().GetWorld().PhysicsIfCreated()) physics->TransformMoved(*this);
}

void Transform::WidgetMoved() { RectTransform::MarkChanged(); }

void Transform::CountPhysics(int count) {
  m_PhysicsOwn += count;
  // The walk starts at this transform, so m_PhysicsBelow includes m_PhysicsOwn; a negative count
  // takes away.
  for (Transform* t = this; t != nullptr; t = t->m_Parent) t->m_PhysicsBelow += count;
}

Vector3 Transform::Position() const {
  return m_Parent != nullptr ? m_Parent->TransformPoint(m_LocalPosition) : m_LocalPosition;
}

Quaternion Transform::Rotation() const {
  return m_Parent != nullptr ? m_Parent->Rotation() * m_LocalRotation : m_LocalRotation;
}

Vector3 Transform::LossyScale() const {
  return m_Parent != nullptr ? hearth::Scale(m_Parent->LossyScale(), m_LocalScale) : m_LocalScale;
}

Vector3 Transform::TransformPoint(Vector3 local) const {
  // Scales, turns, then moves; InverseTransformPoint undoes these in the opposite order, and the
  // two must stay matched.
  return Position() + Rotation() * hearth::Scale(LossyScale(), local);
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
  Vector3 local = Rotation().Inverse() * (world - Position());
  Vector3 scale = LossyScale();
  // A zero scale flattens its axis, so no local value can be recovered; 0 stands in for the
  // division.
  auto safe = [](float value, float by) { return by != 0 ? value / by : 0.0f; };
  return {safe(local.x, scale.x), safe(local.y, scale.y), safe(local.z, scale.z)};
}

void Transform::SetPosition(Vector3 position) {
  m_LocalPosition = m_Parent != nullptr ? m_Parent->InverseTransformPoint(position) : position;
  Moved();
}

void Transform::SetRotation(Quaternion rotation) {
  // World rotation is parent times local, so the parent's inverse has to go on the left.
  m_LocalRotation = m_Parent != nullptr ? m_Parent->Rotation().Inverse() * rotation : rotation;
  Moved();
}

Transform& Transform::Root() {
  Transform* root = this;
  while (root->m_Parent != nullptr) root = root->m_Parent;
  return *root;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t != nullptr; t = t->m_Parent)
    if (t == &ancestor) return true;
  return false;
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= ChildCount()) return nullptr;
  return m_Children[static_cast<std::size_t>(index)];
}

int Transform::GetSiblingIndex() const {
  const std::vector<Transform*>* siblings = &m_Children;
  std::vector<Transform*> roots;
  if (m_Parent != nullptr) {
    siblings = &m_Parent->m_Children;
  } else if (Scene* scene = GetGameObject().GetScene()) {
    for (GameObject* root : scene->RootObjects()) roots.push_back(&root->GetTransform());
    siblings = &roots;
  }
  // With neither parent nor scene the search runs over the transform's own children, which do not
  // hold it, and the result is 0.
  auto found = std::find(siblings->begin(), siblings->end(), this);
  return found == siblings->end() ? 0 : static_cast<int>(found - siblings->begin());
}

void Transform::SetSiblingIndex(int index) {
  auto move = [index](auto& list, auto* item) {
    auto found = std::find(list.begin(), list.end(), item);
    if (found == list.end()) return;
    list.erase(found);
    // Clamped after the erase, so the index is the final place: in A B C, moving A to 2 gives B C
    // A, and so does 9.
    std::size_t at = static_cast<std::size_t>(std::clamp(index, 0, static_cast<int>(list.size())));
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), item);
  };
  if (m_Parent != nullptr) move(m_Parent->m_Children, this);
  else if (Scene* scene = GetGameObject().GetScene()) move(scene->m_Roots, &GetGameObject());
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  // IsChildOf counts a transform as its own child, so this refuses itself and its descendants;
  // either would close a loop that the walks up the parents never leave.
  if (parent == m_Parent || (parent != nullptr && parent->IsChildOf(*this))) return;
  // The world pose has to be read before m_Parent changes, as it is worked out through the
  // parents.
  Vector3 position = Position();
  Quaternion rotation = Rotation();
  Vector3 scale = LossyScale();
  GameObject& object = GetGameObject();
  // A canvas below may become a nested one, or one nested may become a root.
  RectTransform::MarkChanged();
  // What is counted below this transform leaves the old parents and joins the new ones.
  for (Transform* t = m_Parent; t != nullptr && m_PhysicsBelow > 0; t = t->m_Parent) t->m_PhysicsBelow -= m_PhysicsBelow;
  object.GetWorld().RemoveFromParentOrScene(object);
  m_Parent = parent;
  for (Transform* t = m_Parent; t != nullptr && m_PhysicsBelow > 0; t = t->m_Parent) t->m_PhysicsBelow += m_PhysicsBelow;
  // Needed even when no setter follows: the same local values under a new parent give another
  // world pose.
  Moved();
  if (parent != nullptr) {
    parent->m_Children.push_back(this);
    object.m_Scene = parent->GetGameObject().GetScene();
  } else if (object.m_Scene != nullptr) {
    object.m_Scene->m_Roots.push_back(&object);
  }
  if (worldPositionStays) {
    SetPosition(position);
    SetRotation(rotation);
    Vector3 parentScale = parent != nullptr ? parent->LossyScale() : Vector3::One();
    // Divides out the new parent's scale: a world scale of 6 under 2 becomes 3 locally. Where the
    // parent's axis is 0, the world value is kept as the local one.
    auto safe = [](float value, float by) { return by != 0 ? value / by : value; };
    m_LocalScale = {safe(scale.x, parentScale.x), safe(scale.y, parentScale.y), safe(scale.z, parentScale.z)};
    Moved();
  }
  if (object.m_Committed) {
    bool parentActive = parent == nullptr || parent->GetGameObject().ActiveInHierarchy();
    object.GetWorld().RefreshActive(object, parentActive);
  }
}

// Follows the first child of each name without going back, so "A/B" gives null when the first A
// has no B, even if a second A does. An empty path gives null too.
Transform* Transform::Find(std::string_view nameOrPath) const {
  const Transform* current = this;
  while (!nameOrPath.empty()) {
    std::size_t slash = nameOrPath.find('/');
    std::string_view name = nameOrPath.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* child : current->m_Children) {
      if (child->GetGameObject().Name() == name) {
        next = child;
        break;
      }
    }
    if (next == nullptr) return nullptr;
    current = next;
    nameOrPath = slash == std::string_view::npos ? std::string_view{} : nameOrPath.substr(slash + 1);
  }
  return current == this ? nullptr : const_cast<Transform*>(current);
}

Transform* Transform::FindDeep(std::string_view name) const {
  for (Transform* child : m_Children) {
    // A child's whole subtree is searched before the next sibling, so a deep match under the first
    // child wins over a direct second child.
    if (child->GetGameObject().Name() == name) return child;
    if (Transform* found = child->FindDeep(name)) return found;
  }
  return nullptr;
}

}  // namespace hearth
