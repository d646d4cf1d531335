#pragma once
/// A loosed arrow or thrown spear that has come to rest can be taken out of the world again.

#include "framework/interactable_object.h"

namespace Emberwild {

/// On a small solid grip under a projectile, switched on when its flight ends, so the view ray
/// (which passes the projectile's own trigger) finds it. Taking it gives no item: loosing an arrow
/// or throwing a spear spent none, and giving one would make items out of nothing.
class ProjectilePickup : public InteractableObject {
  HEARTH_TYPE(ProjectilePickup, InteractableObject)
 public:
  /// Takes the whole projectile away.
  void OnInteract(PlayerEventHandler& player) override;
  /// The same without a player, for bound controls and the driver.
  void Interact();
};

}  // namespace Emberwild
