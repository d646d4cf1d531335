/*
 * Supplies the weapon kinds' names for content and the refusing defaults for both attacks, so a
 * derived kind that overrides only one keeps refusing the other.
 */
#include "weapons/fp_weapon_base.h"

#include "hearth/field_codec.h"

std::span<const std::pair<const char*, int>> hearth::EnumNames<Emberwild::WeaponKind>::Get() {
  static constexpr std::pair<const char*, int> names[] = {
      {"Melee", 0}, {"Tool", 1}, {"Hitscan", 2}, {"Bow", 3}, {"Spear", 4}};
  // The array is static, so the span stays valid after the return.
  return names;
}

namespace Emberwild {

HEARTH_REGISTER(FPWeaponBase) {
  fields.Add("m_UseWhileNearObjects", &FPWeaponBase::m_UseWhileNearObjects);
  fields.Add("m_Kind", &FPWeaponBase::m_Kind);
}

bool FPWeaponBase::TryAttackOnce(hearth::Camera*) { return false; }

bool FPWeaponBase::TryAttackContinuously(hearth::Camera*) { return false; }

}  // namespace Emberwild
