#pragma once
// Scene objects: a name, tag, layer, active flag, one transform and a list of components.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "hearth/component.h"
#include "hearth/transform.h"

namespace hearth {

class Scene;

/// A scene object. Owned by the world; hold it through Ref<GameObject>.
class GameObject final : public Object {
  HEARTH_TYPE(GameObject, Object)
 public:
  /// A new active object at the root of the active scene, with `Awake` run for what it gets.
  static GameObject& Create(std::string name = "GameObject");
  ~GameObject() override;

  const std::string& Name() const { return m_Name; }
  void SetName(std::string name) { m_Name = std::move(name); }
  const std::string& Tag() const { return m_Tag; }
  void SetTag(std::string tag);
  bool CompareTag(std::string_view tag) const { return m_Tag == tag; }
  int Layer() const { return m_Layer; }
  void SetLayer(int layer) { m_Layer = layer; }

  bool ActiveSelf() const { return m_ActiveSelf; }
  bool ActiveInHierarchy() const { return m_ActiveInHierarchy; }
  /// Activation runs Awake/OnEnable as needed; deactivation runs OnDisable and ends routines.
  void SetActive(bool active);

  Transform& GetTransform() const { return *m_Transform; }
  Scene* GetScene() const { return m_Scene; }
  World& GetWorld() const { return *m_World; }
  /// "/Root/Child/Grandchild".
  std::string Path() const;

  template <class T>
  T* GetComponent() const {
    return static_cast<T*>(GetComponent(T::StaticType()));
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> found;
    for (const auto& component : m_Components)
      if (component->Type().IsA(T::StaticType())) found.push_back(static_cast<T*>(component.get()));
    return found;
  }
  /// On this object or the nearest ancestor that has one.
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const {
    return static_cast<T*>(GetComponentInParent(T::StaticType(), includeInactive));
  }
  /// On this object or the first descendant, depth first.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    return static_cast<T*>(GetComponentInChildren(T::StaticType(), includeInactive));
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<Component*> found;
    CollectInChildren(T::StaticType(), includeInactive, found);
    std::vector<T*> typed;
    typed.reserve(found.size());
    for (Component* component : found) typed.push_back(static_cast<T*>(component));
    return typed;
  }
  template <class T>
  T* AddComponent() {
    return static_cast<T*>(AddComponent(T::StaticType()));
  }

  Component* GetComponent(const TypeInfo& type) const;
  Component* GetComponentInParent(const TypeInfo& type, bool includeInactive) const;
  Component* GetComponentInChildren(const TypeInfo& type, bool includeInactive) const;
  void CollectInChildren(const TypeInfo& type, bool includeInactive, std::vector<Component*>& found) const;
  /// Adds a component of a concrete registered type; lifecycle runs if the object is active.
  Component* AddComponent(const TypeInfo& type);
  const std::vector<std::unique_ptr<Component>>& Components() const { return m_Components; }

 private:
  friend class World;
  friend class ContentLoader;
  friend class Transform;
  friend class Behaviour;
  GameObject() = default;
  std::string m_Name;
  std::string m_Tag = "Untagged";
  int m_Layer = 0;
  bool m_ActiveSelf = true;
  bool m_ActiveInHierarchy = false;
  bool m_PendingDestroy = false;
  bool m_Committed = false;
  World* m_World = nullptr;
  Scene* m_Scene = nullptr;
  Transform* m_Transform = nullptr;
  std::vector<std::unique_ptr<Component>> m_Components;
  std::size_t m_WorldSlot = SIZE_MAX;
};

template <class T>
T* Component::GetComponent() const {
  return m_GameObject->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
  return m_GameObject->GetComponentInParent<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return m_GameObject->GetComponentInChildren<T>(includeInactive);
}

}  // namespace hearth
