/*
 * Swings an alpha between two ends, one timed move per start: StartPulse notes the time, and each
 * Update blends the alpha, then on landing ends the move and turns the direction round.
 */
#include "building/alpha_pulse.h"

#include <algorithm>

#include "hearth/time.h"

namespace Emberwild::Building {

AlphaPulse::AlphaPulse(hearth::Color color, float min, float max) : m_PulseMin(min), m_PulseMax(max), m_ToPulse(color) {}

void AlphaPulse::StartPulse(float duration) {
  if (m_IsLerping) return;
  m_IsLerping = true;
  m_LerpDuration = duration;
  m_StartTime = static_cast<float>(hearth::Time::Now());
}

float AlphaPulse::Update() {
  if (!m_IsLerping) return m_ToPulse.a;
  const float end = m_PulsingAtMax ? m_PulseMin : m_PulseMax;
  const float share =
      m_LerpDuration > 0 ? (static_cast<float>(hearth::Time::Now()) - m_StartTime) / m_LerpDuration : 1.0f;
  if (share >= 1) {
    m_ToPulse.a = end;
    m_IsLerping = false;
    m_PulsingAtMax = !m_PulsingAtMax;
    return m_ToPulse.a;
  }
  // Blends from the current alpha, so repeated calls run ahead of a straight line.
  m_ToPulse.a += (end - m_ToPulse.a) * std::clamp(share, 0.0f, 1.0f);
  return m_ToPulse.a;
}

}  // namespace Emberwild::Building
