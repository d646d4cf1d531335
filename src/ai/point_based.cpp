/*
 * Collects a fixed list of positions at start and walks the creature through them, one per
 * activation. m_CurrentIndex selects the point, ChangePatrolPoint moves it on, and CurrentPoint
 * turns it into a position for the movement. FindFood and Patrol build on this, so a change to the
 * index rules affects both.
 */
#include "ai/point_based.h"

#include <algorithm>

#include "ai/ai_brain.h"
#include "ai/ai_settings.h"
#include "ai/script_utilities.h"
#include "hearth/log.h"
#include "hearth/random.h"
#include "hearth/transform.h"

namespace Emberwild::AI::Actions {

HEARTH_REGISTER(PointBased) {
  fields.Add("m_IsUrgent", &PointBased::m_IsUrgent);
  fields.Add("m_PointSequence", &PointBased::m_PointSequence);
  fields.Add("m_UsePredefinedPoints", &PointBased::m_UsePredefinedPoints);
  fields.Add("m_PointTag", &PointBased::m_PointTag);
  fields.Add("m_PointAmount", &PointBased::m_PointAmount);
  fields.Add("m_PointMaxRadius", &PointBased::m_PointMaxRadius);
}

namespace {
// Scattered points stand at least this far apart.
constexpr float kPointSpacing = 5;
}  // namespace

void PointBased::OnStart(AIBrain& brain) {
  if (!m_UsePredefinedPoints) {
    m_PointPositions = ScriptUtilities::GetRandomPositionsAroundTransform(
        brain.GetTransform(), m_PointAmount, static_cast<float>(m_PointMaxRadius), kPointSpacing);
  } else if (!ScriptUtilities::GetTransformsPositionsByTag(m_PointTag, m_PointPositions)) {
    // The failed lookup leaves the list empty, so CanActivate then refuses the action.
    hearth::Log::Error("No waypoints with tag " + m_PointTag + " have been setup");
  }
  m_CurrentIndex = 0;
}

bool PointBased::CanActivate(AIBrain&) { return !m_PointPositions.empty(); }

void PointBased::Activate(AIBrain& brain) {
  // Advances before walking, so index 0 is not the first point visited when there are several.
  ChangePatrolPoint();
  brain.Settings()->Movement().MoveTo(CurrentPoint(brain), m_IsUrgent);
}

void PointBased::OnUpdate(AIBrain& brain) { brain.Settings()->Movement().MoveTo(CurrentPoint(brain), m_IsUrgent); }

void PointBased::OnDeactivation(AIBrain& brain) {
  brain.Settings()->Animation().ToggleBool(m_IsUrgent ? "Run" : "Walk", false);
}

bool PointBased::IsDone(AIBrain& brain) {
  hearth::NavMeshAgent* agent = brain.Settings()->Movement().Agent();
  // Without an agent the action does not finish; a NaN distance also counts as not there yet.
  if (agent == nullptr || !(agent->RemainingDistance() <= agent->m_StoppingDistance)) return false;
  // Called for its side effect: it clears the movement flag and sets the state to Idle.
  brain.Settings()->Movement().ReachedDestination(true);
  return true;
}

void PointBased::ChangePatrolPoint() {
  const int count = static_cast<int>(m_PointPositions.size());
  // Guards the loop below, which with a single point could not find a different index and would
  // not end.
  if (count < 2) {
    m_CurrentIndex = 0;
    return;
  }
  if (m_CurrentIndex < 0 || m_CurrentIndex >= count) m_CurrentIndex = 0;
  int next = m_CurrentIndex;
  while (next == m_CurrentIndex)
    next = m_PointSequence == PointOrder::Random ? hearth::Random::Range(0, count) : (m_CurrentIndex + 1) % count;
  m_CurrentIndex = next;
}

hearth::Vector3 PointBased::CurrentPoint(const AIBrain& brain) const {
  // Covers an empty list as well, since index 0 is then already out of range.
  if (m_CurrentIndex < 0 || m_CurrentIndex >= static_cast<int>(m_PointPositions.size()))
    return brain.GetTransform().Position();
  return m_PointPositions[static_cast<std::size_t>(m_CurrentIndex)];
}

}  // namespace Emberwild::AI::Actions
