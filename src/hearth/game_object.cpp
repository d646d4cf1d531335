/*
 * Keeps a scene object's tag, active flag and components, and searches for components up and down
 * the transform tree. The world does the wider work: it indexes tags, spreads activation and
 * registers components. Until an object is committed, the setters only store values and
 * AddComponent only creates, leaving the world's index and the lifecycle alone.
 */
#include "hearth/game_object.h"

#include "hearth/log.h"
#include "hearth/world.h"

namespace hearth {

HEARTH_REGISTER(GameObject) {}

GameObject& GameObject::Create(std::string name) { return World::Current().CreateGameObject(std::move(name)); }

GameObject::~GameObject() = default;

void GameObject::SetTag(std::string tag) {
  if (tag == m_Tag) return;
  // The old tag is kept because the world's index needs both the old and the new one.
  std::string old = std::move(m_Tag);
  m_Tag = std::move(tag);
  if (m_Committed) m_World->SetTagIndex(*this, old, m_Tag);
}

void GameObject::SetActive(bool active) {
  if (m_ActiveSelf == active) return;
  m_ActiveSelf = active;
  if (!m_Committed) return;
  Transform* parent = m_Transform->Parent();
  // A root counts as having an active parent, so its own flag alone decides.
  m_World->RefreshActive(*this, parent == nullptr || parent->GetGameObject().ActiveInHierarchy());
}

std::string GameObject::Path() const {
  std::string path;
  for (const Transform* t = m_Transform; t != nullptr; t = t->Parent()) path = "/" + t->GetGameObject().Name() + path;
  return path;
}

Component* GameObject::GetComponent(const TypeInfo& type) const {
  // Components waiting to be destroyed are passed over; the first match in list order wins.
  for (const auto& component : m_Components)
    if (!component->m_PendingDestroy && component->Type().IsA(type)) return component.get();
  return nullptr;
}

Component* GameObject::GetComponentInParent(const TypeInfo& type, bool includeInactive) const {
  for (const Transform* t = m_Transform; t != nullptr; t = t->Parent()) {
    const GameObject& object = t->GetGameObject();
    // An inactive object is passed over, but the walk goes on to its ancestors. Uncommitted
    // objects are searched anyway, as their hierarchy flag starts out false.
    if (!includeInactive && !object.ActiveInHierarchy() && object.m_Committed) continue;
    if (Component* found = object.GetComponent(type)) return found;
  }
  return nullptr;
}

Component* GameObject::GetComponentInChildren(const TypeInfo& type, bool includeInactive) const {
  if (includeInactive || m_ActiveInHierarchy || !m_Committed) {
    if (Component* found = GetComponent(type)) return found;
  }
  // Children are visited even when this object was skipped.
  for (const Transform* child : m_Transform->Children())
    if (Component* found = child->GetGameObject().GetComponentInChildren(type, includeInactive)) return found;
  return nullptr;
}

// Appends to `found` without clearing it, parents before children.
void GameObject::CollectInChildren(const TypeInfo& type, bool includeInactive, std::vector<Component*>& found) const {
  if (includeInactive || m_ActiveInHierarchy || !m_Committed) {
    for (const auto& component : m_Components)
      if (!component->m_PendingDestroy && component->Type().IsA(type)) found.push_back(component.get());
  }
  for (const Transform* child : m_Transform->Children())
    child->GetGameObject().CollectInChildren(type, includeInactive, found);
}

Component* GameObject::AddComponent(const TypeInfo& type) {
  // Transform is refused because an object has exactly one.
  if (type.IsAbstract() || !type.IsA(Component::StaticType()) || type.IsA(Transform::StaticType())) {
    Log::Error("[GameObject] - Cannot add a component of type '" + type.Name() + "' to '" + m_Name + "'.");
    return nullptr;
  }
  Component* component = m_World->NewComponent(*this, type, m_World->NextRuntimeId());
  if (m_Committed) {
    m_World->Register(*component);
    if (m_ActiveInHierarchy && component->Is<Behaviour>()) m_World->Activate(*static_cast<Behaviour*>(component));
  }
  return component;
}

}  // namespace hearth
