// The world's crowd: placing agents on the mesh, their paths, and the step of every frame.

#include <DetourCommon.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "hearth/game_object.h"
#include "hearth/log.h"
#include "hearth/nav_agent.h"
#include "hearth/navigation_internal.h"
#include "hearth/transform.h"
#include "hearth/world.h"

namespace hearth {

HEARTH_REGISTER(NavigationSystem) {}

namespace {

// SetData never asks for fewer slots than this, and Place doubles the count when the crowd is
// full, so 64 becomes 128 and then 256.
constexpr int kFirstCapacity = 64;
constexpr int kMaxPath = 256;  // the crowd's corridors hold this many polygons
// Farther than this from where the agent last put its Transform, something else moved it.
constexpr float kMovedByOthers = 1e-3f;

// How far from the mesh an agent may stand, or a destination lie, and still be taken onto it.
Vector3 SnapExtents(const NavMeshAgent& agent) {
  // These are half sizes of the search box. A radius of 0.3 gives 1.2, which the floor raises to
  // 2, while a radius of 1 gives 4. Callers also pass the diagonal as the greatest distance, so
  // the corners of the box still count.
  const float across = std::max(2.0f, 4 * agent.m_Radius);
  return {across, std::max(2.0f, agent.m_Height), across};
}

Vector3 Up(float offset) { return {0, offset, 0}; }

void SetUpAvoidance(dtCrowd& crowd) {
  // Four qualities of velocity sampling: divisions, rings and depth of the adaptive search.
  const unsigned char shapes[4][3] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}};
  // Copied from slot 0 before the loop overwrites that slot, so the fields not set below keep
  // Detour's defaults in all four qualities.
  dtObstacleAvoidanceParams params = *crowd.getObstacleAvoidanceParams(0);
  for (int i = 0; i < 4; ++i) {
    params.velBias = 0.5f;
    params.adaptiveDivs = shapes[i][0];
    params.adaptiveRings = shapes[i][1];
    params.adaptiveDepth = shapes[i][2];
    crowd.setObstacleAvoidanceParams(i, &params);
  }
}

float TurnTowards(float current, float target, float maxStep) {
  // The remainder lies in -180..180, so the turn takes the short way round: from 170 to -170 the
  // difference of -340 becomes 20. The result is the turn to apply, not the new heading, and
  // maxStep must not be negative.
  float delta = std::remainder(target - current, 360.0f);
  return std::clamp(delta, -maxStep, maxStep);
}

}  // namespace

// ---- the hidden holder ----

NavigationSystem* NavigationSystem::Find(World& world) {
  return static_cast<NavigationSystem*>(world.FindObjectOfType(StaticType(), true));
}

NavigationSystem& NavigationSystem::Get(World& world) {
  if (NavigationSystem* found = Find(world)) return *found;
  GameObject& holder = world.CreateGameObject("Navigation System");
  world.KeepAcrossScenes(holder);
  return *holder.AddComponent<NavigationSystem>();
}

void NavigationSystem::OnEnable() { StartRoutine(C_Step()); }

Routine NavigationSystem::C_Step() {
  for (;;) {
    co_await NextFrame();
    Step(static_cast<float>(GetWorld().GetClock().delta));
  }
}

void NavigationSystem::SetData(std::shared_ptr<NavMeshData> data) {
  // Handing over the same mesh again must not rebuild, because that would drop every agent's slot
  // and search every path anew.
  if (data == m_Data) return;
  m_Data = std::move(data);
  Rebuild(std::max(m_Capacity, kFirstCapacity));
}

// ---- placing agents ----

