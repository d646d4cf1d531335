#pragma once
/// The breathing opacity of a building preview.

#include "hearth/math.h"

namespace Emberwild::Building {

/// Moves a colour's alpha between two ends, one end per start.
class AlphaPulse {
 public:
  bool m_IsLerping = false;
  /// True once the alpha last reached `m_PulseMax`, so the next start heads for `m_PulseMin`.
  bool m_PulsingAtMax = false;
  float m_PulseMin = 0.4f;
  float m_PulseMax = 0.9f;
  float m_LerpDuration = 2;
  float m_StartTime = 0;
  hearth::Color m_ToPulse;

  AlphaPulse() = default;
  /// A pulse of `color`'s alpha between `min` and `max`.
  AlphaPulse(hearth::Color color, float min, float max);

  /// Starts a move towards the far end over `duration` seconds; nothing while one is running.
  void StartPulse(float duration);
  /// One frame of the move: the alpha blends towards the end by the elapsed share of the
  /// duration, and lands on it when the duration is over. Returns the alpha.
  float Update();
  float Alpha() const { return m_ToPulse.a; }
};

}  // namespace Emberwild::Building
