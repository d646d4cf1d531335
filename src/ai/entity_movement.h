#pragma once
/// A creature's walking and running over the navigation mesh.

#include <span>
#include <utility>

#include "hearth/field_codec.h"
#include "hearth/math.h"
#include "hearth/nav_agent.h"
#include "hearth/object.h"

namespace hearth {
class Transform;
}  // namespace hearth

namespace Emberwild::AI {

class AIBrain;

/// What the creature's legs do now.
enum class AIMovementState { Idle = 0, Walking = 1, Running = 2 };

/// Moves the creature with its navigation agent and keeps the walk and run flags of its animator.
struct EntityMovement {
  HEARTH_STRUCT(EntityMovement)

  float m_WalkSpeed = 1.5f;
  float m_RunSpeed = 4.5f;
  AIMovementState m_MovementState = AIMovementState::Idle;

  /// Keeps the brain and takes the navigation agent from the brain's object.
  void Initialize(AIBrain& brain);
  /// Heads for `position`, running when `fastMove` (and the animator can run), else walking.
  void MoveTo(hearth::Vector3 position, bool fastMove);
  /// The path left is within the stopping distance; with `isStop` the legs then stop too.
  bool ReachedDestination(bool isStop);
  /// Keeps the agent's simulated position within its radius of the root the body moved.
  void Update(hearth::Transform& transform);
  /// The point last asked for.
  hearth::Vector3 CurrentDestination() const { return m_CurrentDestination; }
  hearth::NavMeshAgent* Agent() const { return m_Agent.Get(); }

 private:
  hearth::Ref<AIBrain> m_Brain;
  hearth::Ref<hearth::NavMeshAgent> m_Agent;
  hearth::Vector3 m_CurrentDestination;
};

}  // namespace Emberwild::AI

template <>
struct hearth::EnumNames<Emberwild::AI::AIMovementState> {
  static std::span<const std::pair<const char*, int>> Get() {
    static constexpr std::pair<const char*, int> names[] = {{"Idle", 0}, {"Walking", 1}, {"Running", 2}};
    return names;
  }
};
