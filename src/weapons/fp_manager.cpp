/*
 * Swaps the held model in two timed steps and gates aiming and attacking. Awake installs callbacks
 * on the player's hub and gathers the models; a change request then only holsters the old model,
 * notes when each step is due and stores the new item in the hub. Update carries out the steps,
 * hiding the old model and drawing the one whose name matches the hub's item. The aiming and
 * attack checks read the equipped references that these steps set.
 */
#include "weapons/fp_manager.h"

#include <cmath>
#include <limits>

#include "hearth/camera.h"
#include "hearth/field_codec.h"
#include "hearth/game_object.h"
#include "hearth/log.h"
#include "hearth/transform.h"
#include "hearth/world.h"
#include "inventory/inventory_controller.h"
#include "items/savable_item.h"
#include "weapons/fp_object.h"
#include "weapons/fp_weapon_base.h"

namespace Emberwild {

HEARTH_REGISTER(FPManager) {
  fields.Add("m_WorldCamera", &FPManager::m_WorldCamera);
  fields.Add("m_FPCamera", &FPManager::m_FPCamera);
  fields.Add("m_NormalFOV", &FPManager::m_NormalFOV);
  fields.Add("m_AimFOV", &FPManager::m_AimFOV);
  fields.Add("m_FOVSetSpeed", &FPManager::m_FOVSetSpeed);
  fields.Add("m_AimSpeedMultiplier", &FPManager::m_AimSpeedMultiplier);
  fields.Add("m_DrawTime", &FPManager::m_DrawTime);
  fields.Add("m_HolsterTime", &FPManager::m_HolsterTime);
}

// ---------------------------------------------------------------- creation

void FPManager::Awake() {
  FindCameras();
  CollectObjects();
  PlayerEventHandler* player = Player();
  if (player == nullptr) {
    hearth::Log::Warning("[FPManager] - " + GetGameObject().Name() + " is not under a player; it holds nothing.");
    return;
  }
  m_Hub = player;
  using ChangeTryer = decltype(player->ChangeEquippedItem)::GenericTryerDelegate;
  // These three are bound to this object, so OnDestroy has to clear them from the hub.
  player->ChangeEquippedItem.SetTryer(ChangeTryer::Bind<&FPManager::Try_ChangeEquippedItem>(this));
  player->AttackOnce.SetTryer(Attempt<>::TryerDelegate::Bind<&FPManager::Try_AttackOnce>(this));
  player->AttackContinuously.SetTryer(Attempt<>::TryerDelegate::Bind<&FPManager::Try_AttackContinuously>(this));
  // Activities cannot drop a callback, so each one checks that the manager still exists.
  const hearth::Ref<FPManager> self(this);
  player->Aim.AddStartTryer([self] { return self && self->TryStart_Aim(); });
  player->Aim.AddStopListener([self] {
    if (self) self->OnStop_Aim();
  });
  player->Sleep.AddStopListener([self] {
    if (self) self->OnStop_Sleep();
  });
  player->IsCloseToAnObject.AddChangeListener(
      Value<bool>::ChangeListener::Bind<&FPManager::OnChanged_IsCloseToAnObject>(this));
}

void FPManager::OnDestroy() {
  // Only the hub it joined, never one searched for while objects are being destroyed.
  PlayerEventHandler* player = m_Hub.Get();
  if (player == nullptr) return;
  // A hub that outlives its manager answers as a hub without one.
  player->ChangeEquippedItem.SetTryer({});
  player->AttackOnce.SetTryer({});
  player->AttackContinuously.SetTryer({});
  player->IsCloseToAnObject.RemoveChangeListener(
      Value<bool>::ChangeListener::Bind<&FPManager::OnChanged_IsCloseToAnObject>(this));
}

void FPManager::FindCameras() {
  const hearth::Transform& self = GetTransform();
  if (!m_WorldCamera)
    if (hearth::Transform* eye = self.FindDeep("World Camera")) m_WorldCamera = eye->GetComponent<hearth::Camera>();
  if (!m_FPCamera)
    if (hearth::Transform* eye = self.FindDeep("FP Camera")) m_FPCamera = eye->GetComponent<hearth::Camera>();
}

void FPManager::CollectObjects() {
  m_Objects.clear();
  for (FPObject* object : GetGameObject().GetComponentsInChildren<FPObject>(true)) {
    // Activated once so each has woken, then put away until it is drawn.
    object->GetGameObject().SetActive(true);
    object->On_Holster();
    object->GetGameObject().SetActive(false);
    m_Objects.emplace_back(object);
  }
}

float FPManager::Now() const { return static_cast<float>(GetWorld().GetClock().now); }

// ---------------------------------------------------------------- changing the held item

bool FPManager::Try_ChangeEquippedItem(std::shared_ptr<SavableItem> item, bool instantly) {
  PlayerEventHandler* player = Player();
  // Asking for the item the hub already holds succeeds without touching the timers; this also
  // covers a null item with empty hands.
  if (player == nullptr || item.get() == player->EquippedItem.Get().get()) return true;
  const float now = Now();
  FPObject* equipped = m_EquippedObject.Get();
  m_WaitingToEquip = true;
  // With m_HolsterTime 0.5, a change at 10 makes both steps due at 10.5; with empty hands or
  // `instantly` the draw is due at 10. Update compares with >, so even that draw waits until the
  // clock has moved on. A further request during the holster sets the times anew, and the last
  // item wins because Draw reads it from the hub.
  m_NextTimeCanEquip = now + (!instantly && equipped != nullptr ? m_HolsterTime : 0);
  if (equipped != nullptr) {
    equipped->On_Holster();
    m_WaitingToDisable = true;
    m_NextTimeCanDisable = now + (instantly ? 0 : m_HolsterTime);
  }
  player->EquippedItem.Set(std::move(item));
  return true;
}

// ---------------------------------------------------------------- every frame

void FPManager::Update() {
  const float now = Now();
  // Hiding comes before drawing because both can fall due in the same frame; the other way round,
  // this block would hide the model just drawn and clear its references.
  if (m_WaitingToDisable && now > m_NextTimeCanDisable) {
    m_WaitingToDisable = false;
    if (FPObject* equipped = m_EquippedObject.Get()) equipped->GetGameObject().SetActive(false);
    m_EquippedObject = nullptr;
    m_EquippedWeapon = nullptr;
  }
  if (m_WaitingToEquip && now > m_NextTimeCanEquip) {
    m_WaitingToEquip = false;
    Draw();
  }
}

void FPManager::Draw() {
  PlayerEventHandler* player = Player();
  if (player == nullptr) return;
  const std::shared_ptr<SavableItem>& item = player->EquippedItem.Get();
  // A change to no item ends here with empty hands; Update has already cleared the waiting flag,
  // so the draw is not retried.
  if (!item || !item->Initialized()) return;
  for (const hearth::Ref<FPObject>& ref : m_Objects) {
    FPObject* object = ref.Get();
    if (object == nullptr || object->m_ObjectName != item->Name()) continue;
    object->GetGameObject().SetActive(true);
    object->On_Draw(item);
    m_EquippedObject = object;
    // Null for a held object that is not a weapon: MayAttack then refuses, while aiming stays
    // possible.
    m_EquippedWeapon = dynamic_cast<FPWeaponBase*>(object);
    if (hearth::Camera* camera = m_FPCamera.Get()) camera->fieldOfView = static_cast<float>(object->m_TargetFOV);
    return;
  }
}

// ---------------------------------------------------------------- aiming

bool FPManager::TryStart_Aim() {
  PlayerEventHandler* player = Player();
  if (player == nullptr || !player->NearLadders.empty()) return false;
  FPWeaponBase* weapon = m_EquippedWeapon.Get();
  if (player->IsCloseToAnObject.Get() && !(weapon != nullptr && weapon->m_UseWhileNearObjects)) return false;
  // After a change at 10 from a held object, with the default times, the draw is due at 10.5 and
  // aiming is refused until 11.2.
  if (m_EquippedObject.Get() == nullptr || Now() < m_NextTimeCanEquip + m_DrawTime) return false;
  const InventoryController* inventory = InventoryController::Instance();
  if (inventory != nullptr && !inventory->IsClosed()) return false;
  if (player->Run.Active()) return false;
  // Only a gun narrows the view, but the slower movement below applies to whatever is held.
  if (weapon != nullptr && weapon->IsGun()) SetWorldFOV(m_AimFOV);
  player->MovementSpeedFactor.Set(m_AimSpeedMultiplier);
  return true;
}

void FPManager::OnStop_Aim() {
  SetWorldFOV(m_NormalFOV);
  if (PlayerEventHandler* player = Player()) player->MovementSpeedFactor.Set(1);
}

void FPManager::OnChanged_IsCloseToAnObject() {
  PlayerEventHandler* player = Player();
  const FPWeaponBase* weapon = m_EquippedWeapon.Get();
  if (player == nullptr || weapon == nullptr || weapon->m_UseWhileNearObjects) return;
  if (player->IsCloseToAnObject.Get() && player->Aim.Active()) player->Aim.ForceStop();
}

void FPManager::SetWorldFOV(float target) {
  // An earlier change still running would pull the view angle towards its own target, so it is
  // stopped first.
  if (m_FOVSetter) StopRoutine(m_FOVSetter);
  m_FOVSetter = StartRoutine(C_SetFOV(target));
}

// Moves the angle at constant speed: 75 to 45 at 30 degrees a second takes about one second, and a
// frame of 0.02 s moves it 0.6 degrees. The camera is fetched anew after each frame, so the
// routine ends if it has gone.
hearth::Routine FPManager::C_SetFOV(float target) {
  while (hearth::Camera* camera = m_WorldCamera.Get()) {
    const float gap = target - camera->fieldOfView;
    if (std::abs(gap) <= std::numeric_limits<float>::denorm_min()) break;
    const float step = m_FOVSetSpeed * static_cast<float>(GetWorld().GetClock().delta);
    // The last step lands exactly on the target instead of passing it, which lets the near-zero
    // test above end the loop.
    camera->fieldOfView = std::abs(gap) <= step ? target : camera->fieldOfView + std::copysign(step, gap);
    co_await hearth::NextFrame();
  }
}

// ---------------------------------------------------------------- sleeping

void FPManager::OnStop_Sleep() {
  PlayerEventHandler* player = Player();
  FPObject* equipped = m_EquippedObject.Get();
  if (player == nullptr || equipped == nullptr) return;
  equipped->On_Draw(player->EquippedItem.Get());
}

// ---------------------------------------------------------------- attacking

bool FPManager::MayAttack() {
  PlayerEventHandler* player = Player();
  const FPWeaponBase* weapon = m_EquippedWeapon.Get();
  if (player == nullptr || weapon == nullptr) return false;
  if (player->IsCloseToAnObject.Get() && !weapon->m_UseWhileNearObjects) return false;
  if (!player->NearLadders.empty() || player->Run.Active()) return false;
  const InventoryController* inventory = InventoryController::Instance();
  if (inventory != nullptr && !inventory->IsClosed()) return false;
  // Counted from the weapon's own LastDrawTime, whereas aiming counts from m_NextTimeCanEquip.
  return Now() - weapon->LastDrawTime > m_DrawTime;
}

// MayAttack is false without a weapon, so the && also guards the dereference; the weapon can still
// refuse by returning false.
bool FPManager::Try_AttackOnce() { return MayAttack() && m_EquippedWeapon->TryAttackOnce(m_WorldCamera.Get()); }

bool FPManager::Try_AttackContinuously() {
  return MayAttack() && m_EquippedWeapon->TryAttackContinuously(m_WorldCamera.Get());
}

}  // namespace Emberwild
