#pragma once
/// The base of every first-person weapon: what the first-person manager asks of a held weapon
/// before it lets an aim or an attack through.

#include <span>
#include <utility>

#include "framework/event_primitives.h"
#include "weapons/fp_object.h"
#include "weapons/weapon_wear.h"

namespace hearth {
class Camera;
}  // namespace hearth

namespace Emberwild {

/// A held object that is a weapon or a tool. The swing of a melee weapon and the shot of a gun,
/// bow or spear are the derived kinds' own: they override the two attack entry points. This base
/// carries only what the manager reads: the kind (a gun narrows the view when aiming) and whether
/// the weapon may be used while the player stands close to an object.
class FPWeaponBase : public FPObject {
  HEARTH_TYPE(FPWeaponBase, FPObject)
 public:
  /// Whether the weapon can be used at the moment; kept by the derived kinds.
  bool CanBeUsed = true;
  /// Sent at every started attack.
  Message<> m_Attack;
  /// Whether the weapon may be used while the player stands close to an object.
  bool m_UseWhileNearObjects = false;
  /// The kind content gives the held model; a derived kind answers its own.
  WeaponKind m_Kind = WeaponKind::Melee;

  /// The weapon's kind.
  virtual WeaponKind Kind() const { return m_Kind; }
  /// Whether it is a gun, whose aim narrows the world view.
  bool IsGun() const { return Kind() == WeaponKind::Hitscan; }

  /// One attack, as the manager lets it through. This base has no attack of its own and refuses;
  /// the weapon kinds override it with their swing or shot.
  virtual bool TryAttackOnce(hearth::Camera* camera);
  /// Attacking while the control is held; refused here as `TryAttackOnce` is.
  virtual bool TryAttackContinuously(hearth::Camera* camera);
};

}  // namespace Emberwild

template <>
struct hearth::EnumNames<Emberwild::WeaponKind> {
  static std::span<const std::pair<const char*, int>> Get();
};
