/*
 * Ties the bow to the player's Aim activity: starting to aim draws the string, and an attack
 * looses an arrow and ends the aim. The time of the next permitted shot links the two, since it is
 * checked both when aiming starts and when an arrow is loosed. An arrow costs wear before it is
 * launched. The string's pose follows the Aim state every frame.
 */
#include "weapons/fp_bow.h"

#include "hearth/camera.h"
#include "hearth/field_codec.h"
#include "hearth/game_object.h"
#include "hearth/log.h"
#include "hearth/world.h"
#include "crafting/anvil.h"
#include "hub/player_event_handler.h"
#include "weapons/projectile_launch.h"
#include "weapons/shafted_projectile.h"
#include "weapons/weapon_wear.h"

namespace Emberwild {

HEARTH_REGISTER(FPBow) {
  fields.Add("m_Mask", &FPBow::m_Mask);
  fields.Add("m_MaxDistance", &FPBow::m_MaxDistance);
  fields.Add("m_MinTimeBetweenShots", &FPBow::m_MinTimeBetweenShots);
  fields.Add("m_ArrowPrefab", &FPBow::m_ArrowPrefab);
  fields.Add("m_SpawnOffset", &FPBow::m_SpawnOffset);
  fields.Add("m_AudioSource", &FPBow::m_AudioSource);
  fields.Add("m_ReleaseAudio", &FPBow::m_ReleaseAudio);
  fields.Add("m_StretchAudio", &FPBow::m_StretchAudio);
  fields.Add("m_NextTimeCanShoot", &FPBow::m_NextTimeCanShoot);
  fields.Add("anvilobj", &FPBow::anvilobj);
  fields.Add("m_DrawPose", &FPBow::m_DrawPose);
}

// ---------------------------------------------------------------- creation

void FPBow::Awake() {
  FPWeaponBase::Awake();
  PlayerEventHandler* player = Player();
  if (player == nullptr) return;
  // Activities cannot drop a tryer, so it checks that the bow still exists.
  const hearth::Ref<FPBow> self(this);
  player->Aim.AddStartTryer([self] { return !self || self->OnTryStart_Aim(); });
}

void FPBow::Start() { anvilobj = FindLevelAnvil(*this); }

float FPBow::Now() const { return static_cast<float>(GetWorld().GetClock().now); }

// ---------------------------------------------------------------- every frame

void FPBow::Update() {
  const PlayerEventHandler* player = Player();
  // Runs for a bow that is not enabled too, passing false, so its string returns to rest.
  m_DrawPose.Update(IsEnabled && player != nullptr && player->Aim.Active(),
                    static_cast<float>(GetWorld().GetClock().delta));
}

// ---------------------------------------------------------------- drawing and loosing

bool FPBow::OnTryStart_Aim() {
  if (Now() >= m_NextTimeCanShoot) {
    if (IsEnabled) m_StretchAudio.Play(SelectionMethod::Randomly, m_AudioSource.Get());
    return true;
  }
  // During the pause an enabled bow refuses the aim. One that is not enabled agrees, so it does
  // not block aiming for whichever weapon is in use.
  return !IsEnabled;
}

bool FPBow::TryAttackOnce(hearth::Camera* camera) {
  PlayerEventHandler* player = Player();
  if (player == nullptr || camera == nullptr) return false;
  if (!player->Aim.Active()) player->Aim.TryStart();
  // Asks again after TryStart, which a tryer may have refused. If it succeeded, the same press
  // goes on to loose the arrow.
  if (!player->Aim.Active() || Now() < m_NextTimeCanShoot) return false;
  m_ReleaseAudio.Play(SelectionMethod::Randomly, m_AudioSource.Get());
  SpawnArrow(*camera);
  // Loosed at 12 s with a pause of 1 s, the bow can be drawn again from 13 s.
  m_NextTimeCanShoot = Now() + m_MinTimeBetweenShots;
  player->Aim.ForceStop();
  m_Attack.Send();
  return true;
}

ShaftedProjectile* FPBow::SpawnArrow(hearth::Camera& camera) {
  if (!m_ArrowPrefab) {
    hearth::Log::Error("[" + GetGameObject().Name() + ".FPBow] - No arrow prefab assigned in the inspector! Please assign one.");
    return nullptr;
  }
  // Comes after the template check, so a bow without an arrow template is not worn by trying.
  if (Wear(*this, WeaponKind::Bow, anvilobj) == WearOutcome::WornOut) return nullptr;
  const LaunchAim aim{m_ArrowPrefab.value, m_Mask, m_MaxDistance, m_SpawnOffset};
  return LaunchProjectile(*this, camera, aim, Player());
}

}  // namespace Emberwild
