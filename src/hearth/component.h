#pragma once
// Components and behaviours: what a scene object is made of, and their lifecycle.

#include <cstdint>
#include <vector>

#include "hearth/object.h"
#include "hearth/routine.h"
#include "hearth/field_codec.h"

namespace hearth {

class GameObject;
class Transform;
class World;
class Collider;

/// A part of a scene object. Plain components have no callbacks; behaviours do.
class Component : public Object {
  HEARTH_TYPE(Component, Object)
 public:
  /// The object this component belongs to.
  GameObject& GetGameObject() const { return *m_GameObject; }
  Transform& GetTransform() const;
  World& GetWorld() const;

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  /// The registered type, without a virtual call.
  const TypeInfo& Type() const { return *m_Type; }

 private:
  friend class World;
  friend class GameObject;
  friend class ContentLoader;
  GameObject* m_GameObject = nullptr;
  const TypeInfo* m_Type = nullptr;
  // Per-type index links, in creation order.
  Component* m_IndexPrev = nullptr;
  Component* m_IndexNext = nullptr;
  std::uint64_t m_Sequence = 0;
  bool m_Indexed = false;
  bool m_PendingDestroy = false;
};

/// A component with an enable flag, lifecycle callbacks and stepped routines.
class Behaviour : public Component {
  HEARTH_TYPE(Behaviour, Component)
 public:
  bool IsEnabled() const { return m_Enabled; }
  void SetEnabled(bool enabled);
  /// Enabled, and its object is active in the hierarchy.
  bool IsActiveAndEnabled() const;

  /// Starts a routine, running it at once up to its first wait. Refused on an inactive object.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines();
  bool IsRunning(RoutineHandle handle) const;

 protected:
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void FixedUpdate() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationQuit() {}
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnTriggerStay(Collider&) {}
  virtual void OnTriggerExit(Collider&) {}

 private:
  friend class World;
  friend class RoutineScheduler;
  friend class ContentLoader;
  bool m_Enabled = true;
  bool m_Awoken = false;
  bool m_EnabledCalled = false;  // OnEnable ran and OnDisable has not yet
  bool m_Started = false;
  bool m_StartPending = false;
  std::size_t m_PendingSlot = SIZE_MAX;  // index in the world's pending starts while m_StartPending
  std::size_t m_UpdateSlot = SIZE_MAX;
  int m_RoutineCount = 0;
};

}  // namespace hearth
