// The state section "hand": what the player holds, the pending holster and draw, the aim,
// and the held weapon's own state.
#include <nlohmann/json.hpp>

#include "app/state.h"
#include "hearth/camera.h"
#include "hearth/field_codec.h"
#include "hearth/game_object.h"
#include "hearth/world.h"
#include "hub/player_event_handler.h"
#include "items/item_property.h"
#include "items/savable_item.h"
#include "weapons/fp_hitscan.h"
#include "weapons/fp_manager.h"
#include "weapons/fp_melee.h"
#include "weapons/fp_object.h"

namespace app {
namespace {

// Describes what the player holds, starting from the one FPManager found in the world. WriteHand
// reports the equipped item and object, the pending draw and holster times, the aim and both
// cameras. It passes the same equipped weapon to GunOf and WeaponOf, which find out its concrete
// type by downcasting, so a hitscan weapon fills both "gun" and "weapon" while another kind leaves
// "gun" null. Times are given as the manager and weapons hold them, not as time remaining.
nlohmann::json NameOf(const Emberwild::FPObject* object) {
  return object != nullptr ? nlohmann::json(object->m_ObjectName) : nlohmann::json();
}

nlohmann::json GunOf(const Emberwild::FPWeaponBase* weapon) {
  // The cast gives null both for a null weapon and for one of another type, so the single test
  // below covers both.
  const auto* gun = dynamic_cast<const Emberwild::FPHitscan*>(weapon);
  if (gun == nullptr) return nullptr;
  nlohmann::json out;
  // Set to null first, so that a mode without a name in the table still leaves the key in place.
  out["fireMode"] = nullptr;
  for (const auto& [name, value] : hearth::EnumNames<Emberwild::ET::FireMode>::Get())
    if (value == static_cast<int>(gun->m_FireMode)) out["fireMode"] = name;
  out["shots"] = gun->ShotsFired();
  // A negative time stands for no shot yet and is written as null, so that it cannot be read as a
  // real time.
  out["lastShotAt"] = gun->LastShotTime() >= 0 ? nlohmann::json(gun->LastShotTime()) : nlohmann::json();
  out["nextTimeCanFire"] = gun->NextTimeCanFire();
  out["minTimeBetweenShots"] = gun->MinTimeBetweenShots();
  out["durability"] = gun->m_Durability != nullptr ? nlohmann::json(gun->m_Durability->Float().Current()) : nlohmann::json();
  const int rounds = gun->MagazineRounds();
  // A negative round count gives null; otherwise the value is a pair of rounds and capacity, so 5
  // rounds in a magazine of 8 give [5, 8].
  out["magazine"] = rounds >= 0 ? nlohmann::json({rounds, gun->MagazineCapacity()}) : nlohmann::json();
  out["recoil"] = gun->Recoil();
  const Emberwild::GunRayResult& ray = gun->LastRay();
  // The ray is held back until a shot has been counted, so a reader never takes an unused result
  // for a miss.
  out["lastRay"] = gun->ShotsFired() == 0 ? nlohmann::json()
                   : nlohmann::json{{"hit", ray.hit},
                                    {"object", ray.hit ? nlohmann::json(ray.object) : nlohmann::json()},
                                    {"distance", ray.distance},
                                    {"damage", ray.damage},
                                    {"impulse", ray.impulse},
                                    {"damaged", ray.damaged}};
  return out;
}

// Gives the first name listed for the value, or the bare number when the table has none: an
// unnamed value 3 comes out as the integer 3. Readers must accept both a string and an integer.
template <class E>
nlohmann::json NameOfValue(E value) {
  for (const auto& [name, raw] : hearth::EnumNames<E>::Get())
    if (raw == static_cast<int>(value)) return name;
  return static_cast<int>(value);
}

nlohmann::json WeaponOf(const Emberwild::FPWeaponBase* weapon, float now) {
  if (weapon == nullptr) return nullptr;
  nlohmann::json out;
  out["kind"] = NameOfValue(weapon->Kind());
  out["useWhileNearObjects"] = weapon->m_UseWhileNearObjects;
  const Emberwild::ItemProperty::Value* durability = weapon->m_Durability;
  out["durability"] = durability != nullptr ? nlohmann::json{{"current", durability->Float().Current()},
                                                             {"default", durability->Float().Default()}}
                                            : nlohmann::json();
  // The melee and tool tests are independent, not alternatives, so a weapon that is both gets both
  // sets of keys. One that is neither keeps just the keys written above.
  if (const auto* melee = dynamic_cast<const Emberwild::FPMelee*>(weapon)) {
    out["maxReach"] = melee->m_MaxReach;
    out["damage"] = melee->m_DamagePerHit;
    out["timeBetweenAttacks"] = melee->m_TimeBetweenAttacks;
    out["nextUseTime"] = melee->m_NextUseTime;
    // The exact moment counts as ready: with a next use time of 12.5, a now of 12.5 already gives
    // true.
    out["ready"] = now >= melee->m_NextUseTime;
    out["swings"] = melee->Swings();
    out["blows"] = melee->LandedBlows();
    out["lastSwingHits"] = melee->LastSwingHits();
    const Emberwild::FPMeleeEventHandler* relay = melee->m_EventHandler.Get();
    out["swinging"] = relay != nullptr && relay->Swinging();
  }
  if (const auto* tool = dynamic_cast<const Emberwild::FPTool*>(weapon)) {
    nlohmann::json purposes = nlohmann::json::array();
    for (Emberwild::ToolPurpose purpose : tool->m_ToolPurposes) purposes.push_back(NameOfValue(purpose));
    out["purposes"] = purposes;
    out["efficiency"] = tool->m_Efficiency;
    out["toolDamage"] = tool->m_DamagePerHit_tool;
  }
  return out;
}

void WriteHand(hearth::World& world, nlohmann::json& section) {
  auto* manager = static_cast<Emberwild::FPManager*>(world.FindObjectOfType(Emberwild::FPManager::StaticType(), true));
  section["present"] = manager != nullptr;
  if (manager == nullptr) return;
  Emberwild::PlayerEventHandler* player = manager->Player();
  const auto item = player != nullptr ? player->EquippedItem.Get() : nullptr;
  // An item that is not yet initialized is reported as null, the same as empty hands.
  section["equippedItem"] = item && item->Initialized() ? nlohmann::json(item->Name()) : nlohmann::json();
  const Emberwild::FPObject* equipped = manager->EquippedObject();
  section["equippedObject"] = NameOf(equipped);
  // Stricter than "equippedObject": an object that is equipped but not enabled is named there and
  // is null here.
  section["drawn"] = equipped != nullptr && equipped->IsEnabled ? NameOf(equipped) : nlohmann::json();
  section["lastDrawTime"] = equipped != nullptr ? nlohmann::json(equipped->LastDrawTime) : nlohmann::json();
  section["gun"] = GunOf(manager->EquippedWeapon());
  // The clock is narrowed to float because WeaponOf takes its time as one, to compare it with the
  // melee weapon's next use time.
  section["weapon"] = WeaponOf(manager->EquippedWeapon(), static_cast<float>(world.GetClock().now));
  // This time and the next are written only while the manager is waiting for them; otherwise they
  // are null, so that a stale time does not look like a pending change.
  section["drawAt"] = manager->WaitingToEquip() ? nlohmann::json(manager->NextTimeCanEquip()) : nlohmann::json();
  section["hideAt"] = manager->WaitingToDisable() ? nlohmann::json(manager->NextTimeCanDisable()) : nlohmann::json();
  // Computed whether or not a draw is pending: a next equip time of 10 and a draw time of 0.5 give
  // 10.5.
  section["canAimFrom"] = manager->NextTimeCanEquip() + manager->m_DrawTime;
  nlohmann::json shown = nlohmann::json::array();
  // Lists only the objects that are active, while "models" below counts every entry, empty
  // references included.
  for (const auto& object : manager->Objects())
    if (object && object->GetGameObject().ActiveSelf()) shown.push_back(object->m_ObjectName);
  section["shown"] = shown;
  section["models"] = manager->Objects().size();
  section["aiming"] = player != nullptr && player->Aim.Active();
  // Without a player the factor is 1, which leaves a speed multiplied by it unchanged.
  section["speedFactor"] = player != nullptr ? player->MovementSpeedFactor.Get() : 1.0f;
  const hearth::Camera* view = manager->m_WorldCamera.Get();
  const hearth::Camera* fp = manager->m_FPCamera.Get();
  section["worldFov"] = view != nullptr ? nlohmann::json(view->fieldOfView) : nlohmann::json();
  section["fpFov"] = fp != nullptr ? nlohmann::json(fp->fieldOfView) : nlohmann::json();
}

const StateSection s_Hand("hand", WriteHand);

}  // namespace
}  // namespace app
