#include "weapons/fp_spear.h"

#include <cmath>

#include "hearth/camera.h"
#include "hearth/field_codec.h"
#include "hearth/game_object.h"
#include "hearth/log.h"
#include "hearth/world.h"
#include "crafting/anvil.h"
#include "hub/player_event_handler.h"
#include "weapons/projectile_launch.h"
#include "weapons/weapon_wear.h"

namespace Emberwild {

HEARTH_REGISTER(FPSpear) {
  fields.Add("m_Mask", &FPSpear::m_Mask);
  fields.Add("m_MaxDistance", &FPSpear::m_MaxDistance);
  fields.Add("m_MinTimeBetweenThrows", &FPSpear::m_MinTimeBetweenThrows);
  fields.Add("m_SpearPrefab", &FPSpear::m_SpearPrefab);
  fields.Add("m_SpawnOffset", &FPSpear::m_SpawnOffset);
  fields.Add("m_SpawnDelay", &FPSpear::m_SpawnDelay);
  fields.Add("m_AudioSource", &FPSpear::m_AudioSource);
  fields.Add("m_ThrowAudio", &FPSpear::m_ThrowAudio);
  fields.Add("m_NextTimeCanThrow", &FPSpear::m_NextTimeCanThrow);
  fields.Add("anvilobj", &FPSpear::anvilobj);
  fields.Add("m_DrawPose", &FPSpear::m_DrawPose);
}

// ---------------------------------------------------------------- creation and first frame

void FPSpear::Awake() {
  FPWeaponBase::Awake();
  PlayerEventHandler* player = Player();
  if (player == nullptr) return;
  // Joined at creation rather than at the first frame, so an aim before the spear was ever drawn
  // is already judged by it. Activities cannot drop a tryer, so it checks the spear still exists.
  const hearth::Ref<FPSpear> self(this);
  player->Aim.AddStartTryer([self] { return !self || self->OnTryStart_Aim(); });
}

void FPSpear::Start() { anvilobj = FindLevelAnvil(*this); }

float FPSpear::Now() const { return static_cast<float>(GetWorld().GetClock().now); }

bool FPSpear::CanThrow() const { return Now() > m_NextTimeCanThrow; }

// ---------------------------------------------------------------- every frame

void FPSpear::Update() {
  const PlayerEventHandler* player = Player();
  m_DrawPose.Update(IsEnabled && player != nullptr && player->Aim.Active() && m_PendingThrows == 0,
                    static_cast<float>(GetWorld().GetClock().delta));
}

// A put-away spear's throw routine ends with it: no spear is still on its way out of the hand.
void FPSpear::OnDisable() {
  FPWeaponBase::OnDisable();
  m_PendingThrows = 0;
}

// ---------------------------------------------------------------- raising and throwing

bool FPSpear::OnTryStart_Aim() { return !IsEnabled || CanThrow(); }

bool FPSpear::TryAttackOnce(hearth::Camera* camera) {
  PlayerEventHandler* player = Player();
  if (player == nullptr || camera == nullptr) return false;
  if (!player->Aim.Active()) player->Aim.TryStart();
  if (!player->Aim.Active() || !CanThrow()) return false;
  m_ThrowAudio.Play(SelectionMethod::Randomly, m_AudioSource.Get());
  const float delay = std::isfinite(m_SpawnDelay) && m_SpawnDelay > 0 ? m_SpawnDelay : 0;
  StartRoutine(C_Throw(camera, delay));
  m_NextTimeCanThrow = Now() + m_MinTimeBetweenThrows;
  m_Attack.Send();
  return true;
}

hearth::Routine FPSpear::C_Throw(hearth::Ref<hearth::Camera> camera, float delay) {
  if (!m_SpearPrefab) {
    hearth::Log::Error("The spear prefab is not assigned in the inspector!.");
    co_return;
  }
  if (Wear(*this, WeaponKind::Spear, anvilobj) == WearOutcome::WornOut) co_return;
  ++m_PendingThrows;
  co_await hearth::WaitSeconds(delay);
  --m_PendingThrows;
  hearth::Camera* view = camera.Get();
  if (view == nullptr) co_return;
  const LaunchAim aim{m_SpearPrefab.value, m_Mask, m_MaxDistance, m_SpawnOffset};
  LaunchProjectile(*this, *view, aim, Player());
}

}  // namespace Emberwild
