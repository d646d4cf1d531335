#pragma once
/// What a creature wants: a state of flags, and how much it wants it now.

#include "ai/state_data.h"
#include "hearth/math.h"
#include "hearth/resources.h"

namespace Emberwild::AI {
class AIBrain;
}  // namespace Emberwild::AI

namespace Emberwild::AI::Goals {

/// A data asset; each brain works on its own copies.
class Goal : public hearth::DataAsset {
  HEARTH_TYPE(Goal, hearth::DataAsset)
 public:
  /// Planning tries goals from the highest priority.
  float m_Priority = 0;
  /// The low (x) and high (y) priority the goal switches between.
  hearth::Vector2 m_PriorityRange{0, 1};
  /// The flags the goal wants to hold.
  StateData m_GoalState;

  virtual void OnStart();
  virtual void RecalculatePriority(AIBrain& brain);
  float Priority() const { return m_Priority; }
  const StateData& GoalState() const { return m_GoalState; }
};

/// Wants the player dead; urgent while a target is in range.
class KillPlayer : public Goal {
  HEARTH_TYPE(KillPlayer, Goal)
 public:
  void OnStart() override;
  void RecalculatePriority(AIBrain& brain) override;
};

/// Wants the player out of sight; urgent while a target is in range.
class AvoidPlayer : public Goal {
  HEARTH_TYPE(AvoidPlayer, Goal)
 public:
  void OnStart() override;
  void RecalculatePriority(AIBrain& brain) override;
};

/// Wants to be fed; urgent while hungry.
class SatisfyHunger : public Goal {
  HEARTH_TYPE(SatisfyHunger, Goal)
 public:
  void OnStart() override;
  void RecalculatePriority(AIBrain& brain) override;
};

}  // namespace Emberwild::AI::Goals
