/*
 * Turns the time since the last meal into a hunger flag and publishes it to the world state and,
 * when there is one, the event hub.
 */
#include "ai/entity_vitals.h"

#include "ai/ai_brain.h"
#include "ai/ai_event_handler.h"
#include "hearth/time.h"

namespace Emberwild::AI {

HEARTH_STRUCT_FIELDS(EntityVitals) {
  fields.Add("m_HungerRegenerationTime", &EntityVitals::m_HungerRegenerationTime);
  fields.Add("m_LastTimeFed", &EntityVitals::m_LastTimeFed);
  fields.Add("m_IsHungry", &EntityVitals::m_IsHungry);
}

void EntityVitals::Update(AIBrain& brain) {
  // Only switches hunger on; Eat switches it off. Fed at 30 with 120 seconds to last, the creature
  // turns hungry once the clock passes 150.
  if (!m_IsHungry && hearth::Time::Now() - m_LastTimeFed > m_HungerRegenerationTime) m_IsHungry = true;
  brain.WorldState().OverrideValue(Flags::IsHungry, m_IsHungry);
  if (AIEventHandler* hub = brain.AI()) {
    hub->IsHungry.Set(m_IsHungry);
    hub->LastFedTime.Set(m_LastTimeFed);
  }
}

}  // namespace Emberwild::AI
