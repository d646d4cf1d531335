#pragma once
/// The motion of the held objects in front of the view: they rise when drawn and sink when
/// holstered, lag a little behind a turn of the view (sway) and bob with the player's steps.

#include "hearth/component.h"
#include "hearth/math.h"

namespace Emberwild {

class FPManager;
class PlayerEventHandler;

/// On the pivot that holds every held model; moves the pivot only, so each model keeps its pose.
class FPMotion : public hearth::Behaviour {
  HEARTH_TYPE(FPMotion, hearth::Behaviour)
 public:
  /// Seconds to rise fully after a draw (and to sink on a holster).
  float m_RaiseTime = 0.3f;
  /// How far below its place a holstered object sinks, units.
  float m_LowerDepth = 0.35f;
  /// Offset per degree the view turned in a frame, units; and the most it strays.
  float m_SwayAmount = 0.004f;
  float m_MaxSway = 0.05f;
  /// How quickly the sway settles back, per second.
  float m_SwaySmoothing = 10;
  /// Steps a second at walking speed, and the height and width of the bob, units.
  float m_BobFrequency = 1.8f;
  float m_BobHeight = 0.012f;
  float m_BobWidth = 0.008f;

  /// How far the held object has risen, 0 (put away) to 1 (in place).
  float Raise() const { return m_Raise; }

 protected:
  void Start() override;
  void LateUpdate() override;

 private:
  hearth::Vector3 Bob(const PlayerEventHandler* player, float dt);

  FPManager* m_Manager = nullptr;
  hearth::Vector3 m_Rest;
  hearth::Vector3 m_LastEuler;
  hearth::Vector3 m_Sway;
  float m_Raise = 0;
  float m_BobPhase = 0;
};

}  // namespace Emberwild
