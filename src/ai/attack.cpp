/*
 * Swings at a target on a timer while turning towards it. Activate copies the target the chase
 * left in the detection; OnUpdate only fires the animation trigger, and the damage comes from the
 * clip's event. StillValid and IsDone wait on the same m_NextTimeCanAttack that OnUpdate advances.
 */
#include "ai/attack.h"

#include "ai/ai_brain.h"
#include "ai/ai_math.h"
#include "ai/ai_settings.h"
#include "hearth/time.h"

namespace Emberwild::AI::Actions {

HEARTH_REGISTER(Attack) {
  fields.Add("m_MinAttackDistance", &Attack::m_MinAttackDistance);
  fields.Add("m_AttackInterval", &Attack::m_AttackInterval);
}

void Attack::OnStart(AIBrain&) {
  m_Priority = 10;
  m_IsInterruptable = false;
  m_RepeatType = ActionRepeatType::Single;
  m_Preconditions.Add(Flags::CanAttackPlayer, true);
  m_Effects.Add(Flags::IsPlayerDead, true);
}

bool Attack::CanActivate(AIBrain& brain) { return brain.Settings()->Detection().HasTarget(); }

void Attack::Activate(AIBrain& brain) { m_Target = brain.Settings()->Detection().LastChasedTarget; }

void Attack::OnUpdate(AIBrain& brain) {
  const float now = hearth::Time::Now();
  // Activate leaves this time alone, so an attack restarted early still waits: a swing at 10.0
  // with interval 0.8 allows the next after 10.8.
  if (now > m_NextTimeCanAttack) {
    brain.Settings()->Animation().SetTrigger("Attack");
    m_NextTimeCanAttack = now + m_AttackInterval;
  }
  if (m_Target) RotateTowards(brain.GetTransform(), m_Target->GetTransform().Position(), 5);
}

bool Attack::StillValid(AIBrain& brain) {
  // A swing always runs out its interval.
  if (!(hearth::Time::Now() > m_NextTimeCanAttack)) return true;
  if (!m_Target) return false;
  const float distance = hearth::Distance(brain.GetTransform().Position(), m_Target->GetTransform().Position());
  return distance < m_MinAttackDistance && brain.Settings()->Detection().HasTarget();
}

bool Attack::IsDone(AIBrain&) { return m_HasKilledPlayer && hearth::Time::Now() > m_NextTimeCanAttack; }

}  // namespace Emberwild::AI::Actions
