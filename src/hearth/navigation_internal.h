#pragma once
// Private to the navigation sources: the Detour objects behind NavMeshData, and the hidden
// behaviour that owns a world's crowd. No other header may include this one.

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "hearth/component.h"
#include "hearth/navigation.h"
#include "hearth/routine.h"

namespace hearth {

class NavMeshAgent;

namespace detail {
struct NavMeshDeleter {
  void operator()(dtNavMesh* mesh) const { dtFreeNavMesh(mesh); }
};
struct NavQueryDeleter {
  void operator()(dtNavMeshQuery* query) const { dtFreeNavMeshQuery(query); }
};
struct CrowdDeleter {
  void operator()(dtCrowd* crowd) const { dtFreeCrowd(crowd); }
};

/// Detour's poly flags carry the area bit, so an area mask is an include filter.
inline dtQueryFilter FilterFor(int areaMask) {
  dtQueryFilter filter;
  filter.setIncludeFlags(static_cast<unsigned short>(areaMask & 0xffff));
  filter.setExcludeFlags(0);
  return filter;
}

inline const float* Raw(const Vector3& v) { return &v.x; }
inline Vector3 ToVector(const float* v) { return {v[0], v[1], v[2]}; }

/// The nearest polygon point within a box around `point` whose straight distance is at most
/// `maxDistance`; Detour's own nearest search ranks by height above a polygon instead.
bool NearestPoint(const dtNavMeshQuery& query, Vector3 point, Vector3 halfExtents, float maxDistance,
                  const dtQueryFilter& filter, dtPolyRef& ref, Vector3& nearest);
/// The corners from `start` to `end` along a corridor of polygons.
void StraightPath(const dtNavMeshQuery& query, Vector3 start, Vector3 end, const dtPolyRef* path, int count,
                  std::vector<Vector3>& corners);
}  // namespace detail

struct NavMeshData::Impl {
  std::unique_ptr<dtNavMesh, detail::NavMeshDeleter> mesh;
  /// For queries from the main thread; Detour queries keep search state.
  std::unique_ptr<dtNavMeshQuery, detail::NavQueryDeleter> query;
  NavMeshBuildSettings settings;
  int polygons = 0;
};

/// Owns the world's crowd and steps it once a frame, after every Update.
///
/// It lives on a hidden object ("Navigation System") kept across scene loads, made on first
/// use, and steps from a routine so every agent moves in the routine phase of the frame:
/// after all Updates that set destinations, before LateUpdates that follow the agents.
/// Paths are searched when a destination is set, so an agent's path and remaining distance
/// are known in the same frame.
class NavigationSystem final : public Behaviour {
  HEARTH_TYPE(NavigationSystem, Behaviour)
 public:
  /// The world's system, or null before anything needed one.
  static NavigationSystem* Find(World& world);
  /// The world's system, made when there is none.
  static NavigationSystem& Get(World& world);

  void SetData(std::shared_ptr<NavMeshData> data);
  NavMeshData* Data() const { return m_Data.get(); }

  void AddAgent(NavMeshAgent& agent);
  void RemoveAgent(NavMeshAgent& agent);
  /// Moves every agent by `deltaTime` seconds.
  void Step(float deltaTime);
  /// Counts steps, so agents know when a measure taken is stale.
  std::uint64_t Steps() const { return m_Steps; }

  // Agent requests; each is false when the agent is not on the mesh.
  bool RequestDestination(NavMeshAgent& agent, Vector3 target);
  void ResetPath(NavMeshAgent& agent);
  bool Warp(NavMeshAgent& agent, Vector3 position);
  void MoveSimulatedPosition(NavMeshAgent& agent, Vector3 position);
  const dtCrowdAgent* CrowdAgent(const NavMeshAgent& agent) const;
  /// The agent's position, then the corners of its corridor, the end last.
  void CollectCorners(const NavMeshAgent& agent, std::vector<Vector3>& corners) const;
  /// The length of the agent's corridor from its position, units.
  float MeasureRemaining(const NavMeshAgent& agent) const;

 protected:
  void OnEnable() override;

 private:
  Routine C_Step();
  void Rebuild(int capacity);
  bool Place(NavMeshAgent& agent, Vector3 position);
  void Unplace(NavMeshAgent& agent);
  int FilterSlot(int areaMask);
  dtCrowdAgentParams ParamsFor(const NavMeshAgent& agent, float maxSpeed);
  float BrakingSpeed(const NavMeshAgent& agent) const;
  void AfterStep(NavMeshAgent& agent, float deltaTime);

  std::shared_ptr<NavMeshData> m_Data;
  std::unique_ptr<dtCrowd, detail::CrowdDeleter> m_Crowd;
  int m_Capacity = 0;
  float m_CrowdRadius = 0;
  std::uint64_t m_Steps = 0;
  std::vector<NavMeshAgent*> m_Agents;  // enabled agents, in the order they were enabled
  std::vector<int> m_FilterMasks;       // the area mask of each crowd filter slot in use
};

}  // namespace hearth
