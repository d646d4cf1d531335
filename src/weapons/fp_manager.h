#pragma once
/// The first-person manager: changes the held object when the hub asks for another item,
/// holstering the old one and drawing the new one in time, and decides when the player may
/// aim and when an attack reaches the held weapon.

#include <vector>

#include "hearth/object.h"
#include "hearth/routine.h"
#include "player/player_behaviour.h"

namespace hearth {
class Camera;
}  // namespace hearth

namespace Emberwild {

class FPObject;
class FPWeaponBase;
class SavableItem;

/// A player component; every `FPObject` among its descendants is a held model it may draw.
class FPManager : public PlayerBehaviour {
  HEARTH_TYPE(FPManager, PlayerBehaviour)
 public:
  /// The player's view of the world; its view angle narrows while aiming a gun.
  hearth::Ref<hearth::Camera> m_WorldCamera;
  /// The camera that draws the held object; its view angle is the held object's `m_TargetFOV`.
  hearth::Ref<hearth::Camera> m_FPCamera;
  /// World view angle when not aiming / aiming with a gun, degrees.
  float m_NormalFOV = 75;
  float m_AimFOV = 45;
  /// How fast the world view angle moves, degrees a second.
  float m_FOVSetSpeed = 30;
  /// Movement speed factor while aiming.
  float m_AimSpeedMultiplier = 0.6f;
  /// Seconds before a drawn object can be used or aimed.
  float m_DrawTime = 0.7f;
  /// Seconds to put the current object away.
  float m_HolsterTime = 0.5f;

  /// The tryer of the hub's `ChangeEquippedItem`: holsters the held object and draws the one
  /// named like `item` after the holster time (on the next frame when `instantly`). Always true.
  bool Try_ChangeEquippedItem(std::shared_ptr<SavableItem> item, bool instantly);

  /// Every held model under the manager, active or not, in hierarchy order.
  const std::vector<hearth::Ref<FPObject>>& Objects() const { return m_Objects; }
  /// The drawn (or still holstering) object; null with empty hands.
  FPObject* EquippedObject() const { return m_EquippedObject.Get(); }
  /// The equipped object when it is a weapon.
  FPWeaponBase* EquippedWeapon() const { return m_EquippedWeapon.Get(); }
  /// Game clock from which the pending draw may happen.
  float NextTimeCanEquip() const { return m_NextTimeCanEquip; }
  /// Game clock from which the pending deactivation may happen.
  float NextTimeCanDisable() const { return m_NextTimeCanDisable; }
  bool WaitingToEquip() const { return m_WaitingToEquip; }
  bool WaitingToDisable() const { return m_WaitingToDisable; }

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  /// The cameras content left unset: those below the manager named "World Camera" and "FP Camera".
  void FindCameras();
  void CollectObjects();
  void Draw();
  void SetWorldFOV(float target);
  hearth::Routine C_SetFOV(float target);
  float Now() const;

  bool TryStart_Aim();
  void OnStop_Aim();
  void OnStop_Sleep();
  void OnChanged_IsCloseToAnObject();
  bool Try_AttackOnce();
  bool Try_AttackContinuously();
  /// The conditions both attack tryers share.
  bool MayAttack();

  std::vector<hearth::Ref<FPObject>> m_Objects;
  /// The hub whose tryers it holds.
  hearth::Ref<PlayerEventHandler> m_Hub;
  hearth::Ref<FPObject> m_EquippedObject;
  hearth::Ref<FPWeaponBase> m_EquippedWeapon;
  float m_NextTimeCanEquip = 0;
  bool m_WaitingToEquip = false;
  bool m_WaitingToDisable = false;
  float m_NextTimeCanDisable = 0;
  hearth::RoutineHandle m_FOVSetter;
};

}  // namespace Emberwild