void NavigationSystem::Rebuild(int capacity) {
  // An index means something only in the crowd that gave it out, so all are cleared before that
  // crowd goes. Without data they stay at -1, and requests for those agents are refused.
  for (NavMeshAgent* agent : m_Agents) agent->m_CrowdIndex = -1;
  m_Crowd.reset();
  // The masks describe filter slots of the old crowd. A new crowd starts with default filters, so
  // FilterSlot has to fill them again.
  m_FilterMasks.clear();
  if (m_Data == nullptr) return;

  m_Capacity = capacity;
  // The crowd's largest radius is fixed at init, so it is taken over all registered agents: a mesh
  // radius of 0.4 with agents of 0.3 and 1.2 gives 1.2. Place then finds none of them too wide and
  // does not rebuild for that reason again.
  m_CrowdRadius = std::max(0.5f, m_Data->Settings().m_AgentRadius);
  for (const NavMeshAgent* agent : m_Agents) m_CrowdRadius = std::max(m_CrowdRadius, agent->m_Radius);
  m_Crowd.reset(dtAllocCrowd());
  if (!m_Crowd || !m_Crowd->init(m_Capacity, m_CrowdRadius, m_Data->GetImpl().mesh.get())) {
    Log::Error("[NavMeshAgent] - the crowd could not be made");
    m_Crowd.reset();
    return;
  }
  SetUpAvoidance(*m_Crowd);
  // A copy: placing may rebuild again when the crowd is full.
  const std::vector<NavMeshAgent*> agents = m_Agents;
  for (NavMeshAgent* agent : agents) {
    // A nested rebuild has already placed the agents left in this copy, and placing one twice
    // would take up two slots.
    if (agent->m_CrowdIndex >= 0) continue;
    // Read first, because Place clears the flag. It leaves m_Destination alone, so the path can be
    // asked for again from the new slot.
    const bool hadDestination = agent->m_HasDestination;
    if (Place(*agent, agent->GetTransform().Position() - Up(agent->m_BaseOffset)) && hadDestination)
      RequestDestination(*agent, agent->m_Destination);
  }
}

bool NavigationSystem::Place(NavMeshAgent& agent, Vector3 position) {
  agent.m_CrowdIndex = -1;
  if (!m_Crowd) return false;
  // Built from the mask directly, since the agent gets its crowd filter slot only later, in
  // ParamsFor.
  const dtQueryFilter filter = detail::FilterFor(agent.m_AreaMask);
  const Vector3 extents = SnapExtents(agent);
  dtPolyRef ref = 0;
  Vector3 nearest;
  if (!detail::NearestPoint(*m_Data->GetImpl().query, position, extents, extents.Magnitude(), filter, ref, nearest)) {
    // Off the mesh there is no path to keep. Step tries to place the agent again every frame, but
    // it then stands without a destination.
    agent.m_HasDestination = false;
    return false;
  }
  // Rebuild makes a crowd wide enough and places this agent along with the others, so the outcome
  // is read from its index.
  if (agent.m_Radius > m_CrowdRadius) {
    Rebuild(m_Capacity);
    return agent.m_CrowdIndex >= 0;
  }
  const dtCrowdAgentParams params = ParamsFor(agent, agent.m_Speed);
  const int index = m_Crowd->addAgent(detail::Raw(nearest), &params);
  // A negative index means that no slot is free. The crowd cannot grow in place, so a larger one
  // is made and everyone is moved over.
  if (index < 0) {
    Rebuild(m_Capacity * 2);
    return agent.m_CrowdIndex >= 0;
  }
  agent.m_CrowdIndex = index;
  agent.m_HasDestination = false;
  agent.m_RemainingKnown = false;
  if (agent.m_UpdatePosition) {
    agent.GetTransform().SetPosition(nearest + Up(agent.m_BaseOffset));
    // Read back rather than computed, because Step compares later readings with it: rounding
    // inside the Transform then does not look like a move by something else.
    agent.m_LastWritten = agent.GetTransform().Position();
  }
  return true;
}

void NavigationSystem::Unplace(NavMeshAgent& agent) {
  // Removal only frees the slot, and the other agents keep their indices.
  if (m_Crowd && agent.m_CrowdIndex >= 0) m_Crowd->removeAgent(agent.m_CrowdIndex);
  agent.m_CrowdIndex = -1;
}

void NavigationSystem::AddAgent(NavMeshAgent& agent) {
  // Registering comes before placing, since Place may rebuild the crowd and Rebuild places only
  // agents in this list. The search keeps an agent that is added twice from being stepped twice.
  if (std::find(m_Agents.begin(), m_Agents.end(), &agent) == m_Agents.end()) m_Agents.push_back(&agent);
  // Without a mesh the agent just waits in the list until SetData builds a crowd and places it.
  if (m_Crowd) Place(agent, agent.GetTransform().Position() - Up(agent.m_BaseOffset));
}

