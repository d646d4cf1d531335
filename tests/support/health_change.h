#pragma once
// What the vitals tests share: a health change as a hub carries it, and a frame that adds up.

#include "hearth/math.h"
#include "hub/health_event_data.h"

namespace emberwild_test {

/// Quarter seconds add up exactly on the game clock, so pauses and ticks end on known frames.
constexpr double kQuarterFrame = 0.25;

/// A change of health by `delta`, struck at `point`.
inline Emberwild::HealthEventData HealthChange(float delta, hearth::Vector3 point = hearth::Vector3::Zero()) {
  Emberwild::HealthEventData data;
  data.Delta = delta;
  data.HitPoint = point;
  return data;
}

}  // namespace emberwild_test
