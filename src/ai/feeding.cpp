/*
 * Satisfies hunger in two chained actions: FindFood walks to a point and supplies NextToFood,
 * which Eat requires before it can supply IsHungry = false. Eat runs on a timer and writes the
 * result into the vitals, from which the hunger flag is published.
 */
#include "ai/feeding.h"

#include "ai/ai_brain.h"
#include "ai/ai_settings.h"
#include "hearth/time.h"

namespace Emberwild::AI::Actions {

HEARTH_REGISTER(FindFood) {}
HEARTH_REGISTER(Eat) { fields.Add("m_EatTime", &Eat::m_EatTime); }

void FindFood::OnStart(AIBrain& brain) {
  m_Priority = 8;
  m_IsInterruptable = true;
  m_RepeatType = ActionRepeatType::Single;
  m_Preconditions.Add(Flags::IsHungry, true);
  m_Effects.Add(Flags::NextToFood, true);
  PointBased::OnStart(brain);
  // Needs the points the base call has just gathered. Activate advances again, so with five
  // sequenced points the first walk goes to index 2.
  ChangePatrolPoint();
}

bool FindFood::CanActivate(AIBrain& brain) {
  return PointBased::CanActivate(brain) && brain.Settings()->Vitals().IsHungry();
}

void Eat::OnStart(AIBrain&) {
  m_Priority = 8;
  m_IsInterruptable = true;
  m_RepeatType = ActionRepeatType::Single;
  m_Preconditions.Add(Flags::NextToFood, true);
  m_Effects.Add(Flags::IsHungry, false);
}

void Eat::Activate(AIBrain& brain) {
  // Comes before the start time is taken, since it zeroes that field.
  ResetValues();
  brain.Settings()->Animation().ToggleBool("Eat", true);
  m_EatStartTime = hearth::Time::Now();
}

void Eat::OnUpdate(AIBrain& brain) {
  const float now = hearth::Time::Now();
  if (!(now - m_EatStartTime > m_EatTime)) return;
  EntityVitals& vitals = brain.Settings()->Vitals();
  // Clearing the flag alone would not last: with an old meal time, EntityVitals::Update would set
  // it again.
  vitals.SetLastTimeFed(now);
  vitals.SetIsHungry(false);
  m_IsDoneEating = true;
  brain.Settings()->Animation().ToggleBool("Eat", false);
}

// Also ends the animation of an interrupted meal, which leaves the vitals unfed.
void Eat::OnDeactivation(AIBrain& brain) { brain.Settings()->Animation().ToggleBool("Eat", false); }

bool Eat::IsDone(AIBrain&) { return m_IsDoneEating; }

void Eat::ResetValues() {
  m_EatStartTime = 0;
  m_IsDoneEating = false;
}

}  // namespace Emberwild::AI::Actions