void NavigationSystem::RemoveAgent(NavMeshAgent& agent) {
  Unplace(agent);
  std::erase(m_Agents, &agent);
}

int NavigationSystem::FilterSlot(int areaMask) {
  // Agents with equal masks share a slot, and slot i of the crowd belongs to m_FilterMasks[i].
  // Slots are given back only by a rebuild.
  for (std::size_t i = 0; i < m_FilterMasks.size(); ++i)
    if (m_FilterMasks[i] == areaMask) return static_cast<int>(i);
  if (m_FilterMasks.size() >= static_cast<std::size_t>(DT_CROWD_MAX_QUERY_FILTER_TYPE)) {
    Log::Warning("[NavMeshAgent] - more than 16 different area masks; the agent walks with the first one");
    return 0;
  }
  m_FilterMasks.push_back(areaMask);
  *m_Crowd->getEditableFilter(static_cast<int>(m_FilterMasks.size()) - 1) = detail::FilterFor(areaMask);
  return static_cast<int>(m_FilterMasks.size()) - 1;
}

dtCrowdAgentParams NavigationSystem::ParamsFor(const NavMeshAgent& agent, float maxSpeed) {
  dtCrowdAgentParams params{};
  params.radius = std::max(0.0f, agent.m_Radius);
  params.height = std::max(0.01f, agent.m_Height);
  params.maxAcceleration = std::max(0.0f, agent.m_Acceleration);
  // The speed is a parameter because Step passes the braking speed, or 0 for a stopped agent,
  // while Place passes the full one.
  params.maxSpeed = std::max(0.0f, maxSpeed);
  params.collisionQueryRange = params.radius * 12;
  params.pathOptimizationRange = std::max(0.1f, params.radius * 30);
  params.separationWeight = 2;
  // Zero turns off both avoidance and separation. Values 1 to 4 select slots 0 to 3 filled by
  // SetUpAvoidance, and the clamp keeps other values inside them.
  const int quality = static_cast<int>(agent.m_ObstacleAvoidanceType);
  params.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
  if (quality > 0) params.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
  params.obstacleAvoidanceType = static_cast<unsigned char>(std::clamp(quality - 1, 0, 3));
  // This may write a filter into the crowd, so ParamsFor needs m_Crowd to exist.
  params.queryFilterType = static_cast<unsigned char>(FilterSlot(agent.m_AreaMask));
  return params;
}

// ---- paths ----

bool NavigationSystem::RequestDestination(NavMeshAgent& agent, Vector3 target) {
  // Every refusal below returns before the crowd agent is changed, so an earlier destination stays
  // in force.
  if (!m_Crowd || agent.m_CrowdIndex < 0) return false;
  dtCrowdAgent& crowdAgent = *m_Crowd->getEditableAgent(agent.m_CrowdIndex);
  dtNavMeshQuery& query = *m_Data->GetImpl().query;
  const dtQueryFilter& filter = *m_Crowd->getFilter(crowdAgent.params.queryFilterType);
  const Vector3 extents = SnapExtents(agent);
  dtPolyRef targetRef = 0;
  Vector3 nearest;
  if (!detail::NearestPoint(query, target, extents, extents.Magnitude(), filter, targetRef, nearest)) return false;

  dtPolyRef path[kMaxPath];
  int count = 0;
  const dtPolyRef startRef = crowdAgent.corridor.getFirstPoly();
  query.findPath(startRef, targetRef, crowdAgent.npos, detail::Raw(nearest), &filter, path, &count, kMaxPath);
  if (count == 0) return false;
  // The crowd takes a searched path as if its own queue had found it.
  Vector3 end = nearest;
  // When the target cannot be reached, findPath returns a path to the polygon nearest to it, and a
  // path longer than the buffer is cut short. Either way the last polygon differs from the
  // target's, and the corridor must end on a point inside that last polygon.
  const bool partial = path[count - 1] != targetRef;
  if (partial) {
    float closest[3];
    if (dtStatusFailed(query.closestPointOnPoly(path[count - 1], detail::Raw(nearest), closest, nullptr))) return false;
    end = detail::ToVector(closest);
  }
  crowdAgent.corridor.setCorridor(detail::Raw(end), path, count);
  // The walls gathered around the agent belong to the old corridor, so the crowd has to collect
  // them again.
  crowdAgent.boundary.reset();
  crowdAgent.partial = partial;
  crowdAgent.targetRef = targetRef;
  dtVcopy(crowdAgent.targetPos, detail::Raw(nearest));
  // With no queued search and no replan pending, the crowd follows this corridor as it is instead
  // of searching again.
  crowdAgent.targetPathqRef = DT_PATHQ_INVALID;
  crowdAgent.targetReplan = false;
  crowdAgent.targetReplanTime = 0;
  crowdAgent.targetState = DT_CROWDAGENT_TARGET_VALID;

  // Must be set before measuring, as CollectCorners gives nothing for an agent without a
  // destination and the remaining distance would come out as 0.
  agent.m_HasDestination = true;
  agent.m_Destination = nearest;
  agent.m_Remaining = MeasureRemaining(agent);
  agent.m_RemainingStep = m_Steps;
  agent.m_RemainingKnown = true;
  return true;
}

