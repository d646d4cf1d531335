/*
 * Gives each goal the flag it wants and a priority that flips between the two ends of
 * m_PriorityRange. OnStart fills the goal state that the planner matches against action effects,
 * and RecalculatePriority must run before planning for the order to reflect the present situation.
 */
#include "ai/goal.h"

#include "ai/ai_brain.h"
#include "ai/ai_settings.h"
#include "hearth/type_registry.h"

namespace Emberwild::AI::Goals {

HEARTH_REGISTER(Goal) {
  fields.Add("m_Priority", &Goal::m_Priority);
  fields.Add("m_PriorityRange", &Goal::m_PriorityRange);
}
HEARTH_REGISTER(KillPlayer) {}
HEARTH_REGISTER(AvoidPlayer) {}
HEARTH_REGISTER(SatisfyHunger) {}

namespace {
bool HasTargetInRange(AIBrain& brain) {
  AISettings* settings = brain.Settings();
  // Missing settings count as no target, which gives the low priority.
  return settings != nullptr && settings->Detection().HasTarget();
}
}  // namespace

void Goal::OnStart() {}
void Goal::RecalculatePriority(AIBrain&) {}

void KillPlayer::OnStart() {
  // Holds only until the first RecalculatePriority, which replaces it with 0 or 1 under the
  // default range.
  m_Priority = 10;
  m_GoalState.Add(Flags::IsPlayerDead, true);
}

void KillPlayer::RecalculatePriority(AIBrain& brain) {
  m_Priority = HasTargetInRange(brain) ? m_PriorityRange.y : m_PriorityRange.x;
}

void AvoidPlayer::OnStart() { m_GoalState.Add(Flags::PlayerInSight, false); }

void AvoidPlayer::RecalculatePriority(AIBrain& brain) {
  m_Priority = HasTargetInRange(brain) ? m_PriorityRange.y : m_PriorityRange.x;
}

// Eat has this very flag among its effects, which lets the planner start its backward search
// there.
void SatisfyHunger::OnStart() { m_GoalState.Add(Flags::IsHungry, false); }

void SatisfyHunger::RecalculatePriority(AIBrain& brain) {
  AISettings* settings = brain.Settings();
  const bool hungry = settings != nullptr && settings->Vitals().IsHungry();
  m_Priority = hungry ? m_PriorityRange.y : m_PriorityRange.x;
}

}  // namespace Emberwild::AI::Goals
