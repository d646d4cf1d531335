/*
 * Builds a plan backwards: from a goal's flags to the actions that supply them, then to the
 * actions that supply their preconditions. Plan works on its own copies of the lists, so the
 * search can remove actions without touching the brain's.
 */
#include "ai/planner.h"

#include <algorithm>

namespace Emberwild::AI {

using Actions::Action;
using Goals::Goal;

namespace {
bool Supplies(const Action& action, const StateData& state) {
  for (const auto& [name, value] : action.m_Effects.Flags()) {
    // One matching effect is enough, even if the state wants several flags.
    if (state.Holds(name, value)) return true;
  }
  return false;
}
}  // namespace

bool Planner::Plan(const std::vector<Goal*>& brainGoals, const std::vector<Action*>& brainActions, AIBrain& brain,
                   std::deque<Action*>& queue, Goal*& goal) {
  goal = nullptr;
  actions = brainActions;
  goals = brainGoals;
  std::stable_sort(goals.begin(), goals.end(), [](const Goal* a, const Goal* b) { return a->Priority() > b->Priority(); });
  plan.clear();

  for (Goal* candidate : goals) {
    actionList.clear();
    FindActionThatMatchesState(candidate->GoalState(), actions, actionList);
    if (actionList.empty()) continue;
    // The search finds the last step first. For IsHungry = false it finds Eat, then FindFood;
    // reversed, the queue runs FindFood, Eat.
    plan.assign(actionList.rbegin(), actionList.rend());
    // Only the first action is asked; the later ones depend on what it brings about.
    if (plan.front()->CanActivate(brain)) {
      queue = plan;
      goal = candidate;
      return true;
    }
  }
  queue = plan;
  return false;
}

void Planner::FindActionThatMatchesState(const StateData& state, std::vector<Action*>& available,
                                         std::vector<Action*>& found) {
  // Each action is looked at once, in the order it stood when this search began; a deeper
  // search may take some of them first.
  const std::vector<Action*> snapshot = available;
  for (Action* action : snapshot) {
    auto at = std::find(available.begin(), available.end(), action);
    if (at == available.end() || !Supplies(*action, state)) continue;
    found.push_back(action);
    // Removal before the recursion means an action is taken at most once, so preconditions that
    // form a circle cannot recurse forever.
    available.erase(at);
    FindActionThatMatchesState(action->m_Preconditions, available, found);
  }
}

}  // namespace Emberwild::AI
