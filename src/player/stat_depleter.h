#pragma once
/// How a need (thirst, hunger) drains, and what an empty one costs.

#include "framework/event_primitives.h"
#include "hearth/type_registry.h"
#include "hub/health_event_data.h"

namespace Emberwild {

/// One need's drain rate and the damage it does while empty.
struct StatDepleter {
  HEARTH_STRUCT(StatDepleter)

  /// Points lost per second.
  float m_DepletionRate = 1;
  /// Health lost per tick while the need is empty.
  float m_Damage = 3;
  /// Seconds between two ticks.
  float m_DamagePeriod = 3;
  /// Game-clock seconds of the last tick.
  float m_LastDamageTime = 0;

  /// One frame of the need: drains `statValue`; while it is empty, hurts through `healthChanger`
  /// every period and shows the empty needs' messages.
  void Update(Value<float>& statValue, Attempt<HealthEventData>& healthChanger);
};

/// The message of an empty thirst; Chinese in both languages.
inline constexpr const char* kThirstMessage = "渴......";
/// The message of an empty hunger; Chinese in both languages.
inline constexpr const char* kHungerMessage = "饿.....";

}  // namespace Emberwild
