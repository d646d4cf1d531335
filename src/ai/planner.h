#pragma once
/// Plans a queue of actions backwards from the goals, highest priority first.

#include <deque>
#include <vector>

#include "ai/action.h"
#include "ai/goal.h"

namespace Emberwild::AI {

class AIBrain;

/// Searches each goal's flags back through the actions' effects and preconditions.
class Planner {
 public:
  /// Tries the goals from the highest priority (equal ones in their order); the first goal whose
  /// plan can start at its head wins. An action taken for a higher goal is not offered to a
  /// lower one in the same planning. False when no goal gives a plan; `queue` then holds the
  /// last plan built (or nothing) and `goal` is null.
  bool Plan(const std::vector<Goals::Goal*>& goals, const std::vector<Actions::Action*>& actions, AIBrain& brain,
            std::deque<Actions::Action*>& queue, Goals::Goal*& goal);
  /// The depth-first backward search: takes, in list order, each action with an effect that
  /// `state` wants, appends it to `plan`, removes it from `actions`, and searches its
  /// preconditions before looking at the next action. Flags no action supplies end a branch.
  void FindActionThatMatchesState(const StateData& state, std::vector<Actions::Action*>& actions,
                                  std::vector<Actions::Action*>& plan);

 private:
  std::deque<Actions::Action*> plan;
  std::vector<Actions::Action*> actions;
  std::vector<Goals::Goal*> goals;
  std::vector<Actions::Action*> actionList;
};

}  // namespace Emberwild::AI
