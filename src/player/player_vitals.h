#pragma once
/// The player's vitals: defence, stamina, thirst, hunger and waking heals.

#include "framework/sound_player.h"
#include "player/entity_vitals.h"
#include "player/stat_depleter.h"

namespace Emberwild {

class PlayerEventHandler;

/// The player's health rule scaled by defence, stamina for running and jumping, the draining
/// needs and the heal on waking.
class PlayerVitals : public EntityVitals {
  HEARTH_TYPE(PlayerVitals, EntityVitals)
 public:
  /// Stamina spent per second of running.
  float m_StaminaDepletionRate = 30;
  StatRegenData m_StaminaRegeneration;
  SoundPlayer m_BreathingHeavyAudio;
  /// Least seconds between two heavy breaths.
  float m_BreathingHeavyDuration = 11;
  /// Stamina spent per jump.
  float m_JumpStaminaTake = 15;
  StatDepleter m_ThirstDepletion;
  StatDepleter m_HungerDepletion;
  /// Whether waking up heals.
  bool m_SleepRestoresHealth = true;
  /// Game-clock seconds of the last heavy breath.
  float m_LastHeavyBreathTime = 0;

  /// Sets `Stamina` to `Stamina` + `delta`, clamped to 0..100.
  void ModifyStamina(float delta);
  /// Scales the change by the hub's defence (gains and losses alike), then the generic rule.
  bool Try_ChangeHealth(const HealthEventData& data) override;

 protected:
  /// As Try_ChangeHealth, leaving the scaled delta in `data` for the hub's listeners.
  bool Try_ChangeHealthInPlace(HealthEventData& data) override;

  void Start() override;
  void Update() override;

 private:
  PlayerEventHandler* Player();
  bool TryStart_Run();
  void OnStart_Jump();
  void OnStop_Sleep();
  void UpdateStamina(PlayerEventHandler& player);
  void UpdateBreathing(PlayerEventHandler& player);

  hearth::Ref<PlayerEventHandler> m_Player;
};

}  // namespace Emberwild
