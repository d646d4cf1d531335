/*
 * Runs the player's stamina, heavy breathing, thirst and hunger each frame on top of the generic
 * vitals, and scales health changes by defence before the generic rule applies them. The values
 * live on the hub; this class reads and sets them there, and joins in running, jumping and
 * sleeping through callbacks added in Start.
 */
#include "player/player_vitals.h"

#include <algorithm>

#include "hearth/field_codec.h"
#include "hearth/game_object.h"
#include "hearth/time.h"
#include "hub/player_event_handler.h"

namespace Emberwild {

namespace {
constexpr float kMaxStat = 100;
}  // namespace

HEARTH_REGISTER(PlayerVitals) {
  fields.Add("m_StaminaDepletionRate", &PlayerVitals::m_StaminaDepletionRate);
  fields.Add("m_StaminaRegeneration", &PlayerVitals::m_StaminaRegeneration);
  fields.Add("m_BreathingHeavyAudio", &PlayerVitals::m_BreathingHeavyAudio);
  fields.Add("m_BreathingHeavyDuration", &PlayerVitals::m_BreathingHeavyDuration);
  fields.Add("m_JumpStaminaTake", &PlayerVitals::m_JumpStaminaTake);
  fields.Add("m_ThirstDepletion", &PlayerVitals::m_ThirstDepletion);
  fields.Add("m_HungerDepletion", &PlayerVitals::m_HungerDepletion);
  fields.Add("m_SleepRestoresHealth", &PlayerVitals::m_SleepRestoresHealth);
  fields.Add("m_LastHeavyBreathTime", &PlayerVitals::m_LastHeavyBreathTime);
}

PlayerEventHandler* PlayerVitals::Player() {
  if (!m_Player) m_Player = GetComponentInParent<PlayerEventHandler>(true);
  return m_Player.Get();
}

// ---------------------------------------------------------------------------------------
// First frame

void PlayerVitals::Start() {
  EntityVitals::Start();
  PlayerEventHandler* player = Player();
  if (player == nullptr) return;
  // Activities cannot drop a callback, so each one checks that this vitals still exists.
  const hearth::Ref<PlayerVitals> self(this);
  // Once the vitals are gone this answers true, so a leftover callback does not block running.
  player->Run.AddStartTryer([self] { return !self || self->TryStart_Run(); });
  player->Jump.AddStartListener([self] {
    if (self) self->OnStart_Jump();
  });
  // Read only here, so changing the flag after the first frame has no effect.
  if (m_SleepRestoresHealth) {
    player->Sleep.AddStopListener([self] {
      if (self) self->OnStop_Sleep();
    });
  }
}

// ---------------------------------------------------------------------------------------
// Every frame

void PlayerVitals::Update() {
  EntityVitals::Update();
  PlayerEventHandler* player = Player();
  if (player == nullptr) return;
  UpdateStamina(*player);
  UpdateBreathing(*player);
  m_ThirstDepletion.Update(player->Thirst, player->ChangeHealth);
  m_HungerDepletion.Update(player->Hunger, player->ChangeHealth);
}

void PlayerVitals::UpdateStamina(PlayerEventHandler& player) {
  if (player.Run.Active()) {
    // Paused anew on every running frame, and the return skips the refill, so stamina never drains
    // and recovers in one frame.
    m_StaminaRegeneration.Pause();
    ModifyStamina(-m_StaminaDepletionRate * hearth::Time::DeltaTime());
    return;
  }
  if (m_StaminaRegeneration.CanRegenerate() && player.Stamina.Get() < kMaxStat)
    ModifyStamina(m_StaminaRegeneration.RegenDelta());
}

void PlayerVitals::UpdateBreathing(PlayerEventHandler& player) {
  // Heavy breathing needs fully spent stamina while recovery is still paused. Comparing with
  // exactly 0 works because ModifyStamina clamps to 0.
  if (m_StaminaRegeneration.CanRegenerate() || player.Stamina.Get() != 0) return;
  const float now = hearth::Time::Now();
  // With a last breath at 10 and a duration of 5, the next sound waits until the time is past 15.
  if (!(now - m_LastHeavyBreathTime > m_BreathingHeavyDuration)) return;
  m_BreathingHeavyAudio.Play2D(SelectionMethod::RandomlyButExcludeLast, 1);
  m_LastHeavyBreathTime = now;
}

// ---------------------------------------------------------------------------------------
// Handlers

void PlayerVitals::ModifyStamina(float delta) {
  PlayerEventHandler* player = Player();
  if (player == nullptr) return;
  // The clamp absorbs any excess: a jump costing 10 with 3 left ends at 0, not -7.
  player->Stamina.Set(std::clamp(player->Stamina.Get() + delta, 0.0f, kMaxStat));
}

bool PlayerVitals::TryStart_Run() {
  // Comes before the check, so even a refused attempt to run holds recovery back.
  m_StaminaRegeneration.Pause();
  PlayerEventHandler* player = Player();
  return player != nullptr && player->Stamina.Get() > 0;
}

void PlayerVitals::OnStart_Jump() { ModifyStamina(-m_JumpStaminaTake); }

void PlayerVitals::OnStop_Sleep() {
  PlayerEventHandler* player = Player();
  if (player == nullptr) return;
  HealthEventData wake;
  wake.Delta = 100;
  // Goes through the hub's health change like any other, rather than setting the health directly.
  player->ChangeHealth.Try(wake);
}

// Works on a copy, because the in-place version overwrites the delta and the caller's data is
// const.
bool PlayerVitals::Try_ChangeHealth(const HealthEventData& data) {
  HealthEventData scaled = data;
  return Try_ChangeHealthInPlace(scaled);
}

// The caller's own delta is left scaled afterwards. Without a hub there is no defence to read, and
// the delta passes unscaled.
bool PlayerVitals::Try_ChangeHealthInPlace(HealthEventData& data) {
  PlayerEventHandler* player = Player();
  if (player != nullptr) data.Delta = ScaleByDefense(data.Delta, player->Defense.Get());
  // The generic rule itself, not this class's override: the delta is scaled once.
  return EntityVitals::Try_ChangeHealth(data);
}

}  // namespace Emberwild
