/*
 * Turns calls on an agent into requests to the world's NavigationSystem and reads the answers back
 * from the agent's Detour crowd entry. OnEnable joins the system; until then, and when no crowd
 * entry exists, the methods fall back to neutral answers. Mesh positions lie m_BaseOffset below
 * the Transform, so the offset comes off Transform positions going in and is added to those coming
 * out.
 */
#include "hearth/nav_agent.h"

#include <limits>

#include "hearth/game_object.h"
#include "hearth/navigation_internal.h"
#include "hearth/transform.h"
#include "hearth/world.h"

namespace hearth {

HEARTH_REGISTER(NavMeshAgent) {
  fields.Add("m_Speed", &NavMeshAgent::m_Speed);
  fields.Add("m_AngularSpeed", &NavMeshAgent::m_AngularSpeed);
  fields.Add("m_Acceleration", &NavMeshAgent::m_Acceleration);
  fields.Add("m_StoppingDistance", &NavMeshAgent::m_StoppingDistance);
  fields.Add("m_Radius", &NavMeshAgent::m_Radius);
  fields.Add("m_Height", &NavMeshAgent::m_Height);
  fields.Add("m_BaseOffset", &NavMeshAgent::m_BaseOffset);
  fields.Add("m_AreaMask", &NavMeshAgent::m_AreaMask);
  fields.Add("m_ObstacleAvoidanceType", &NavMeshAgent::m_ObstacleAvoidanceType);
  fields.Add("m_UpdatePosition", &NavMeshAgent::m_UpdatePosition);
  fields.Add("m_UpdateRotation", &NavMeshAgent::m_UpdateRotation);
}

void NavMeshAgent::OnEnable() {
  m_System = &NavigationSystem::Get(GetWorld());
  m_System->AddAgent(*this);
}

// Resets the flags last, so that a disabled agent reads as off the mesh and without a path.
// m_Stopped is not reset here.
void NavMeshAgent::OnDisable() {
  if (NavigationSystem* system = m_System.Get()) system->RemoveAgent(*this);
  m_CrowdIndex = -1;
  m_HasDestination = false;
  m_RemainingKnown = false;
}

// The target is passed on as given, without the base offset that Warp and SetNextPosition take
// off.
bool NavMeshAgent::SetDestination(Vector3 target) {
  NavigationSystem* system = m_System.Get();
  return system != nullptr && system->RequestDestination(*this, target);
}

Vector3 NavMeshAgent::Destination() const {
  // With offset 1 and the Transform at height 3, an agent without a destination answers height 2,
  // a point at mesh level.
  return m_HasDestination ? m_Destination : GetTransform().Position() - Vector3{0, m_BaseOffset, 0};
}

void NavMeshAgent::ResetPath() {
  if (NavigationSystem* system = m_System.Get()) system->ResetPath(*this);
}

bool NavMeshAgent::Warp(Vector3 position) {
  NavigationSystem* system = m_System.Get();
  return system != nullptr && system->Warp(*this, position - Vector3{0, m_BaseOffset, 0});
}

bool NavMeshAgent::HasPath() const {
  const dtCrowdAgent* agent = m_System ? m_System->CrowdAgent(*this) : nullptr;
  if (agent == nullptr || !m_HasDestination) return false;
  // During a replan the agent still has its old corridor to follow, so this counts as having a
  // path, and PathPending answers false for the same state.
  return agent->targetState == DT_CROWDAGENT_TARGET_VALID || agent->targetReplan;
}

bool NavMeshAgent::PathPending() const {
  const dtCrowdAgent* agent = m_System ? m_System->CrowdAgent(*this) : nullptr;
  if (agent == nullptr || !m_HasDestination || agent->targetReplan) return false;
  return agent->targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
         agent->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
         agent->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

NavMeshPathStatus NavMeshAgent::PathStatus() const {
  const dtCrowdAgent* agent = m_System ? m_System->CrowdAgent(*this) : nullptr;
  if (agent == nullptr || !m_HasDestination || agent->targetState == DT_CROWDAGENT_TARGET_FAILED)
    return NavMeshPathStatus::PathInvalid;
  // The corridor ends in the target's polygon only when the search got there; any other last
  // polygon means the path stops short.
  return agent->corridor.getLastPoly() == agent->targetRef ? NavMeshPathStatus::PathComplete
                                                           : NavMeshPathStatus::PathPartial;
}

float NavMeshAgent::RemainingDistance() const {
  NavigationSystem* system = m_System.Get();
  if (system == nullptr || !m_HasDestination || m_CrowdIndex < 0) return 0;
  if (PathPending() || PathStatus() == NavMeshPathStatus::PathInvalid) return std::numeric_limits<float>::infinity();
  // Measured at most once per crowd step, however often it is asked. The known flag is needed
  // because m_RemainingStep starts at 0, which could equal the system's count before anything was
  // measured.
  if (!m_RemainingKnown || m_RemainingStep != system->Steps()) {
    m_Remaining = system->MeasureRemaining(*this);
    m_RemainingStep = system->Steps();
    m_RemainingKnown = true;
  }
  return m_Remaining;
}

std::vector<Vector3> NavMeshAgent::PathCorners() const {
  std::vector<Vector3> corners;
  if (NavigationSystem* system = m_System.Get()) system->CollectCorners(*this, corners);
  return corners;
}

Vector3 NavMeshAgent::Velocity() const {
  const dtCrowdAgent* agent = m_System ? m_System->CrowdAgent(*this) : nullptr;
  return agent != nullptr ? detail::ToVector(agent->vel) : Vector3{};
}

Vector3 NavMeshAgent::DesiredVelocity() const {
  const dtCrowdAgent* agent = m_System ? m_System->CrowdAgent(*this) : nullptr;
  return agent != nullptr ? detail::ToVector(agent->dvel) : Vector3{};
}

Vector3 NavMeshAgent::NextPosition() const {
  const dtCrowdAgent* agent = m_System ? m_System->CrowdAgent(*this) : nullptr;
  // The Transform already includes the base offset, so it is not added here.
  if (agent == nullptr) return GetTransform().Position();
  return detail::ToVector(agent->npos) + Vector3{0, m_BaseOffset, 0};
}

void NavMeshAgent::SetNextPosition(Vector3 position) {
  if (NavigationSystem* system = m_System.Get())
    system->MoveSimulatedPosition(*this, position - Vector3{0, m_BaseOffset, 0});
}

}  // namespace hearth
