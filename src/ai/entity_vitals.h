#pragma once
/// A creature's hunger record (not the health rule, which every entity shares).

#include "hearth/field_codec.h"

namespace Emberwild::AI {

class AIBrain;

/// A creature stays fed for a while after it eats, then grows hungry.
struct EntityVitals {
  HEARTH_STRUCT(EntityVitals)

  /// Seconds a meal lasts.
  float m_HungerRegenerationTime = 120;
  /// Game-clock seconds of the last meal.
  float m_LastTimeFed = 0;
  bool m_IsHungry = false;

  bool IsHungry() const { return m_IsHungry; }
  void SetIsHungry(bool hungry) { m_IsHungry = hungry; }
  float LastTimeFed() const { return m_LastTimeFed; }
  void SetLastTimeFed(float time) { m_LastTimeFed = time; }
  /// Grows hungry once the meal has lasted out; writes "Is Hungry" into the world state.
  void Update(AIBrain& brain);
};

}  // namespace Emberwild::AI
