#pragma once
/// The wear of weapons and tools: every use takes one point of the held item's "Durability",
/// and a use that wears the weapon out is cancelled and opens the level's anvil instead.
///
/// A weapon kind keeps `hearth::Ref<Anvil> anvilobj`, sets it on its first frame with
/// `FindLevelAnvil(*this)`, and at its moment of use (see `WearRules`) calls
///     if (Wear(*this, WeaponKind::Hitscan, anvilobj) == WearOutcome::WornOut) return;
/// before doing anything else of that use.

#include <span>

#include "hearth/object.h"

namespace Emberwild {

class Anvil;
class FPObject;

/// The first-person weapon kinds that wear; a tool is a melee weapon with tool purposes.
enum class WeaponKind { Melee = 0, Tool = 1, Hitscan = 2, Bow = 3, Spear = 4 };

/// When a kind wears, and below which new durability a use is cancelled and the anvil opened.
struct WearRule {
  WeaponKind kind;
  /// The kind's class ("FPMelee").
  const char* type;
  /// The moment of the wear step.
  const char* moment;
  float threshold;
};

/// One rule per kind, in the order of `WeaponKind`.
std::span<const WearRule> WearRules();
/// The rule of one kind.
const WearRule& WearRuleOf(WeaponKind kind);

/// What a wear step did.
enum class WearOutcome {
  /// The weapon has no durability: it never wears and never prompts; the use goes on.
  Unworn,
  /// One point was taken; the use goes on.
  Worn,
  /// One point was taken and the new durability is below the kind's threshold: the anvil was
  /// asked to open and nothing else of this use may happen.
  WornOut,
};

/// The wear step of one use of `weapon`. Writes the durability back through `SetValue` (the
/// property's change message is sent; slots redraw at their next refresh). On `WornOut` the
/// anvil's `OnInteract` runs for the weapon's player, whether or not the screen may open;
/// an empty `anvilobj` is looked for again first, and without an anvil nothing opens.
WearOutcome Wear(FPObject& weapon, WeaponKind kind, hearth::Ref<Anvil>& anvilobj);

/// The level's anvil as a weapon finds it on its first frame: the first active anvil of the
/// scene. Without one it logs a warning naming the weapon and answers empty.
hearth::Ref<Anvil> FindLevelAnvil(const FPObject& weapon);

}  // namespace Emberwild
