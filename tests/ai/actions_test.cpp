/*
 * Runs creatures through patrol, flight, meal, attack and chase, and checks the targets,
 * destinations, flags and sounds that result. Some tests let the brain pick the action while the
 * world steps; the meal and attack tests keep the brain idle and call the action's own methods in
 * order. `PointBased` is tested without a creature, and the chase test builds a new scene for each
 * case.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ai/attack.h"
#include "ai/chase.h"
#include "ai/creature_fixture.h"
#include "ai/feeding.h"
#include "ai/flee.h"
#include "ai/patrol.h"
#include "framework/audio_utils.h"
#include "hearth/audio.h"
#include "hearth/time.h"
#include "hearth/transform.h"
#include "hub/game_controller.h"
#include "support/health_change.h"

namespace Emberwild::AI {
namespace {

using hearth::Vector3;

class ActionsTest : public CreatureTest {
 protected:
  ActionsTest() {
    hearth::GameObject& controller = world.CreateGameObject("GameController");
    controller.AddComponent<GameController>();
    hearth::GameObject& sounds = world.CreateGameObject("Audio");
    sounds.GetTransform().SetParent(&controller.GetTransform());
    audio = sounds.AddComponent<AudioUtils>();
  }

  /// A creature that wants the player dead and patrols meanwhile; the player stands far off.
  Actions::Patrol& Patrolling() {
    // Flee is the only action on offer, so with the player 40 units off the brain falls back to
    // the patrol. Moving the player close later is enough to start a flight.
    brain.m_AvailableActions = {&Asset<Actions::Flee>()};
    brain.m_AvailableGoals = {&Asset<Goals::AvoidPlayer>()};
    auto& patrol = Asset<Actions::Patrol>();
    patrol.m_PointAmount = 3;
    patrol.m_PointMaxRadius = 10;
    brain.m_Fallback = &patrol;
    PutPlayer({0, 0, 40});
    RunFor(0.5);
    // An `ASSERT` cannot be used here, since it returns without a value and this helper returns a
    // reference.
    EXPECT_EQ(brain.ActionQueue().front(), brain.Fallback());
    return static_cast<Actions::Patrol&>(*brain.Fallback());
  }

  void Shoot(Vector3 at) {
    auto shot = std::make_shared<Gunshot>();
    shot->Position = at;
    audio->LastGunshot.Set(std::move(shot));
  }

  AudioUtils* audio = nullptr;
};

TEST_F(ActionsTest, AFreshPatrolLooksAtTheWorldsZeroPointFirst) {
  // Away from the origin, so a target at zero cannot be mistaken for the creature's own position.
  creature.GetTransform().SetPosition({5, 0, 5});
  Actions::Patrol& patrol = Patrolling();
  ASSERT_TRUE(patrol.m_SuspectedTarget.has_value());
  EXPECT_EQ(*patrol.m_SuspectedTarget, Vector3::Zero());
  EXPECT_EQ(settings.Movement().CurrentDestination(), Vector3::Zero());
  EXPECT_EQ(patrol.m_PointPositions.size(), 3u);
}

TEST_F(ActionsTest, AHitFromSomeoneSendsThePatrolToWhereTheyStood) {
  Actions::Patrol& patrol = Patrolling();
  HealthEventData blow = emberwild_test::HealthChange(-10);
  blow.Damager = &playerHub;
  ASSERT_TRUE(hub.ChangeHealth.Try(blow));
  ASSERT_TRUE(patrol.m_SuspectedTarget.has_value());
  EXPECT_EQ(*patrol.m_SuspectedTarget, (Vector3{0, 0, 40}));
  // The hit sets the suspected target at once; the destination is checked only after the patrol
  // has had a frame to act on it.
  world.Step(kFrame);
  EXPECT_EQ(settings.Movement().CurrentDestination(), (Vector3{0, 0, 40}));

  // A hit with no one behind it changes nothing.
  patrol.m_SuspectedTarget.reset();
  ASSERT_TRUE(hub.ChangeHealth.Try(emberwild_test::HealthChange(-10)));
  EXPECT_FALSE(patrol.m_SuspectedTarget.has_value());
}

TEST_F(ActionsTest, AShotIsSearchedWhenHeardAndTheListenersGoWithThePatrol) {
  Actions::Patrol& patrol = Patrolling();
  // Clears the zero point a fresh patrol starts with, which would otherwise fail the first check
  // below.
  patrol.m_SuspectedTarget.reset();
  Shoot({51, 0, 0});
  EXPECT_FALSE(patrol.m_SuspectedTarget.has_value()) << "51 units is out of hearing";
  Shoot({49, 0, 0});
  ASSERT_TRUE(patrol.m_SuspectedTarget.has_value());
  EXPECT_EQ(*patrol.m_SuspectedTarget, (Vector3{49, 0, 0}));

  // The player comes close: the flight replaces the patrol, which stops listening.
  PutPlayer({0, 0, 2});
  RunFor(1);
  ASSERT_FALSE(brain.ActionQueue().empty());
  EXPECT_TRUE(brain.ActionQueue().front()->Is<Actions::Flee>());
  patrol.m_SuspectedTarget.reset();
  // Much nearer than the 49 units heard before, so silence now means the listener is gone, not
  // that the shot is too far away.
  Shoot({10, 0, 0});
  EXPECT_FALSE(patrol.m_SuspectedTarget.has_value());
}

TEST_F(ActionsTest, AFleeRunsAsFarBeyondTheCreatureAsTheTargetIsBeforeIt) {
  Patrolling();
  PutPlayer({0, 0, 2});
  RunFor(1);
  ASSERT_FALSE(brain.ActionQueue().empty());
  ASSERT_TRUE(brain.ActionQueue().front()->Is<Actions::Flee>());
  auto* flee = static_cast<Actions::Flee*>(brain.ActionQueue().front());
  EXPECT_TRUE(flee->m_IsActive);
  // The creature's place plus the offset from player to creature: from 0 with the player at z 2,
  // that is 0 + (0 - 2) = -2.
  EXPECT_EQ(flee->m_FleePosition, (Vector3{0, 0, -2}));
  EXPECT_EQ(settings.Movement().CurrentDestination(), (Vector3{0, 0, -2}));
}

TEST_F(ActionsTest, APlayerFartherThanTheFleeDistanceSetsNoFlight) {
  Patrolling();
  PutPlayer({0, 0, 4});
  RunFor(1);
  // The player must be noticed first; otherwise the patrol would go on simply because nothing was
  // seen, and the distance would go untested.
  ASSERT_TRUE(settings.Detection().HasTarget());
  EXPECT_EQ(brain.ActionQueue().front(), brain.Fallback());
}

TEST_F(ActionsTest, AMealLastsItsTimeThenFeedsTheCreature) {
  auto& eat = Asset<Actions::Eat>();
  eat.m_EatTime = 1;
  brain.m_AvailableActions = {&eat};
  brain.m_AvailableGoals = {&Asset<Goals::SatisfyHunger>()};
  PutPlayer({0, 0, 80});  // the brain is frozen: the test runs the meal
  world.Step(kFrame);
  auto& meal = static_cast<Actions::Eat&>(*brain.AvailableActions()[0]);
  // Set by hand so that the later check for no hunger can only pass through the meal.
  settings.m_Vitals.SetIsHungry(true);

  meal.Activate(brain);
  RunFor(0.5);
  meal.OnUpdate(brain);
  EXPECT_FALSE(meal.IsDone(brain));
  // Brings the total to 1.1 seconds, just past the eating time of 1; the check at 0.5 fell short
  // of it.
  RunFor(0.6);
  meal.OnUpdate(brain);
  EXPECT_TRUE(meal.IsDone(brain));
  EXPECT_FALSE(settings.Vitals().IsHungry());
  EXPECT_NEAR(settings.Vitals().LastTimeFed(), hearth::Time::Now(), 1e-4);
  // The vitals change during the update, while the brain's own hunger flag is checked only after
  // completion.
  meal.OnCompletion(brain);
  EXPECT_TRUE(brain.WorldState().Holds(Flags::IsHungry, false));
}

TEST(PointBased, TheNextPointIsAnotherOneInOrderOrAtRandomAndASinglePointStays) {
  hearth::World world;  // the draws come from the world's randomness
  Actions::PointBased points;
  points.m_PointPositions = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
  // In order from index 0 the walk goes 1, 2, then wraps to 0 and on to 1.
  for (int expected : {1, 2, 0, 1}) {
    points.ChangePatrolPoint();
    EXPECT_EQ(points.m_CurrentIndex, expected);
  }
  points.m_PointSequence = Actions::PointOrder::Random;
  // Twenty draws make a lucky pass unlikely: a fair pick among all three points would avoid a
  // repeat every time in only about 3 of 10,000 runs.
  for (int i = 0; i < 20; ++i) {
    const int before = points.m_CurrentIndex;
    points.ChangePatrolPoint();
    EXPECT_NE(points.m_CurrentIndex, before);
    EXPECT_LT(points.m_CurrentIndex, 3);
  }
  // The index may still be 1 or 2 from the draws, past the end of a list of one, so the call has
  // to bring it back to 0.
  points.m_PointPositions.resize(1);
  points.ChangePatrolPoint();
  EXPECT_EQ(points.m_CurrentIndex, 0);
}

}  // namespace
}  // namespace Emberwild::AI

namespace Emberwild::AI {
namespace {

TEST_F(ActionsTest, AnAttackRunsOutItsSwingFacingATargetThatSteppedAwayThenEnds) {
  auto& attack = Asset<Actions::Attack>();
  brain.m_AvailableActions = {&attack};  // and no goal: the brain runs nothing, the test does
  world.Step(kFrame);
  brain.AvailableActions()[0]->OnStart(brain);
  auto& swing = static_cast<Actions::Attack&>(*brain.AvailableActions()[0]);
  PutPlayer({0, 0, 1.2f});
  RunFor(0.3);
  ASSERT_TRUE(settings.Detection().HasTarget());
  ASSERT_TRUE(swing.CanActivate(brain));
  // Given by hand, because no chase runs in this test to set it.
  settings.m_Detection.LastChasedTarget = &player;
  swing.Activate(brain);
  swing.OnUpdate(brain);
  const float swungAt = hearth::Time::Now();
  // No frame passes between the update and reading the clock, so the next attack time can be
  // compared with the swing's start plus 0.8 seconds.
  EXPECT_FLOAT_EQ(swing.m_NextTimeCanAttack, swungAt + 0.8f);

  // Out of the attack distance, off to the side: the swing still runs and the creature turns.
  PutPlayer({3, 0, 0.5f});
  // These frames have to end before the 0.8 seconds are over, since the swing stops being valid
  // after that, as the last checks show.
  for (int i = 0; i < 30; ++i) {
    world.Step(kFrame);
    ASSERT_TRUE(swing.StillValid(brain)) << "frame " << i;
    swing.OnUpdate(brain);
  }
  // A forward x above 0.5 means a turn of more than 30 degrees from the z axis towards the
  // player's side.
  EXPECT_GT(creature.GetTransform().Forward().x, 0.5f) << "turned towards the player";
  while (!(hearth::Time::Now() > swing.m_NextTimeCanAttack)) world.Step(kFrame);
  EXPECT_FALSE(swing.StillValid(brain));
  EXPECT_FALSE(swing.IsDone(brain)) << "an attack never reports completion in play";
}

}  // namespace
}  // namespace Emberwild::AI

namespace Emberwild::AI {
namespace {

TEST(Chase, ScreamsAtTheStartOnlyFromAfarAndABlockedCreatureTurnsWithoutRunningOrScreaming) {
  struct Case {
    Vector3 player;
    bool initialScream;
  };
  // The players stand about 2.2 and exactly 5 units from the origin, one on each side of the
  // distance at which the first scream starts.
  for (const Case c : {Case{{2, 0, 1}, false}, Case{{4, 0, 3}, true}}) {
    SCOPED_TRACE(c.initialScream ? "from afar" : "close by");
    // The record of played sounds is shared, so a sound from an earlier case would be counted in
    // this one.
    hearth::Audio::Reset();
    CreatureScene scene;
    hearth::AudioClip initial, running;
    // One letter for each clip lets the joined string show which sounds played and how often: two
    // initial screams would read "ii".
    initial.m_File = "i";
    running.m_File = "s";
    scene.creature.AddComponent<hearth::AudioSource>();
    auto& chase = scene.Asset<Actions::Chase>();
    chase.m_InitialScreamAudio.m_Sounds = {&initial};
    chase.m_ScreamingAudio.m_Sounds = {&running};
    scene.brain.m_AvailableActions = {&scene.Asset<Actions::Attack>(), &chase};
    scene.brain.m_AvailableGoals = {&scene.Asset<Goals::KillPlayer>()};
    // Both players stand well off the z axis, by about 63 and 53 degrees, so the view is opened
    // wide for them to be noticed.
    scene.settings.m_Detection.m_ViewAngle = 180;
    scene.PutPlayer(c.player);
    scene.RunFor(1.5);

    ASSERT_FALSE(scene.brain.ActionQueue().empty());
    ASSERT_TRUE(scene.brain.ActionQueue().front()->Is<Actions::Chase>());
    std::string played;
    for (const hearth::SoundPlay& sound : hearth::Audio::Played()) played += sound.file;
    EXPECT_EQ(played, c.initialScream ? "i" : "") << "no running scream while it stands";
    // With no legs to run on it stands, turned towards its target.
    const Vector3 toPlayer = (c.player - scene.creature.GetTransform().Position()).Normalized();
    // A dot product above 0.95 allows about 18 degrees between the creature's facing and the
    // player.
    EXPECT_GT(hearth::Dot(scene.creature.GetTransform().Forward(), toPlayer), 0.95f);
  }
  hearth::Audio::Reset();
}

}  // namespace
}  // namespace Emberwild::AI
