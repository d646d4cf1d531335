#pragma once
/// What the interaction ray hit: the physics hit and, when the hit object can be used, the
/// interactable on it.

#include "framework/interactable_object.h"
#include "hearth/game_object.h"
#include "hearth/object.h"
#include "hearth/physics.h"

namespace Emberwild {

/// One hit of the interaction ray; a new record per hit, so the hub's value changes every time.
class RaycastData {
 public:
  /// A record of the hit: its collider's object and that object's enabled interactable.
  explicit RaycastData(const hearth::RaycastHit& hit);

  /// An enabled interactable is on the hit object.
  bool ObjectIsInteractable() const { return static_cast<bool>(m_InteractableObject); }
  /// The object of the collider that was hit; null once it is destroyed.
  hearth::GameObject* GameObject() const { return m_GameObject.Get(); }
  /// The enabled interactable on the hit object at the time of the hit, or null.
  Emberwild::InteractableObject* InteractableObject() const { return m_InteractableObject.Get(); }
  /// The physics hit: point, normal, distance and collider.
  const hearth::RaycastHit& HitInfo() const { return m_HitInfo; }

 private:
  hearth::Ref<hearth::GameObject> m_GameObject;
  hearth::Ref<Emberwild::InteractableObject> m_InteractableObject;
  hearth::RaycastHit m_HitInfo;
};

}  // namespace Emberwild
