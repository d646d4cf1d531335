/*
 * Runs after a noticed target, screaming on the way. CanActivate does more than test: it picks the
 * target and records it in the detection, where the attack and its damage event read it, so it
 * must run before Activate. OnUpdate renews the destination on each call and switches between
 * standing and running by the agent's actual velocity. StillValid puts the run flag and agent
 * rotation back once no target is left.
 */
#include "ai/chase.h"

#include "ai/ai_brain.h"
#include "ai/ai_math.h"
#include "ai/ai_settings.h"
#include "hearth/random.h"
#include "hearth/time.h"

namespace Emberwild::AI::Actions {

HEARTH_REGISTER(Chase) {
  fields.Add("m_InitialScreamAudio", &Chase::m_InitialScreamAudio);
  fields.Add("m_ScreamingAudio", &Chase::m_ScreamingAudio);
  fields.Add("m_ScreamInterval", &Chase::m_ScreamInterval);
}

namespace {
// Below this squared speed the creature counts as standing.
constexpr float kStandingSqrSpeed = 0.01f;
constexpr float kInitialScreamDistance = 3.5f;
}  // namespace

void Chase::OnStart(AIBrain&) {
  m_IsInterruptable = false;
  m_Priority = 1;
  m_RepeatType = ActionRepeatType::Single;
  m_Preconditions.Add(Flags::PlayerInSight, true);
  m_Effects.Add(Flags::CanAttackPlayer, true);
  ResetValues();
}

bool Chase::CanActivate(AIBrain& brain) {
  EntityDetection& detection = brain.Settings()->Detection();
  if (!detection.HasTarget()) return false;
  m_Target = detection.GetRandomTarget();
  // Kept in step with m_Target, and cleared when the pick is null, so that no later blow goes to
  // an earlier target.
  detection.LastChasedTarget = m_Target ? &m_Target->GetGameObject() : nullptr;
  return static_cast<bool>(m_Target);
}

void Chase::Activate(AIBrain& brain) {
  AISettings& settings = *brain.Settings();
  if (!m_Target) return;
  settings.Movement().MoveTo(m_Target->Position(), true);
  if (hearth::Distance(brain.GetTransform().Position(), m_Target->Position()) > kInitialScreamDistance)
    m_InitialScreamAudio.Play(SelectionMethod::RandomlyButExcludeLast, settings.AudioSource(), 1);
}

void Chase::OnUpdate(AIBrain& brain) {
  AISettings& settings = *brain.Settings();
  if (!m_Target) return;
  EntityMovement& movement = settings.Movement();
  movement.MoveTo(m_Target->Position(), true);
  hearth::NavMeshAgent* agent = movement.Agent();
  const hearth::Vector3 velocity = agent != nullptr ? agent->Velocity() : hearth::Vector3::Zero();
  // The limit is squared: 0.01 means 0.1 units per second. A missing agent gives zero velocity and
  // counts as standing.
  if (velocity.SqrMagnitude() < kStandingSqrSpeed) {
    settings.Animation().ToggleBool("Run", false);
    // While standing, the creature is turned by hand; the agent's own turning is off so the two do
    // not compete.
    if (agent != nullptr) agent->m_UpdateRotation = false;
    RotateTowards(brain.GetTransform(), m_Target->Position(), 5);
    return;
  }
  if (agent != nullptr) agent->m_UpdateRotation = true;
  settings.Animation().ToggleBool("Run", true);
  const float now = hearth::Time::Now();
  if (now > m_NextScreamTime) {
    m_ScreamingAudio.Play(SelectionMethod::RandomlyButExcludeLast, settings.AudioSource(), 1);
    // With the default interval, a scream at 20.0 is followed by one no sooner than 20.7, the
    // pause being drawn anew each time.
    m_NextScreamTime = now + hearth::Random::Range(m_ScreamInterval.x, m_ScreamInterval.y);
  }
}

bool Chase::StillValid(AIBrain& brain) {
  AISettings& settings = *brain.Settings();
  if (settings.Detection().HasTarget()) return true;
  settings.Animation().ToggleBool("Run", false);
  // The last update may have ended in the standing branch with agent rotation off, which would
  // carry over into the next action.
  if (hearth::NavMeshAgent* agent = settings.Movement().Agent()) agent->m_UpdateRotation = true;
  return false;
}

bool Chase::IsDone(AIBrain& brain) {
  AISettings& settings = *brain.Settings();
  if (!settings.Movement().ReachedDestination(true) || !m_Target) return false;
  hearth::NavMeshAgent* agent = settings.Movement().Agent();
  const float stopping = agent != nullptr ? agent->m_StoppingDistance : 0;
  // Both sides are squared: a stopping distance of 2 needs a squared distance below 4. Without an
  // agent the limit is 0, so the chase never reports done.
  return (brain.GetTransform().Position() - m_Target->Position()).SqrMagnitude() < stopping * stopping;
}

void Chase::ResetValues() { m_Target.Reset(); }

}  // namespace Emberwild::AI::Actions