void NavigationSystem::ResetPath(NavMeshAgent& agent) {
  if (m_Crowd && agent.m_CrowdIndex >= 0) m_Crowd->resetMoveTarget(agent.m_CrowdIndex);
  agent.m_HasDestination = false;
  agent.m_RemainingKnown = false;
}

bool NavigationSystem::Warp(NavMeshAgent& agent, Vector3 position) {
  if (!m_Crowd) return false;
  const bool hadDestination = agent.m_HasDestination;
  const Vector3 destination = agent.m_Destination;
  // Giving up the slot first lets Place reuse it even in a full crowd. If placing fails, the agent
  // stays out of the crowd until a later Step can place it.
  Unplace(agent);
  if (!Place(agent, position)) return false;
  if (hadDestination) RequestDestination(agent, destination);
  return true;
}

void NavigationSystem::MoveSimulatedPosition(NavMeshAgent& agent, Vector3 position) {
  if (!m_Crowd || agent.m_CrowdIndex < 0) return;
  dtCrowdAgent& crowdAgent = *m_Crowd->getEditableAgent(agent.m_CrowdIndex);
  const dtQueryFilter* filter = m_Crowd->getFilter(crowdAgent.params.queryFilterType);
  // Along the surface from where it stands, so the agent cannot pass through walls.
  if (crowdAgent.corridor.movePosition(detail::Raw(position), m_Data->GetImpl().query.get(), filter))
    dtVcopy(crowdAgent.npos, crowdAgent.corridor.getPos());
  // The corridor now starts somewhere else, so the distance measured before no longer holds.
  agent.m_RemainingKnown = false;
}

const dtCrowdAgent* NavigationSystem::CrowdAgent(const NavMeshAgent& agent) const {
  // Null for an agent off the mesh. BrakingSpeed and AfterStep read through the result unchecked,
  // so callers must test the index first.
  if (!m_Crowd || agent.m_CrowdIndex < 0) return nullptr;
  return m_Crowd->getAgent(agent.m_CrowdIndex);
}

void NavigationSystem::CollectCorners(const NavMeshAgent& agent, std::vector<Vector3>& corners) const {
  corners.clear();
  const dtCrowdAgent* crowdAgent = CrowdAgent(agent);
  if (crowdAgent == nullptr || !agent.m_HasDestination || crowdAgent->targetState == DT_CROWDAGENT_TARGET_FAILED)
    return;
  const dtPathCorridor& corridor = crowdAgent->corridor;
  detail::StraightPath(*m_Data->GetImpl().query, detail::ToVector(crowdAgent->npos),
                       detail::ToVector(corridor.getTarget()), corridor.getPath(), corridor.getPathCount(), corners);
}

float NavigationSystem::MeasureRemaining(const NavMeshAgent& agent) const {
  std::vector<Vector3> corners;
  CollectCorners(agent, corners);
  float length = 0;
  // Fewer than two corners give 0. Corners at (0,0,0), (3,0,0) and (3,0,4) give 3 + 4 = 7.
  for (std::size_t i = 1; i < corners.size(); ++i) length += Distance(corners[i - 1], corners[i]);
  return length;
}

// ---- every frame ----

