/*
 * Tests the flag store and the planner built on it. A goal names the flag values it wants, an
 * action lists the values it brings about and those it needs, and the search walks from goal to
 * action to precondition until nothing more matches. Plan takes the goals by priority, writes the
 * actions in running order to the queue and the goal to chosen, and moves on to the next goal if a
 * plan cannot start. Most cases use hand-made steps and goals; those about starting use the real
 * chase and attack.
 */
#include "ai/planner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ai/attack.h"
#include "ai/chase.h"
#include "ai/creature_fixture.h"
#include "ai/state_data.h"

namespace Emberwild::AI {
namespace {

using Actions::Action;
using Goals::Goal;

TEST(StateData, AddRefusesANameAlreadyThereWhileOverrideSetsOrAdds) {
  StateData state;
  EXPECT_TRUE(state.Add(Flags::IsHungry, true));
  // The refused Add must also leave the first value, true, in place.
  EXPECT_FALSE(state.Add(Flags::IsHungry, false));
  EXPECT_TRUE(state.Get(Flags::IsHungry));

  state.OverrideValue(Flags::IsHungry, false);
  state.OverrideValue(Flags::NextToFood, true);
  ASSERT_EQ(state.Flags().size(), 2u);
  // Flags are kept in the order they were added, so overriding the first one does not move it
  // behind the second.
  EXPECT_EQ(state.Flags()[1].first, Flags::NextToFood);
  EXPECT_TRUE(state.Holds(Flags::IsHungry, false));
  EXPECT_FALSE(state.Holds(Flags::IsPlayerDead, false)) << "an absent flag holds no value";
  state.Clear();
  EXPECT_TRUE(state.Empty());
}

/// A plain action that brings about one flag and may need another.
struct Step : Action {
  // An empty need leaves the preconditions empty; a given one is wanted as true.
  Step(std::string_view effect, bool value, std::string_view need = {}) {
    m_Effects.Add(effect, value);
    if (!need.empty()) m_Preconditions.Add(need, true);
  }
};

struct Wanting : Goal {
  Wanting(std::string_view flag, bool value, float priority) {
    m_GoalState.Add(flag, value);
    m_Priority = priority;
  }
};

// The queue and the chosen goal outlive a single Plan, so tests that plan twice also check that
// old results are replaced.
class PlannerTest : public CreatureTest {
 protected:
  Planner planner;
  std::deque<Action*> queue;
  Goal* chosen = nullptr;
};

TEST_F(PlannerTest, TheSearchRunsBackFromTheGoalThroughPreconditionsAndQueuesTheLastFoundFirst) {
  Step kill(Flags::IsPlayerDead, true, Flags::CanAttackPlayer);
  Step unrelated(Flags::NextToFood, true);
  Step reach(Flags::CanAttackPlayer, true, Flags::PlayerInSight);
  Wanting goal(Flags::IsPlayerDead, true, 5);

  // The goal wants the player dead, which finds kill; kill needs the attack to be possible, which
  // finds reach. The found order kill, reach is turned round for running. No action supplies the
  // player in sight that reach needs, and the plan is accepted all the same.
  ASSERT_TRUE(planner.Plan({&goal}, {&kill, &unrelated, &reach}, brain, queue, chosen));
  EXPECT_EQ(chosen, &goal);
  EXPECT_EQ(queue, (std::deque<Action*>{&reach, &kill}));
}

TEST_F(PlannerTest, AnEffectMatchesOnlyTheValueTheGoalWants) {
  // The step touches the right flag but sets it true where the goal wants false.
  Step feed(Flags::IsHungry, true);
  Wanting goal(Flags::IsHungry, false, 1);

  EXPECT_FALSE(planner.Plan({&goal}, {&feed}, brain, queue, chosen));
  EXPECT_TRUE(queue.empty());
  EXPECT_EQ(chosen, nullptr);
}

TEST_F(PlannerTest, GoalsAreTriedByPriorityAndEqualOnesKeepTheirOrder) {
  Step eat(Flags::IsHungry, false);
  Step flee(Flags::PlayerInSight, false);
  struct Case {
    const char* what;
    float hungerPriority, avoidPriority;
    Goal* expected;
  };
  Wanting hunger(Flags::IsHungry, false, 0);
  Wanting avoid(Flags::PlayerInSight, false, 0);
  const Case cases[] = {
      {"the higher goal wins though listed second", 1, 2, &avoid},
      {"equal priorities: the one listed first", 3, 3, &hunger},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The same two goals are planned again with new priorities, so the listed order stays fixed
    // and only the numbers differ.
    hunger.m_Priority = c.hungerPriority;
    avoid.m_Priority = c.avoidPriority;
    ASSERT_TRUE(planner.Plan({&hunger, &avoid}, {&eat, &flee}, brain, queue, chosen));
    EXPECT_EQ(chosen, c.expected);
  }
}

TEST_F(PlannerTest, AGoalWhosePlanCannotStartGivesWayToALowerOne) {
  // The chase cannot start with no target in range.
  Actions::Chase chase;
  // These actions are not in the brain's lists, so nothing else starts them; OnStart is what fills
  // their preconditions and effects.
  chase.OnStart(brain);
  Actions::Attack attack;
  attack.OnStart(brain);
  Step eat(Flags::IsHungry, false);
  Wanting kill(Flags::IsPlayerDead, true, 10);
  Wanting hunger(Flags::IsHungry, false, 1);
  world.Step(kFrame);

  ASSERT_TRUE(planner.Plan({&kill, &hunger}, {&attack, &chase, &eat}, brain, queue, chosen));
  EXPECT_EQ(chosen, &hunger);
  // Chase and attack from the failed kill plan must be gone from the queue, or they would run
  // before the meal.
  EXPECT_EQ(queue, (std::deque<Action*>{&eat}));

  // With no lower goal, the plan that could not start is what the queue is left with.
  EXPECT_FALSE(planner.Plan({&kill}, {&attack, &chase}, brain, queue, chosen));
  // The earlier call left the hunger goal in chosen, so null here shows that a failed Plan clears
  // it.
  EXPECT_EQ(chosen, nullptr);
  EXPECT_EQ(queue, (std::deque<Action*>{&chase, &attack}));
}

TEST_F(PlannerTest, AnActionTakenForAHigherGoalIsNotOfferedToALowerOne) {
  // The chase also serves hunger here; the kill goal takes it first and its plan cannot start.
  Actions::Chase chase;
  chase.OnStart(brain);
  chase.m_Effects.Add(Flags::IsHungry, false);
  Actions::Attack attack;
  attack.OnStart(brain);
  Wanting kill(Flags::IsPlayerDead, true, 2);
  Wanting hunger(Flags::IsHungry, false, 1);
  world.Step(kFrame);

  EXPECT_FALSE(planner.Plan({&kill, &hunger}, {&attack, &chase}, brain, queue, chosen));
  EXPECT_EQ(queue, (std::deque<Action*>{&chase, &attack})) << "the hunger goal found nothing left to build";

  // Actions are used up only within one call: given a fresh list, the chase can be taken again.
  EXPECT_FALSE(planner.Plan({&hunger}, {&attack, &chase}, brain, queue, chosen));
  EXPECT_EQ(queue, (std::deque<Action*>{&chase})) << "alone, the hunger goal takes the chase";
}

TEST_F(PlannerTest, EachActionIsLookedAtOnceAndAPreconditionNoActionSuppliesEndsItsBranch) {
  // Two actions that need each other: the search takes each once and stops.
  Step a(Flags::IsPlayerDead, true, Flags::CanAttackPlayer);
  Step b(Flags::CanAttackPlayer, true, Flags::IsPlayerDead);
  // Both steps now bring about the wanted flag, and each supplies what the other needs, so a
  // search that looked again at actions already taken would go round without end.
  b.m_Effects.Add(Flags::IsPlayerDead, true);
  std::vector<Action*> available{&a, &b};
  std::vector<Action*> found;
  StateData wanted;
  wanted.Add(Flags::IsPlayerDead, true);

  planner.FindActionThatMatchesState(wanted, available, found);
  EXPECT_EQ(found, (std::vector<Action*>{&a, &b}));
  // The search takes what it finds out of the caller's list, which is how an action is kept from
  // being used twice.
  EXPECT_TRUE(available.empty());
}

}  // namespace
}  // namespace Emberwild::AI
