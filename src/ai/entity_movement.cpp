/*
 * Turns a request to go somewhere into a navigation destination, a speed and an animator flag, and
 * later reports the arrival. Initialize has to run first, because the other methods work through
 * the brain and agent it stores. m_MovementState links MoveTo to ReachedDestination, which reads
 * it to know which flag to clear.
 */
#include "ai/entity_movement.h"

#include <algorithm>
#include <cmath>

#include "ai/ai_brain.h"
#include "ai/ai_settings.h"
#include "hearth/transform.h"

namespace Emberwild::AI {

HEARTH_STRUCT_FIELDS(EntityMovement) {
  fields.Add("m_WalkSpeed", &EntityMovement::m_WalkSpeed);
  fields.Add("m_RunSpeed", &EntityMovement::m_RunSpeed);
}

void EntityMovement::Initialize(AIBrain& brain) {
  m_Brain = &brain;
  m_Agent = brain.GetComponent<hearth::NavMeshAgent>();
}

namespace {
// Content gives the speeds; the crowd gets none it cannot walk at.
float Speed(float speed) { return std::isfinite(speed) ? std::clamp(speed, 0.0f, 50.0f) : 0; }
}  // namespace

void EntityMovement::MoveTo(hearth::Vector3 position, bool fastMove) {
  if (m_Agent) m_Agent->SetDestination(position);
  m_CurrentDestination = position;
  AISettings* settings = m_Brain ? m_Brain->Settings() : nullptr;
  // The destination is already set by now, so without settings the agent still gets its target
  // while speed, flag and state stay as they were.
  if (settings == nullptr) return;
  EntityAnimation& animation = settings->Animation();
  if (fastMove && animation.ParameterExists("Run")) {
    if (m_Agent) m_Agent->m_Speed = Speed(m_RunSpeed);
    animation.ToggleBool("Run", true);
    m_MovementState = AIMovementState::Running;
  } else if (animation.ParameterExists("Walk")) {
    if (m_Agent) m_Agent->m_Speed = Speed(m_WalkSpeed);
    animation.ToggleBool("Walk", true);
    m_MovementState = AIMovementState::Walking;
  }
}

bool EntityMovement::ReachedDestination(bool isStop) {
  if (!m_Agent) return false;
  // Written as a negation so that a NaN distance counts as not arrived.
  if (!(m_Agent->RemainingDistance() <= m_Agent->m_StoppingDistance)) return false;
  if (isStop) {
    if (AISettings* settings = m_Brain ? m_Brain->Settings() : nullptr)
      settings->Animation().ToggleBool(m_MovementState == AIMovementState::Running ? "Run" : "Walk", false);
    // Must follow the flag change above, which picks "Run" or "Walk" from this state.
    m_MovementState = AIMovementState::Idle;
  }
  return true;
}

void EntityMovement::Update(hearth::Transform& transform) {
  if (!m_Agent || !m_Agent->IsOnNavMesh()) return;
  const hearth::Vector3 root = transform.Position();
  const hearth::Vector3 next = m_Agent->NextPosition();
  // Closes a tenth of the gap per call: with radius 0.5 and the agent 2 units ahead, it is put
  // back to 1.8.
  if (hearth::Distance(root, next) > m_Agent->m_Radius) m_Agent->SetNextPosition(root + (next - root) * 0.9f);
}

}  // namespace Emberwild::AI
