#pragma once
/// The flickering light of a fire: it fades in and out when the fire lights or goes out.

#include "hearth/component.h"
#include "hearth/light.h"

namespace Emberwild {

/// Sits beside the `Light` it drives.
class Firelight : public hearth::Behaviour {
  HEARTH_TYPE(Firelight, hearth::Behaviour)
 public:
  /// Seconds of game clock a fade in or out takes.
  float m_ToggleDuration = 0.5f;
  float m_LightIntensity = 1;
  float m_LightRange = 2;
  /// How far the flicker lifts the intensity above `m_LightIntensity`.
  float m_IntensityNoise = 1;

  /// Fades the light in (`on`) or out, replacing a fade already running.
  void Toggle(bool on);
  /// Whether a fade runs now (the flicker waits for its end).
  bool IsInTransition() const { return m_IsInTransition; }
  /// On or off, as last toggled.
  bool TargetState() const { return m_TargetState; }

 protected:
  void Awake() override;
  void Update() override;
  void OnDisable() override;

 private:
  hearth::Routine C_Transition();
  void MoveTowardsTarget(float seconds);
  void ReachTarget();
  hearth::Light* FindLight();

  hearth::Ref<hearth::Light> m_Light;
  bool m_IsInTransition = false;
  bool m_TargetState = false;
  hearth::RoutineHandle m_Transition;
};

}  // namespace Emberwild
