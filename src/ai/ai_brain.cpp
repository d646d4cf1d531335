/*
 * Drives a creature by planning and running a queue of actions. Start clones the action and goal
 * assets, seeds the world state and sets m_Ready once its checks pass. Each Update then stops
 * early if the player is missing or far, asks whether the goals call for a new plan, and either
 * replans or advances the head action one step. The queue holds raw pointers, so the copies that
 * own those actions must outlive it.
 */
#include "ai/ai_brain.h"

#include <algorithm>

#include "ai/ai_settings.h"
#include "hearth/log.h"
#include "hearth/time.h"

namespace Emberwild::AI {

using Actions::Action;
using Goals::Goal;

HEARTH_REGISTER(AIBrain) {
  fields.Add("m_AvailableActions", &AIBrain::m_AvailableActions);
  fields.Add("m_AvailableGoals", &AIBrain::m_AvailableGoals);
  fields.Add("m_Fallback", &AIBrain::m_Fallback);
  fields.Add("m_MinGoalPriorityCheckInterval", &AIBrain::m_MinGoalPriorityCheckInterval);
}

namespace {
template <class T>
std::unique_ptr<T> Copy(const hearth::Ref<T>& asset) {
  // An unset asset gives null, which Start leaves out of its lists.
  if (!asset) return nullptr;
  return std::unique_ptr<T>(static_cast<T*>(Actions::CloneAsset(*asset).release()));
}
}  // namespace

// ---------------------------------------------------------------- first frame

void AIBrain::Start() {
  m_FallbackCopy = Copy(m_Fallback);
  for (const auto& asset : m_AvailableActions)
    if (auto copy = Copy(asset)) m_OwnedActions.push_back(std::move(copy));
  for (const auto& asset : m_AvailableGoals)
    if (auto copy = Copy(asset)) m_OwnedGoals.push_back(std::move(copy));
  for (const auto& action : m_OwnedActions) m_Actions.push_back(action.get());
  for (const auto& goal : m_OwnedGoals) m_Goals.push_back(goal.get());

  m_Settings = GetComponent<AISettings>();
  for (std::string_view flag :
       {Flags::IsPlayerDead, Flags::CanAttackPlayer, Flags::PlayerInSight, Flags::NextToFood, Flags::IsHungry})
    m_WorldState.Add(flag, false);

  const std::string& name = GetGameObject().Name();
  if (m_Actions.empty()) {
    hearth::Log::Error("No actions set for " + name + " entity");
  } else if (m_Goals.empty()) {
    hearth::Log::Error("No goals set for " + name + " entity");
  } else if (!m_Settings) {
    hearth::Log::Error("[AIBrain] - No settings on " + name);
  } else {
    for (Action* action : m_Actions) {
      action->OnStart(*this);
      action->m_IsActive = false;
    }
    for (Goal* goal : m_Goals) goal->OnStart();
    if (m_FallbackCopy) {
      m_FallbackCopy->OnStart(*this);
      m_FallbackCopy->m_IsActive = false;
    }
    m_Ready = true;
  }
  // Stable, so goals of equal priority keep their content order.
  std::stable_sort(m_Goals.begin(), m_Goals.end(), [](const Goal* a, const Goal* b) { return a->Priority() > b->Priority(); });
  m_ActionQueue.clear();
}

// ---------------------------------------------------------------- every frame

void AIBrain::Update() {
  // A brain whose data check failed has nothing to run.
  if (!m_Ready || !m_Settings) return;
  hearth::GameObject* player = m_Settings->Player();
  if (player == nullptr) return;
  // Written as a negated less-than so that a NaN distance also stops here; exactly 70 does too.
  if (!(hearth::Distance(GetTransform().Position(), player->GetTransform().Position()) < kThinkRange)) return;

  const bool forced = GoalsForceReplan();
  if (m_ActionQueue.empty()) {
    // The new head waits for the next frame, whereas a forced replan below goes on to run it at
    // once.
    Replan();
    return;
  }
  if (forced) Replan();
  // Replan can leave nothing to run when there is no fallback, and RunHead needs a head.
  if (m_ActionQueue.empty()) return;
  RunHead();
}

void AIBrain::RunHead() {
  Action* head = m_ActionQueue.front();
  if (!head->m_IsActive) {
    if (!head->CanActivate(*this)) {
      ClearQueue();
      return;
    }
    head->Activate(*this);
    head->m_IsActive = true;
    // Activation takes up this frame; OnUpdate and IsDone start on a later one.
    return;
  }
  if (!head->StillValid(*this)) {
    head->m_IsActive = false;
    ClearQueue();
    return;
  }
  head->OnUpdate(*this);
  if (!head->IsDone(*this)) return;
  head->OnCompletion(*this);
  head->m_IsActive = false;
  // The head may have emptied the queue from a handler; take it off only if it is still there.
  if (!m_ActionQueue.empty() && m_ActionQueue.front() == head) m_ActionQueue.pop_front();
}

bool AIBrain::GoalsForceReplan() {
  if (m_Goals.empty() || m_ActionQueue.empty()) return false;
  const float now = hearth::Time::Now();
  // With the default 0.5 and a last check at 10.0, a call at 10.5 is still too early, as the gap
  // must exceed the interval.
  if (!(now - m_LastGoalPriorityCheckTime > m_MinGoalPriorityCheckInterval)) return false;
  m_LastGoalPriorityCheckTime = now;
  for (Goal* goal : m_Goals) goal->RecalculatePriority(*this);
  if (m_Goals.front() == m_CurrentGoal) return false;
  m_ActionQueue.front()->OnDeactivation(*this);
  return true;
}

void AIBrain::Replan() {
  for (Action* action : m_Actions) action->m_IsActive = false;
  const bool found = m_Planner.Plan(m_Goals, m_Actions, *this, m_ActionQueue, m_CurrentGoal);
  if (!m_FallbackCopy) return;
  if (found) {
    // Called on every successful plan, whether or not the fallback was running, so its
    // OnDeactivation must bear being called while inactive.
    m_FallbackCopy->OnDeactivation(*this);
    m_FallbackCopy->m_IsActive = false;
    return;
  }
  if (!m_ActionQueue.empty() && m_ActionQueue.front() == m_FallbackCopy.get()) return;
  m_ActionQueue.assign(1, m_FallbackCopy.get());
  m_FallbackCopy->Activate(*this);
  // Marked active by hand because CanActivate is bypassed; RunHead then goes straight to
  // StillValid.
  m_FallbackCopy->m_IsActive = true;
}

}  // namespace Emberwild::AI

namespace Emberwild::AI {

void AIBrain::Stop() {
  // A head that is not active gets no OnDeactivation; the queue is emptied either way.
  if (!m_ActionQueue.empty() && m_ActionQueue.front()->m_IsActive && m_Settings) {
    m_ActionQueue.front()->OnDeactivation(*this);
    m_ActionQueue.front()->m_IsActive = false;
  }
  ClearQueue();
}

}  // namespace Emberwild::AI
