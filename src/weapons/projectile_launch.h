#pragma once
/// How a bow or a spear sends its projectile: aimed at what the centre of the view points at.

#include "hearth/math.h"

namespace hearth {
class Camera;
class ObjectTemplate;
}  // namespace hearth

namespace Emberwild {

class EntityEventHandler;
class FPObject;
class ShaftedProjectile;

/// Where and at what a weapon launches.
struct LaunchAim {
  /// The projectile's template.
  const hearth::ObjectTemplate* projectile = nullptr;
  /// What the aiming ray can hit.
  int mask = 0;
  /// The aiming ray's length; the projectile flies at the point this far ahead when it hits nothing.
  float maxDistance = 50;
  /// Where the projectile appears, from the weapon, in the camera's space.
  hearth::Vector3 spawnOffset;
};

/// The point the projectile is aimed at: what a ray from the centre of `camera`'s view hits within
/// the aim's distance and mask (triggers ignored), else the point that far ahead.
hearth::Vector3 AimPoint(const hearth::Camera& camera, const LaunchAim& aim);

/// Makes the aim's projectile at `weapon`'s position plus the turned offset, facing the aim point,
/// and launches it for `launcher`. Null without a template; null (and logged) when it carries no
/// `ShaftedProjectile`, and then nothing is left in the world.
ShaftedProjectile* LaunchProjectile(const FPObject& weapon, const hearth::Camera& camera, const LaunchAim& aim,
                                    EntityEventHandler* launcher);

}  // namespace Emberwild
