/*
 * Each use takes a point off the weapon's durability and compares the rest with its kind's
 * threshold; below that, the anvil is called and the caller is told to stop. The weapon owns the
 * anvil reference, which FindLevelAnvil supplies and Wear refills when empty.
 */
#include "weapons/weapon_wear.h"

#include <array>
#include <fmt/format.h>
#include <string>

#include "crafting/anvil.h"
#include "hearth/game_object.h"
#include "hearth/log.h"
#include "hearth/world.h"
#include "hub/player_event_handler.h"
#include "weapons/fp_object.h"

namespace Emberwild {

namespace {
// Looked up by the enum's value, so the rows must keep the order of WeaponKind.
constexpr std::array<WearRule, 5> kRules{{
    {WeaponKind::Melee, "FPMelee", "a blow whose view ray hits something", 0},
    {WeaponKind::Tool, "FPTool", "a blow whose view ray hits something", 0},
    {WeaponKind::Hitscan, "FPHitscan", "each shot, before its sound, muzzle flash and rays", 1},
    {WeaponKind::Bow, "FPBow", "each arrow, before it is spawned", 0},
    {WeaponKind::Spear, "FPSpear", "each throw, before the spear leaves the hand", 0},
}};

Anvil* FirstAnvil() { return hearth::FindObjectOfType<Anvil>(); }
}  // namespace

std::span<const WearRule> WearRules() { return kRules; }

// A value outside the table makes at() throw std::out_of_range.
const WearRule& WearRuleOf(WeaponKind kind) { return kRules.at(static_cast<std::size_t>(kind)); }

WearOutcome Wear(FPObject& weapon, WeaponKind kind, hearth::Ref<Anvil>& anvilobj) {
  ItemProperty::Value* durability = weapon.m_Durability;
  if (durability == nullptr) return WearOutcome::Unworn;
  const ItemProperty::Float old = durability->Float();
  const ItemProperty::Float worn(old.Current() - 1, old.Default());
  // Written before the threshold test, so a cancelled use costs its point too.
  durability->SetValue(ItemProperty::Type::Float, worn);
  // Strictly below: going from 1 to 0 cancels a hitscan shot (0 < 1), while a melee blow still
  // lands at 0 and is cancelled at -1.
  if (!(worn.Current() < WearRuleOf(kind).threshold)) return WearOutcome::Worn;

  if (!anvilobj) anvilobj = FirstAnvil();
  PlayerEventHandler* player = weapon.Player();
  if (anvilobj && player != nullptr) anvilobj->OnInteract(*player);
  return WearOutcome::WornOut;
}

hearth::Ref<Anvil> FindLevelAnvil(const FPObject& weapon) {
  Anvil* anvil = FirstAnvil();
  if (anvil == nullptr)
    hearth::Log::Warning(fmt::format("[{}] - No anvil in the scene: '{}' cannot open the repair screen when it wears out.",
                                     weapon.GetType().Name(), weapon.GetGameObject().Name()));
  return anvil;
}

}  // namespace Emberwild
