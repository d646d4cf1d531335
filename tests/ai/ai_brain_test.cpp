/*
 * Runs a whole creature frame by frame and checks what its brain starts with, plans and drops.
 * Assets are handed to the brain before the first step, because start is when it copies them,
 * sorts the goals and fills the world state. After that the senses set flags, the planner turns
 * the top goal into a queue of actions, and the fallback fills the queue when no goal can be
 * served. The tests place the player at a distance, run the world and read the queue, the current
 * goal and the flags.
 */
#include "ai/ai_brain.h"

#include <gtest/gtest.h>

#include <string>

#include "ai/attack.h"
#include "ai/chase.h"
#include "ai/creature_fixture.h"
#include "hearth/log.h"

namespace Emberwild::AI {
namespace {

using Actions::Action;

class AIBrainTest : public CreatureTest {
 protected:
  /// The game's hunt: kill the player by a chase and an attack, else stand (the fallback).
  void GiveTheHunt() {
    // Attack is listed before Chase on purpose for the tests: the planned queue holds them the
    // other way round, so it cannot pass by copying this order.
    brain.m_AvailableActions = {&Asset<Actions::Attack>(), &Asset<Actions::Chase>()};
    brain.m_AvailableGoals = {&Asset<Goals::KillPlayer>()};
    brain.m_Fallback = &Asset<Action>();
    auto& kill = static_cast<Goals::KillPlayer&>(*brain.m_AvailableGoals[0]);
    // The upper end, 20, is the priority the goal shows once the player is in sight.
    kill.m_PriorityRange = {0, 20};
  }
};

TEST_F(AIBrainTest, StartCopiesTheAssetsAndSetsTheFiveFlagsFalseInOrder) {
  GiveTheHunt();
  world.Step(kFrame);

  ASSERT_TRUE(brain.IsReady());
  ASSERT_EQ(brain.AvailableActions().size(), 2u);
  // A different address is what proves that the brain plays a copy and not the asset.
  EXPECT_NE(brain.AvailableActions()[0], brain.m_AvailableActions[0].Get());
  EXPECT_TRUE(brain.AvailableActions()[0]->Is<Actions::Attack>());
  EXPECT_NE(brain.Fallback(), brain.m_Fallback.Get());
  EXPECT_TRUE(brain.m_AvailableActions[0]->m_Preconditions.Empty()) << "the asset itself was never started";
  const std::vector<std::string> expected{"Is Player Dead", "Can Attack Player", "Player in sight", "Next To Food",
                                          "Is Hungry"};
  std::vector<std::string> names;
  for (const auto& [name, value] : brain.WorldState().Flags()) {
    names.push_back(name);
    EXPECT_FALSE(value) << name;
  }
  EXPECT_EQ(names, expected);
}

TEST_F(AIBrainTest, GoalsAreSortedByPriorityAtStartAndEqualOnesKeepTheirContentOrder) {
  brain.m_AvailableActions = {&Asset<Action>()};
  for (float priority : {1.0f, 3.0f, 3.0f, 2.0f}) {
    auto& goal = Asset<Goals::Goal>();
    goal.m_Priority = priority;
    // The goals are copied at start, so their addresses cannot identify them; the index is stored
    // in the range as a mark. Priorities 1, 3, 3, 2 carry marks 0, 1, 2, 3 and sort to 1, 2, 3, 0,
    // with the two equal goals still in listed order.
    goal.m_PriorityRange = {static_cast<float>(brain.m_AvailableGoals.size()), 0};
    brain.m_AvailableGoals.emplace_back(&goal);
  }
  world.Step(kFrame);

  std::vector<float> order;
  for (const Goals::Goal* goal : brain.AvailableGoals()) order.push_back(goal->m_PriorityRange.x);
  EXPECT_EQ(order, (std::vector<float>{1, 2, 3, 0}));
}

TEST_F(AIBrainTest, ABrainWithoutActionsOrGoalsSaysSoOnceAndStartsNothing) {
  struct Case {
    bool actions, goals;
    const char* error;
  };
  const Case cases[] = {{false, true, "No actions set for Cannibal entity"},
                        {true, false, "No goals set for Cannibal entity"},
                        {false, false, "No actions set for Cannibal entity"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    // Each case gets its own world, since the brain checks its lists at start, and the shared log
    // is cleared so that the counts belong to this case alone.
    hearth::World other;
    other.CreateGameObject("Player").AddComponent<PlayerVitals>();
    hearth::GameObject& object = other.CreateGameObject("Cannibal");
    object.AddComponent<AIEventHandler>();
    auto* lone = object.AddComponent<AIBrain>();
    object.AddComponent<AISettings>();
    if (c.actions) lone->m_AvailableActions = {&Asset<Actions::Chase>()};
    if (c.goals) lone->m_AvailableGoals = {&Asset<Goals::KillPlayer>()};
    lone->m_Fallback = &Asset<Action>();
    log.Clear();
    // Thirty frames give an error raised every frame the chance to show up as a count above one.
    for (int i = 0; i < 30; ++i) other.Step(kFrame);

    EXPECT_EQ(log.Count(hearth::LogLevel::Error, c.error), 1u);
    EXPECT_EQ(log.Count(hearth::LogLevel::Error), 1u);
    EXPECT_FALSE(lone->IsReady());
    EXPECT_TRUE(lone->ActionQueue().empty());
    EXPECT_FALSE(lone->Fallback()->m_IsActive);
    for (const Action* action : lone->AvailableActions()) EXPECT_TRUE(action->m_Preconditions.Empty());
  }
}

TEST_F(AIBrainTest, WithoutATargetTheFallbackRunsAloneAndNoGoalIsCurrent) {
  GiveTheHunt();
  // 30 units is outside the fixture's view radius of 10, so no target is ever found.
  PutPlayer({0, 0, 30});
  RunFor(1);

  ASSERT_EQ(brain.ActionQueue().size(), 1u);
  EXPECT_EQ(brain.ActionQueue().front(), brain.Fallback());
  EXPECT_TRUE(brain.Fallback()->m_IsActive);
  EXPECT_EQ(brain.CurrentGoal(), nullptr);
}

TEST_F(AIBrainTest, APlayerSeenAheadTurnsTheFallbackIntoAChaseThenAnAttack) {
  GiveTheHunt();
  PutPlayer({0, 0, 5});
  RunFor(1);

  ASSERT_EQ(brain.ActionQueue().size(), 2u);
  EXPECT_TRUE(brain.ActionQueue()[0]->Is<Actions::Chase>());
  EXPECT_TRUE(brain.ActionQueue()[1]->Is<Actions::Attack>());
  EXPECT_TRUE(brain.ActionQueue()[0]->m_IsActive);
  ASSERT_NE(brain.CurrentGoal(), nullptr);
  EXPECT_TRUE(brain.CurrentGoal()->Is<Goals::KillPlayer>());
  EXPECT_FLOAT_EQ(brain.CurrentGoal()->Priority(), 20);
  EXPECT_FALSE(brain.Fallback()->m_IsActive);
  EXPECT_EQ(settings.Detection().LastChasedTarget.Get(), &player);
}

TEST(AIBrain, TheBrainFreezesFromSeventyUnitsAndEverythingFromAHundred) {
  struct Case {
    float distance;
    bool thinks, senses;
  };
  // Both limits are inclusive: at 70 exactly the brain no longer plans though the senses still
  // work, and at 100 exactly the senses stop too.
  const Case cases[] = {{69.9f, true, true}, {70, false, true}, {80, false, true}, {99.9f, false, true},
                        {100, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distance);
    CreatureScene fresh;
    fresh.brain.m_AvailableActions = {&fresh.Asset<Actions::Attack>(), &fresh.Asset<Actions::Chase>()};
    fresh.brain.m_AvailableGoals = {&fresh.Asset<Goals::KillPlayer>()};
    fresh.brain.m_Fallback = &fresh.Asset<Action>();
    // With the fixture's radius of 10 the player would be unseen in every case; 120 leaves the
    // freezing distances as the only thing that decides.
    fresh.settings.m_Detection.m_ViewRadius = 120;
    fresh.settings.m_Vitals.m_HungerRegenerationTime = 0.5f;
    fresh.PutPlayer({0, 0, c.distance});
    fresh.RunFor(1);

    // A brain that thinks has at least the fallback queued, so an empty queue means it made no
    // plan at all.
    EXPECT_EQ(fresh.brain.ActionQueue().empty(), !c.thinks);
    EXPECT_EQ(fresh.brain.WorldState().Get(Flags::PlayerInSight), c.senses);
    EXPECT_EQ(fresh.brain.WorldState().Get(Flags::IsHungry), c.senses);
    EXPECT_EQ(fresh.settings.Vitals().IsHungry(), c.senses);
  }
}

TEST_F(AIBrainTest, ATargetLostMidChaseEmptiesTheQueueAndTheFallbackTakesOver) {
  GiveTheHunt();
  PutPlayer({0, 0, 5});
  RunFor(1);
  ASSERT_EQ(brain.ActionQueue().size(), 2u);

  // The jump from 5 to 30 units leaves the sphere of 10, and one second covers several searches at
  // 0.1 second each.
  PutPlayer({0, 0, 30});
  RunFor(1);
  ASSERT_EQ(brain.ActionQueue().size(), 1u);
  EXPECT_EQ(brain.ActionQueue().front(), brain.Fallback());
  EXPECT_FALSE(brain.WorldState().Get(Flags::PlayerInSight));
}

}  // namespace
}  // namespace Emberwild::AI
