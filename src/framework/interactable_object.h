#pragma once
/// The base of everything the player can use in the world: stations, the anvil, pick-ups,
/// lamps, doors, beds and loot containers.

#include "hearth/component.h"
#include "hearth/type_registry.h"

namespace Emberwild {

class PlayerEventHandler;

/// Every operation does nothing here; the game's interactables override `OnInteract`.
class InteractableObject : public hearth::Behaviour {
  HEARTH_TYPE(InteractableObject, hearth::Behaviour)
 public:
  virtual void OnRaycastStart(PlayerEventHandler& player) { (void)player; }
  virtual void OnRaycastUpdate(PlayerEventHandler& player) { (void)player; }
  virtual void OnRaycastEnd(PlayerEventHandler& player) { (void)player; }
  virtual void OnInteract(PlayerEventHandler& player) { (void)player; }
  virtual void OnInteractHold(PlayerEventHandler& player) { (void)player; }
};

}  // namespace Emberwild