float NavigationSystem::BrakingSpeed(const NavMeshAgent& agent) const {
  if (!agent.m_HasDestination) return agent.m_Speed;
  const dtCrowdAgent& crowdAgent = *CrowdAgent(agent);
  // Braking from top speed takes speed^2 / 2a; farther than that as the crow flies, the
  // path is no shorter and the agent goes at full speed, without measuring the path.
  const float brakingRoom = agent.m_Speed * agent.m_Speed / (2 * std::max(agent.m_Acceleration, 1e-3f));
  const float straight = Distance(detail::ToVector(crowdAgent.npos), detail::ToVector(crowdAgent.corridor.getTarget()));
  // At speed 4 and acceleration 8 the braking room is 16 / 16 = 1 unit, so only an agent nearer
  // than that to its stopping point has its path measured.
  if (straight - agent.m_StoppingDistance > brakingRoom) return agent.m_Speed;
  const float left = agent.RemainingDistance() - agent.m_StoppingDistance;
  if (left <= 0) return 0;
  // The speed from which the agent can just stop in the distance left: with acceleration 8 and
  // 0.25 units left it is sqrt(4) = 2. The test above keeps the root from a negative number.
  return std::min(agent.m_Speed, std::sqrt(2 * agent.m_Acceleration * left));
}

void NavigationSystem::Step(float deltaTime) {
  // Written as a negation so that NaN is turned away as well as zero and negative times.
  if (!m_Crowd || !(deltaTime > 0)) return;
  for (std::size_t i = 0; i < m_Agents.size(); ++i) {
    NavMeshAgent& agent = *m_Agents[i];
    const Vector3 standing = agent.GetTransform().Position();
    if (agent.m_CrowdIndex < 0) {
      Place(agent, standing - Up(agent.m_BaseOffset));
      if (agent.m_CrowdIndex < 0) continue;
    } else if (agent.m_UpdatePosition && Distance(standing, agent.m_LastWritten) > kMovedByOthers) {
      // Warp rather than Place, because it frees the old slot and searches the path again from the
      // new spot.
      Warp(agent, standing - Up(agent.m_BaseOffset));
      if (agent.m_CrowdIndex < 0) continue;
    }
    // A top speed of 0 holds the agent but keeps its corridor, so it walks on once m_Stopped is
    // cleared.
    const float speed = agent.m_Stopped ? 0 : BrakingSpeed(agent);
    const dtCrowdAgentParams params = ParamsFor(agent, speed);
    m_Crowd->updateAgentParameters(agent.m_CrowdIndex, &params);
  }
  // One update moves all agents together and looks at their neighbours, so every agent's
  // parameters must be in place before it.
  m_Crowd->update(deltaTime, nullptr);
  ++m_Steps;  // every remaining distance measured before now is stale
  for (NavMeshAgent* agent : m_Agents)
    if (agent->m_CrowdIndex >= 0) AfterStep(*agent, deltaTime);
}

void NavigationSystem::AfterStep(NavMeshAgent& agent, float deltaTime) {
  const dtCrowdAgent& crowdAgent = *CrowdAgent(agent);
  Transform& transform = agent.GetTransform();
  if (agent.m_UpdatePosition) {
    transform.SetPosition(detail::ToVector(crowdAgent.npos) + Up(agent.m_BaseOffset));
    agent.m_LastWritten = transform.Position();
  }
  const Vector3 velocity = detail::ToVector(crowdAgent.vel);
  // The squared limit stands for 0.01 units per second across the ground. Below that the direction
  // is mostly noise and would make a standing agent twitch.
  if (agent.m_UpdateRotation && velocity.x * velocity.x + velocity.z * velocity.z > 1e-4f) {
    constexpr float kDegrees = 180.0f / std::numbers::pi_v<float>;
    const Vector3 forward = transform.Forward();
    // With x first, the angle is 0 along +z and 90 along +x, the same measure for heading and
    // wanted direction.
    const float heading = std::atan2(forward.x, forward.z) * kDegrees;
    const float wanted = std::atan2(velocity.x, velocity.z) * kDegrees;
    const float turn = TurnTowards(heading, wanted, agent.m_AngularSpeed * deltaTime);
    // Multiplying from the left turns about the world's up axis, so any tilt the object has is
    // kept.
    transform.SetRotation(Quaternion::AngleAxis(turn, Vector3::Up()) * transform.Rotation());
  }
}

}  // namespace hearth
