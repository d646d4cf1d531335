#pragma once
// An agent that walks its object over the world's navigation mesh.
//
// Agents are moved together, once a frame, after every behaviour's Update: a destination set
// in an Update is walked towards in the same frame. An agent follows its path around the
// mesh's obstacles, steers clear of other agents, brakes so that it stops at its stopping
// distance, writes its position (and, with m_UpdateRotation, its heading) to the Transform,
// and is moved onto the mesh again when something else moves the Transform.

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "hearth/component.h"
#include "hearth/math.h"
#include "hearth/navigation.h"

namespace hearth {

class NavigationSystem;

/// How carefully an agent steers around other agents; the numbers are those content files use.
enum class ObstacleAvoidanceType {
  NoObstacleAvoidance = 0,
  LowQualityObstacleAvoidance = 1,
  MedQualityObstacleAvoidance = 2,
  GoodQualityObstacleAvoidance = 3,
  HighQualityObstacleAvoidance = 4,
};

template <>
struct EnumNames<ObstacleAvoidanceType> {
  static std::span<const std::pair<const char*, int>> Get() {
    static constexpr std::pair<const char*, int> names[] = {{"NoObstacleAvoidance", 0},
                                                            {"LowQualityObstacleAvoidance", 1},
                                                            {"MedQualityObstacleAvoidance", 2},
                                                            {"GoodQualityObstacleAvoidance", 3},
                                                            {"HighQualityObstacleAvoidance", 4}};
    return names;
  }
};

/// Walks its object to a destination over the navigation mesh.
class NavMeshAgent : public Behaviour {
  HEARTH_TYPE(NavMeshAgent, Behaviour)
 public:
  /// Top speed along a path, units per second.
  float m_Speed = 3.5f;
  /// Fastest turn of the heading, degrees per second.
  float m_AngularSpeed = 120;
  /// Fastest change of velocity, units per second squared.
  float m_Acceleration = 8;
  /// The agent brakes to a stop this far (along the path) from its destination.
  float m_StoppingDistance = 0;
  float m_Radius = 0.5f;
  float m_Height = 2;
  /// Height of the Transform above the mesh surface.
  float m_BaseOffset = 0;
  /// Areas the agent may walk, one bit per area.
  int m_AreaMask = NavMeshAreas::AllAreas;
  ObstacleAvoidanceType m_ObstacleAvoidanceType = ObstacleAvoidanceType::HighQualityObstacleAvoidance;
  /// Whether the agent writes its position to the Transform.
  bool m_UpdatePosition = true;
  /// Whether the agent turns the Transform towards where it moves.
  bool m_UpdateRotation = true;

  /// Asks for a path to the mesh point nearest `target`; false when the agent or the target
  /// is not near the mesh. The path is found at the next crowd step.
  bool SetDestination(Vector3 target);
  /// The point on the mesh the agent is heading for; its own position when it has no path.
  Vector3 Destination() const;
  /// Drops the path; the agent slows to a halt.
  void ResetPath();
  /// Moves the agent to the mesh point nearest `position` at once, keeping its destination.
  bool Warp(Vector3 position);

  /// A stopped agent keeps its path but slows to a halt.
  bool IsStopped() const { return m_Stopped; }
  /// Stops the agent, or lets it walk on.
  void SetStopped(bool stopped) { m_Stopped = stopped; }
  /// Whether the agent has a path (complete or partial) to follow.
  bool HasPath() const;
  /// Whether a path asked for is still being searched.
  bool PathPending() const;
  /// Whether the path reaches the destination; invalid without a path.
  NavMeshPathStatus PathStatus() const;
  /// Length of the path left, units: 0 without a path, infinite while the path is pending.
  float RemainingDistance() const;
  /// The path left: the agent's position, then each corner, the end last.
  std::vector<Vector3> PathCorners() const;

  /// How fast and which way the agent moves now, units per second.
  Vector3 Velocity() const;
  /// The velocity the agent wants before acceleration limits and avoidance.
  Vector3 DesiredVelocity() const;
  /// The simulated position on the mesh, which the Transform follows when m_UpdatePosition is set.
  Vector3 NextPosition() const;
  /// Moves the simulated position towards `position` over the mesh surface.
  void SetNextPosition(Vector3 position);
  /// Whether the agent stands on the current mesh.
  bool IsOnNavMesh() const { return m_CrowdIndex >= 0; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class NavigationSystem;
  Ref<NavigationSystem> m_System;
  int m_CrowdIndex = -1;
  bool m_Stopped = false;
  bool m_HasDestination = false;
  Vector3 m_Destination;
  Vector3 m_LastWritten;  // where the agent last put the Transform, to notice other movers
  // The remaining distance as measured at a crowd step; recomputed when stale.
  mutable float m_Remaining = 0;
  mutable std::uint64_t m_RemainingStep = 0;
  mutable bool m_RemainingKnown = false;
};

}  // namespace hearth
