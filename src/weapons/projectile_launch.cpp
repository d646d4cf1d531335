/*
 * Turns an aim into a flying projectile: a ray through the view's centre picks the target, the
 * projectile is created beside the weapon facing it, then receives its item name and is launched.
 * Every failure returns null before the launch.
 */
#include "weapons/projectile_launch.h"

#include <algorithm>
#include <cmath>

#include "hearth/camera.h"
#include "hearth/game_object.h"
#include "hearth/log.h"
#include "hearth/physics.h"
#include "hearth/resources.h"
#include "hearth/transform.h"
#include "hearth/world.h"
#include "items/savable_item.h"
#include "weapons/fp_object.h"
#include "weapons/shafted_projectile.h"

namespace Emberwild {

namespace {
// Content may give any number; an endless or negative ray is no aim.
float AimDistance(float maxDistance) {
  // Infinity and NaN fall back to 50; finite values are clamped, so -5 becomes 0 and 20000 becomes
  // 10000.
  return std::isfinite(maxDistance) ? std::clamp(maxDistance, 0.0f, 10000.0f) : 50.0f;
}
}  // namespace

hearth::Vector3 AimPoint(const hearth::Camera& camera, const LaunchAim& aim) {
  const hearth::Ray ray = camera.ViewportPointToRay({0.5f, 0.5f, 0});
  const float distance = AimDistance(aim.maxDistance);
  hearth::RaycastHit hit;
  if (hearth::Physics::Raycast(ray, hit, distance, aim.mask, hearth::QueryTriggerInteraction::Ignore)) return hit.point;
  return ray.GetPoint(distance);
}

ShaftedProjectile* LaunchProjectile(const FPObject& weapon, const hearth::Camera& camera, const LaunchAim& aim,
                                    EntityEventHandler* launcher) {
  hearth::World& world = weapon.GetWorld();
  const hearth::ObjectTemplate* found = aim.projectile;
  if (found == nullptr) return nullptr;
  const hearth::Vector3 target = AimPoint(camera, aim);
  const hearth::Vector3 position =
      weapon.GetTransform().Position() + camera.GetTransform().Rotation() * aim.spawnOffset;
  // The facing is measured from the spawn point, not the camera, so a projectile starting off to
  // one side still points at the view's target.
  hearth::GameObject* made =
      hearth::Instantiate(*found, position, hearth::Quaternion::LookRotation(target - position));
  if (made == nullptr) return nullptr;
  auto* projectile = made->GetComponent<ShaftedProjectile>();
  if (projectile == nullptr) {
    hearth::Log::Error("[" + weapon.GetGameObject().Name() + "] - The template '" + found->Path() +
                       "' has no ShaftedProjectile; nothing was launched.");
    world.DestroyImmediate(made);
    return nullptr;
  }
  // Set before the launch, so the name is already in place when the flight starts; without an
  // initialized item the field is left untouched.
  if (weapon.CorrespondingItem && weapon.CorrespondingItem->Initialized()) projectile->LaunchedWith = weapon.CorrespondingItem->Name();
  projectile->Launch(launcher);
  return projectile;
}

}  // namespace Emberwild
