/*
 * Both ways of taking a projectile end in one removal: the object of the ShaftedProjectile found
 * through the parents, or the grip's own object when there is none.
 */
#include "weapons/projectile_pickup.h"

#include "hearth/game_object.h"
#include "hearth/world.h"
#include "weapons/shafted_projectile.h"

namespace Emberwild {

HEARTH_REGISTER(ProjectilePickup) { fields.Handler("Interact", &ProjectilePickup::Interact); }

void ProjectilePickup::OnInteract(PlayerEventHandler&) { Interact(); }

void ProjectilePickup::Interact() {
  auto* projectile = GetComponentInParent<ShaftedProjectile>(true);
  hearth::Destroy(projectile != nullptr ? &projectile->GetGameObject() : &GetGameObject());
}

}  // namespace Emberwild
