#pragma once
/// A creature's brain: plans a queue of actions from its goals and runs the head of it.

#include <deque>
#include <memory>
#include <vector>

#include "ai/action.h"
#include "ai/ai_event_handler.h"
#include "ai/goal.h"
#include "ai/planner.h"
#include "ai/state_data.h"
#include "hearth/game_object.h"

namespace Emberwild::AI {

class AISettings;

/// On the creature's root, beside its `AISettings`. Frozen while the player is `kThinkRange`
/// or more away; the head action then keeps its state.
class AIBrain : public AIBehaviour {
  HEARTH_TYPE(AIBrain, AIBehaviour)
 public:
  /// From this distance to the player on, the brain makes no call at all.
  static constexpr float kThinkRange = 70;

  /// Action assets; the brain works on copies made at its start.
  std::vector<hearth::Ref<Actions::Action>> m_AvailableActions;
  /// Goal assets; the brain works on copies made at its start.
  std::vector<hearth::Ref<Goals::Goal>> m_AvailableGoals;
  /// Runs when no goal gives a plan.
  hearth::Ref<Actions::Action> m_Fallback;
  /// Seconds between two recalculations of the goals' priorities.
  float m_MinGoalPriorityCheckInterval = 0.5f;

  /// The brain's own copies, in content order.
  const std::vector<Actions::Action*>& AvailableActions() const { return m_Actions; }
  /// The brain's own goals, highest priority at start first.
  const std::vector<Goals::Goal*>& AvailableGoals() const { return m_Goals; }
  Actions::Action* Fallback() const { return m_FallbackCopy.get(); }
  /// The current plan, head first.
  const std::deque<Actions::Action*>& ActionQueue() const { return m_ActionQueue; }
  /// The goal of the current plan; null while falling back.
  Goals::Goal* CurrentGoal() const { return m_CurrentGoal; }
  StateData& WorldState() { return m_WorldState; }
  const StateData& WorldState() const { return m_WorldState; }
  AISettings* Settings() const { return m_Settings.Get(); }
  /// Whether the start-up's data check passed (actions and goals were set).
  bool IsReady() const { return m_Ready; }
  /// Lets the running action go (its deactivation) and empties the queue, as at a death.
  void Stop();

 protected:
  void Start() override;
  void Update() override;

 private:
  bool GoalsForceReplan();
  void Replan();
  void RunHead();
  void ClearQueue() { m_ActionQueue.clear(); }

  std::vector<std::unique_ptr<Actions::Action>> m_OwnedActions;
  std::vector<std::unique_ptr<Goals::Goal>> m_OwnedGoals;
  std::unique_ptr<Actions::Action> m_FallbackCopy;
  std::vector<Actions::Action*> m_Actions;
  std::vector<Goals::Goal*> m_Goals;
  std::deque<Actions::Action*> m_ActionQueue;
  Planner m_Planner;
  Goals::Goal* m_CurrentGoal = nullptr;
  StateData m_WorldState;
  hearth::Ref<AISettings> m_Settings;
  float m_LastGoalPriorityCheckTime = 0;
  bool m_Ready = false;
};

}  // namespace Emberwild::AI
