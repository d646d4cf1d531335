/*
 * Drives a creature away from a detected target, screaming at intervals. A target must be close
 * for the flight to start, but it lasts until detection holds no target at all, so the two limits
 * differ. Each update picks a target and sends the movement to the point opposite it.
 */
#include "ai/flee.h"

#include "ai/ai_brain.h"
#include "ai/ai_settings.h"
#include "hearth/time.h"
#include "hearth/transform.h"

namespace Emberwild::AI::Actions {

HEARTH_REGISTER(Flee) {
  fields.Add("m_MinFleeDistance", &Flee::m_MinFleeDistance);
  fields.Add("m_ScreamAudio", &Flee::m_ScreamAudio);
  fields.Add("m_ScreamInterval", &Flee::m_ScreamInterval);
}

void Flee::OnStart(AIBrain&) {
  m_Priority = 12;
  m_IsInterruptable = true;
  m_RepeatType = ActionRepeatType::Single;
  m_Preconditions.Add(Flags::PlayerInSight, true);
  m_Effects.Add(Flags::PlayerInSight, false);
}

bool Flee::CanActivate(AIBrain& brain) {
  const EntityDetection& detection = brain.Settings()->Detection();
  const hearth::Transform* target = detection.GetRandomTarget();
  // With several targets only the one drawn at random is measured, so the answer can differ
  // between calls.
  return target != nullptr && hearth::Distance(brain.GetTransform().Position(), target->Position()) < m_MinFleeDistance;
}

void Flee::OnUpdate(AIBrain& brain) {
  AISettings& settings = *brain.Settings();
  if (const hearth::Transform* target = settings.Detection().GetRandomTarget()) {
    const hearth::Vector3 position = brain.GetTransform().Position();
    // Mirrors the target through the creature: at x = 4 with the target at x = 1, it heads for 4 +
    // (4 - 1) = 7.
    m_FleePosition = position + (position - target->Position());
    settings.Movement().MoveTo(m_FleePosition, true);
  }
  const float now = hearth::Time::Now();
  // The last scream starts at 0, so the first one comes at once when the clock is already past the
  // interval.
  if (now - m_LastTimeScreamed >= m_ScreamInterval) {
    m_ScreamAudio.Play(SelectionMethod::RandomlyButExcludeLast, settings.AudioSource(), 1);
    m_LastTimeScreamed = now;
  }
}

void Flee::OnDeactivation(AIBrain& brain) { brain.Settings()->Animation().ToggleBool("Run", false); }

bool Flee::StillValid(AIBrain& brain) { return brain.Settings()->Detection().HasTarget(); }

bool Flee::IsDone(AIBrain& brain) { return !brain.Settings()->Detection().HasTarget(); }

}  // namespace Emberwild::AI::Actions
