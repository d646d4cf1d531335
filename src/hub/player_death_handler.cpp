/*
 * Takes the player through death and respawn as a chain of timed phases. A health of exactly 0
 * starts it: `Die` plays the effects, switches off the configured parts and starts `C_Respawn`,
 * and then the camera is laid on the ground. The coroutine announces the ad, restores the camera,
 * moves the player and, after a last wait, refills the vitals. The phase guards the chain, as
 * health changes are ignored until it is `Alive` again.
 */
#include "hub/player_death_handler.h"

#include <string>

#include "hearth/character_controller.h"
#include "hearth/field_codec.h"
#include "hearth/log.h"
#include "hearth/physics.h"
#include "hearth/random.h"
#include "hearth/transform.h"
#include "hearth/world.h"
#include "framework/message_displayer.h"
#include "hub/player_event_handler.h"

namespace Emberwild {

HEARTH_REGISTER(PlayerDeathHandler) {
  fields.Add("m_Camera", &PlayerDeathHandler::m_Camera);
  fields.Add("m_AudioSource", &PlayerDeathHandler::m_AudioSource);
  fields.Add("m_DeathAudio", &PlayerDeathHandler::m_DeathAudio);
  fields.Add("m_ObjectsToDisable", &PlayerDeathHandler::m_ObjectsToDisable);
  fields.Add("m_BehavioursToDisable", &PlayerDeathHandler::m_BehavioursToDisable);
  fields.Add("m_CollidersToDisable", &PlayerDeathHandler::m_CollidersToDisable);
  fields.Add("m_EnableRagdoll", &PlayerDeathHandler::m_EnableRagdoll);
  fields.Add("m_Ragdoll", &PlayerDeathHandler::m_Ragdoll);
  fields.Add("m_AutoRespawn", &PlayerDeathHandler::m_AutoRespawn);
  fields.Add("m_RespawnDuration", &PlayerDeathHandler::m_RespawnDuration);
  fields.Add("m_RespawnBlockTime", &PlayerDeathHandler::m_RespawnBlockTime);
  fields.Add("deathAdsui", &PlayerDeathHandler::deathAdsui);
  fields.Add("isPlayDeathAds", &PlayerDeathHandler::isPlayDeathAds);
}

namespace {

constexpr float kGroundRayLift = 1;
constexpr float kGroundRayLength = 1.5f;
constexpr float kCameraAboveGround = 0.1f;
constexpr float kFallenPitch = -30;
constexpr float kFullVital = 100;
// A wait that content sets: a day at most, and never a negative or broken one.
constexpr float kLongestWait = 86400;

// NaN fails both comparisons and becomes 0, as a negative value does; anything above the limit,
// infinity included, becomes the limit. So -5 gives 0 and 100000 gives 86400.
float Wait(float seconds) { return seconds >= 0 && seconds <= kLongestWait ? seconds : (seconds > 0 ? kLongestWait : 0); }

hearth::Quaternion RandomYaw() { return hearth::Quaternion::Euler({0, hearth::Random::Range(-180.0f, 180.0f), 0}); }

}  // namespace

const char* ToString(DeathPhase phase) {
  switch (phase) {
    case DeathPhase::Alive:
      return "alive";
    case DeathPhase::Fallen:
      return "fallen";
    case DeathPhase::Waiting:
      return "waiting";
    case DeathPhase::Returned:
      return "returned";
  }
  // Reached only by a value outside the enumerators; without a default case, compilers can warn
  // when a new phase is not handled.
  return "";
}

const char* ToString(RespawnPlace place) {
  switch (place) {
    case RespawnPlace::None:
      return "none";
    case RespawnPlace::SleepPosition:
      return "sleepPosition";
    case RespawnPlace::SpawnPoint:
      return "spawnPoint";
  }
  return "";
}

// A function-local static is built on the first call, so a listener can be added during static
// initialisation whatever the order of the source files.
Message<PlayerDeathHandler&>& PlayerDeathHandler::AdDue() {
  static Message<PlayerDeathHandler&> due;
  return due;
}

Message<PlayerDeathHandler&>& PlayerDeathHandler::Reviving() {
  static Message<PlayerDeathHandler&> reviving;
  return reviving;
}

double PlayerDeathHandler::ReturnTime() const {
  // Both tests are needed: a death at clock 0 also has a time of 0, but its phase is no longer
  // `Alive`.
  if (m_TimeOfDeath == 0 && m_Phase == DeathPhase::Alive) return 0;
  // Adds up the same clamped waits that `C_Respawn` makes, so the two must change together. With
  // the default durations a death at 100 returns at 100 + 2 + 10 + 3 = 115.
  return m_TimeOfDeath + kAdDelay + Wait(m_RespawnDuration) + Wait(m_RespawnBlockTime);
}

// ---------------------------------------------------------------- creation

void PlayerDeathHandler::Awake() {
  // Only reported: `Die` and `C_Respawn` test the reference again and go on without a ragdoll.
  if (m_EnableRagdoll && !m_Ragdoll)
    hearth::Log::Error("The ragdoll option has been enabled but no ragdoll object is assigned!");
  m_Player = GetComponent<PlayerEventHandler>();
  if (m_Player)
    m_Player->Health.AddChangeListener(Callback<void()>::Bind<&PlayerDeathHandler::OnChanged_Health>(this));
  // The pose is kept relative to the parent, so it still fits after the player has been moved
  // elsewhere.
  if (m_Camera) {
    m_CamStartPos = m_Camera->GetTransform().LocalPosition();
    m_CamStartRot = m_Camera->GetTransform().LocalRotation();
  }
}

// Removes the listener with the same method and object that `Awake` bound, so the hub does not go
// on calling a destroyed handler.
void PlayerDeathHandler::OnDestroy() {
  if (m_Player)
    m_Player->Health.RemoveChangeListener(Callback<void()>::Bind<&PlayerDeathHandler::OnChanged_Health>(this));
}

// ---------------------------------------------------------------- death

void PlayerDeathHandler::OnChanged_Health() {
  // Blows that land on a body already dead change nothing: one death per life.
  if (!m_Player || m_Phase != DeathPhase::Alive || m_Player->Health.Get() != 0) return;
  Die();
  LayCameraOnGround();
}

void PlayerDeathHandler::Die() {
  // Set before the effects and messages below, so a health change they cause cannot start a second
  // death.
  m_Phase = DeathPhase::Fallen;
  m_TimeOfDeath = GetWorld().GetClock().now;
  m_DeathAudio.Play(SelectionMethod::Randomly, m_AudioSource.Get(), 1);
  if (MessageDisplayer* messages = MessageDisplayer::Instance())
    messages->PushMessage(kDeathMessage, hearth::Color::White(), 30);
  if (m_EnableRagdoll && m_Ragdoll) m_Ragdoll->Enable();
  SetDisabledParts(false);
  // With automatic respawn off, the phase stays `Fallen`, because only the coroutine moves it on.
  if (m_AutoRespawn) m_Respawn = StartRoutine(C_Respawn());
  m_Player->Death.Send();
}

void PlayerDeathHandler::LayCameraOnGround() {
  if (!m_Camera) return;
  const hearth::Vector3 origin = GetTransform().Position() + hearth::Vector3::Up() * kGroundRayLift;
  hearth::RaycastHit hit;
  // With no ground in reach the camera stays where it was.
  if (!hearth::Physics::Raycast(origin, {0, -1, 0}, hit, kGroundRayLength, hearth::Physics::kAllLayers)) return;
  hearth::Transform& camera = m_Camera->GetTransform();
  camera.SetPosition(hit.point + hearth::Vector3::Up() * kCameraAboveGround);
  camera.SetRotation(hearth::Quaternion::Euler({kFallenPitch, hearth::Random::Range(-180.0f, 180.0f), 0}));
}

// Death passes false and revival true over the same three lists, so a listed part is switched on
// at revival even if it was off before the death.
void PlayerDeathHandler::SetDisabledParts(bool enabled) {
  for (const hearth::Ref<hearth::GameObject>& object : m_ObjectsToDisable)
    if (object) object->SetActive(enabled);
  for (const hearth::Ref<hearth::Behaviour>& behaviour : m_BehavioursToDisable)
    if (behaviour) behaviour->SetEnabled(enabled);
  for (const hearth::Ref<hearth::Collider>& collider : m_CollidersToDisable)
    if (collider) collider->SetEnabled(enabled);
}

// ---------------------------------------------------------------- respawn

hearth::Routine PlayerDeathHandler::C_Respawn() {
  // With the default durations the phase becomes `Waiting` 2 s after the death, `Returned` at 12 s
  // and `Alive` at 15 s.
  co_await hearth::WaitSeconds(kAdDelay);
  m_Phase = DeathPhase::Waiting;
  AdDue().Send(*this);
  co_await hearth::WaitSeconds(Wait(m_RespawnDuration));
  if (m_EnableRagdoll && m_Ragdoll) m_Ragdoll->Disable();
  if (m_Camera) {
    // Undoes `LayCameraOnGround`; being local, the pose then follows the player through the move
    // below.
    m_Camera->GetTransform().SetLocalPosition(m_CamStartPos);
    m_Camera->GetTransform().SetLocalRotation(m_CamStartRot);
  }
  MoveToRespawnPlace();
  m_Phase = DeathPhase::Returned;
  co_await hearth::WaitSeconds(Wait(m_RespawnBlockTime));
  // The parts stay off through the wait above, so the player is already at the new place but still
  // blocked.
  SetDisabledParts(true);
  if (!m_Player) co_return;
  m_Player->Health.Set(kFullVital);
  m_Player->Thirst.Set(kFullVital);
  m_Player->Hunger.Set(kFullVital);
  m_Player->Stamina.Set(kFullVital);
  // Set after the vitals and before both messages, so their listeners find a living player with
  // full vitals.
  m_Phase = DeathPhase::Alive;
  Reviving().Send(*this);
  m_Player->Respawn.Send();
  // Cleared last, so listeners of both messages can still read whether the video was watched.
  isPlayDeathAds = false;
}

void PlayerDeathHandler::MoveToRespawnPlace() {
  hearth::Transform& player = GetTransform();
  // Cleared first, so a sleeping place or a failed search does not keep the name from an earlier
  // respawn.
  m_ChosenSpawnPoint.clear();
  hearth::Vector3 place;
  const hearth::Vector3 slept = m_Player ? m_Player->LastSleepPosition.Get() : hearth::Vector3::Zero();
  // Exactly zero stands for no sleeping place, so a position at the world's origin falls through
  // to the spawn points.
  if (!(slept == hearth::Vector3::Zero())) {
    m_ChosenPlace = RespawnPlace::SleepPosition;
    place = slept;
  } else {
    const std::vector<hearth::GameObject*> points = GetWorld().FindGameObjectsWithTag(kSpawnPointTag);
    // With no tagged object the player revives on the spot, keeping both position and rotation.
    if (points.empty()) {
      m_ChosenPlace = RespawnPlace::None;
      m_ChosenPosition = player.Position();
      return;
    }
    // Relies on the integer `Range` leaving out its upper bound: with three points the index must
    // be 0, 1 or 2.
    hearth::GameObject& point = *points[static_cast<std::size_t>(hearth::Random::Range(0, static_cast<int>(points.size())))];
    m_ChosenPlace = RespawnPlace::SpawnPoint;
    m_ChosenSpawnPoint = point.Path();
    place = point.GetTransform().Position();
  }
  if (auto* controller = GetComponent<hearth::CharacterController>())
    controller->Teleport(place);
  else
    player.SetPosition(place);
  // Only the yaw is random, so the player stands upright whatever the rotation was before.
  player.SetRotation(RandomYaw());
  m_ChosenPosition = place;
}

}  // namespace Emberwild
