/*
 * Runs creatures in a small simulated world and checks how they hunt and strike the player, rest
 * when far away, die, carry loot, and are spawned by groups and by a resetter. The fixture writes
 * a scene into temporary content, loads it, and keeps the player, its event hub and the cannibal
 * template at hand. Time passes just in RunFor, so a test sets up its objects, steps the world and
 * then reads their components. Group tests depend on the side of the player: negative z is behind
 * it, positive z ahead.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include "hearth/nav_agent.h"
#include <vector>

#include "ai/ai_brain.h"
#include "ai/ai_settings.h"
#include "ai/attack.h"
#include "ai/chase.h"
#include "ai/creature_body.h"
#include "ai/creature_death.h"
#include "atmosphere/time_of_day.h"
#include "hearth/animator.h"
#include "hearth/game_object.h"
#include "hearth/log.h"
#include "hearth/resources.h"
#include "hearth/temp_content.h"
#include "hearth/transform.h"
#include "hearth/world.h"
#include "hub/hit_box.h"
#include "hub/player_event_handler.h"
#include "levels/ai_group.h"
#include "world/loot_object.h"
#include "player/player_vitals.h"
#include "world/loot_object.h"
#include "support/game_content.h"
#include "support/health_change.h"

namespace Emberwild::AI {
namespace {

using hearth::Vector3;

// Flat ground with its navigation mesh, a game controller, a clock, and a player standing at
// the origin looking along +z.
const char* kClearing = R"({ "name": "clearing", "objects": [
  { "name": "Navigation", "components": [ { "type": "NavMeshSurface" } ] },
  { "name": "Ground", "transform": { "position": [0, -0.5, 0] },
    "components": [ { "type": "BoxCollider", "m_Size": [80, 1, 80] } ] },
  { "name": "GameController", "components": [ { "type": "GameController" } ] },
  { "name": "Time Of Day", "components": [ { "type": "TimeOfDay" } ] },
  { "name": "Player", "layer": 8, "components": [
      { "type": "PlayerEventHandler" },
      { "type": "PlayerVitals", "m_HealthRegeneration": { "m_Enabled": false } },
      { "type": "CapsuleCollider", "m_Radius": 0.35, "m_Height": 1.8, "m_Center": [0, 0.9, 0] },
      { "type": "CharacterController" } ] },
  { "name": "Creatures" } ] })";

class CreaturesTest : public ::testing::Test {
 protected:
  static constexpr double kFrame = 1.0 / 60;

  // The members are built before this body runs, so the world already exists here. What matters is
  // that the files are in place before SetUp loads the scene.
  CreaturesTest() {
    emberwild_test::CopyGameContentFolders(content.Root(), {"templates", "assets"});
    content.Write("build.json", R"({ "scenes": ["clearing"] })");
    content.Write("scenes/clearing.json", kClearing);
  }

  // This work sits in SetUp and not in the constructor because ASSERT needs a function it can
  // return from.
  void SetUp() override {
    ASSERT_TRUE(world.LoadSceneNow("clearing"));
    player = world.Find("Player");
    ASSERT_NE(player, nullptr);
    hub = player->GetComponent<PlayerEventHandler>();
    // Records each health change sent to the player, so damage shows up in taken as negative
    // numbers.
    hub->ChangeHealth.AddListener(Callback<void(HealthEventData)>([this](const HealthEventData& data) {
      taken.push_back(data.Delta);
    }));
    cannibal = world.GetResources().LoadTemplate("Creatures/Cannibal");
    ASSERT_NE(cannibal, nullptr);
    log.Clear();  // the clock has no lights here, and says so
  }

  void RunFor(double seconds) {
    // Adding 0.5 rounds to the nearest whole frame. Without it a quotient such as 5.9999 for 0.1
    // seconds would be cut to 5 steps instead of 6.
    for (int frames = static_cast<int>(seconds / kFrame + 0.5); frames > 0; --frames) world.Step(kFrame);
  }

  // The yaw is in degrees around the vertical axis; 180 turns a creature placed at positive z
  // towards the player. EXPECT is used because ASSERT can't stand in a function that returns a
  // value.
  hearth::GameObject& Spawn(Vector3 at, float yaw = 0) {
    hearth::GameObject* creature = hearth::Instantiate(*cannibal, at, hearth::Quaternion::Euler({0, yaw, 0}));
    EXPECT_NE(creature, nullptr);
    return *creature;
  }

  // Sets the state directly, without running the clock forward to the evening.
  void Night() { TimeOfDay::Instance()->State.Set(ET::TimeOfDay::Night); }

  // Has to be declared before the world, which takes its root folder while being built. Members
  // are destroyed in reverse order, so the folder also outlasts the world.
  hearth_test::TempContent content;
  hearth::World world{hearth::WorldOptions{.contentRoot = content.Root()}};
  hearth::LogCapture log;
  hearth::GameObject* player = nullptr;
  PlayerEventHandler* hub = nullptr;
  const hearth::ObjectTemplate* cannibal = nullptr;
  std::vector<float> taken;
};

TEST_F(CreaturesTest, ACannibalThatSeesThePlayerChasesThenStrikesTwentyFiveABlow) {
  hearth::GameObject& creature = Spawn({0, 0, 10}, 180);
  auto* brain = creature.GetComponent<AIBrain>();
  RunFor(1);
  ASSERT_TRUE(brain->IsReady());
  // An empty queue has no front, so this has to stop the test before the next line reads it.
  ASSERT_FALSE(brain->ActionQueue().empty());
  EXPECT_TRUE(brain->ActionQueue().front()->Is<Actions::Chase>());

  RunFor(5);
  ASSERT_FALSE(brain->ActionQueue().empty());
  EXPECT_TRUE(brain->ActionQueue().front()->Is<Actions::Attack>());
  EXPECT_LT(hearth::Distance(creature.GetTransform().Position(), Vector3::Zero()), 1.5f);
  // Without this the loop below would pass with no blow struck at all.
  ASSERT_FALSE(taken.empty());
  for (float delta : taken) EXPECT_FLOAT_EQ(delta, -25);
  // The scene turns the player's health regeneration off, so a blow can't be healed again before
  // this check.
  EXPECT_LT(hub->Health.Get(), 100);
  EXPECT_EQ(log.Count(hearth::LogLevel::Error), 0u);
}

TEST_F(CreaturesTest, FromAHundredUnitsTheLegsAndTheAnimatorRestAndTakeUpTheWalkOnReturn) {
  hearth::GameObject& creature = Spawn({0, 0, 30}, 180);
  auto* agent = creature.GetComponent<hearth::NavMeshAgent>();
  auto* settings = creature.GetComponent<AISettings>();
  RunFor(0.5);
  ASSERT_TRUE(agent->IsEnabled());
  ASSERT_TRUE(agent->HasPath() || agent->PathPending()) << "on its patrol";
  // Kept for the last check: the creature must walk on to the same goal after its rest, not choose
  // another.
  const Vector3 destination = agent->Destination();

  // The creature is near z = 30, so this puts about 105 units between the two, past the hundred at
  // which it goes to rest. Moving the player to -60 later makes it about 90 and wakes the
  // creature.
  player->GetTransform().SetPosition({0, 0, -75});
  RunFor(0.5);
  EXPECT_TRUE(settings->IsDormant());
  EXPECT_FALSE(agent->IsEnabled());
  EXPECT_FALSE(creature.GetComponent<hearth::Animator>()->IsEnabled());
  const Vector3 resting = creature.GetTransform().Position();
  RunFor(1);
  // Exact equality is meant here: a resting creature must not drift at all during a whole second.
  EXPECT_EQ(creature.GetTransform().Position(), resting);

  player->GetTransform().SetPosition({0, 0, -60});
  RunFor(0.2);
  EXPECT_FALSE(settings->IsDormant());
  EXPECT_TRUE(agent->IsEnabled());
  EXPECT_TRUE(creature.GetComponent<hearth::Animator>()->IsEnabled());
  EXPECT_LT(hearth::Distance(agent->Destination(), destination), 0.5f);
}

TEST_F(CreaturesTest, AKilledCannibalSendsItsDeathStopsAndFalls) {
  hearth::GameObject& creature = Spawn({0, 0, 30}, 180);
  RunFor(0.5);
  auto* death = creature.GetComponent<CreatureDeath>();
  int deaths = 0;
  creature.GetComponent<EntityEventHandler>()->Death.AddListener(Callback<void()>([&deaths]() { ++deaths; }));
  // The search goes through the whole world by name, which works because this is the one creature
  // in it.
  hearth::GameObject* head = world.Find("Head");
  ASSERT_NE(head, nullptr);
  auto* headBox = head->GetComponent<HitBox>();
  HealthEventData blow = emberwild_test::HealthChange(-30);
  headBox->ReceiveDamage(blow);
  // From 100, a blow of plain strength would leave exactly 70, so the comparison is strict.
  // Counted twice, the 30 takes away 60 and leaves 40.
  EXPECT_LT(creature.GetComponent<EntityEventHandler>()->Health.Get(), 70) << "a head blow counts twice";
  headBox->ReceiveDamage(blow);
  // At 60 a blow the second one already kills, so this one lands on a dead creature. The count of
  // one below shows that Death is not sent again.
  headBox->ReceiveDamage(blow);
  EXPECT_TRUE(death->IsDead());
  EXPECT_EQ(deaths, 1);
  EXPECT_FALSE(creature.GetComponent<AIBrain>()->IsEnabled());
  // Death itself is immediate, but the fall takes time; within this second Fallen has to reach its
  // end value of 1.
  RunFor(1);
  EXPECT_FLOAT_EQ(creature.GetComponent<CreatureBody>()->Fallen(), 1);
  EXPECT_EQ(deaths, 1);
}

TEST_F(CreaturesTest, AKilledCannibalsBodyCanBeSearchedAndALivingOneCannot) {
  hearth::GameObject& creature = Spawn({0, 0, 30}, 180);
  RunFor(0.5);
  hearth::GameObject* body = world.Find("Body");
  ASSERT_NE(body, nullptr);
  auto* loot = body->GetComponent<LootObject>();
  ASSERT_NE(loot, nullptr);
  EXPECT_FALSE(loot->IsEnabled()) << "the view ray finds nothing to open on a living creature";
  // Health is set directly, with no blow, so death has to follow from the value reaching zero. No
  // step is run before the checks: the body must be open to a search at once.
  creature.GetComponent<EntityEventHandler>()->Health.Set(0);
  EXPECT_TRUE(creature.GetComponent<CreatureDeath>()->IsDead());
  EXPECT_TRUE(loot->IsEnabled());
  EXPECT_EQ(loot->ItemHolders().size(), 4u);
}

TEST_F(CreaturesTest, ASnowCannibalsBodyCarriesPathogenSamplesForTheSnowTask) {
  const hearth::ObjectTemplate* snow = world.GetResources().LoadTemplate("Creatures/Cannibal Snow");
  ASSERT_NE(snow, nullptr);
  hearth::GameObject* creature = hearth::Instantiate(*snow, Vector3{0, 0, 30}, hearth::Quaternion::Identity());
  ASSERT_NE(creature, nullptr);
  RunFor(0.5);
  auto* loot = creature->GetComponentInChildren<LootObject>(true);
  ASSERT_NE(loot, nullptr);
  // Guards the calls to back() below, which need at least one item.
  ASSERT_FALSE(loot->m_InitialItems.empty());
  EXPECT_EQ(loot->m_InitialItems.back().m_CustomName, "Pathogen");
  EXPECT_EQ(loot->m_InitialItems.back().m_StackSize, 12);
  // The capacity has to match the number of initial items, so that each has a slot, the samples at
  // the end of the list included.
  EXPECT_EQ(loot->m_Capacity, static_cast<int>(loot->m_InitialItems.size()));
  EXPECT_FALSE(loot->IsEnabled());
  // Far more damage than needed, sent straight to the hub, so the result doesn't depend on which
  // hit box was struck.
  creature->GetComponent<EntityEventHandler>()->ChangeHealth.Try(emberwild_test::HealthChange(-1000));
  EXPECT_TRUE(loot->IsEnabled());
  EXPECT_EQ(log.Count(hearth::LogLevel::Error), 0u);
}

// The spawn mode is left at its default, which therefore has to allow spawning at night.
TEST_F(CreaturesTest, ANightGroupFillsAtItsStartAndTopsUpOnlyFromBehindThePlayerToItsMaximum) {
  Night();
  hearth::GameObject& place = world.CreateGameObject("Group");
  place.GetTransform().SetPosition({0, 0, -40});  // behind the player
  auto* group = place.AddComponent<AIGroup>();
  group->m_Prefabs = {hearth::TemplateRef{cannibal}};
  // The settings are written after AddComponent but before the first step, in time for the group's
  // start to read them.
  group->m_MaxCount = 3;
  group->m_SpawnInterval = 2;
  RunFor(0.1);
  ASSERT_EQ(group->m_SpawnPoints.size(), 3u);
  EXPECT_EQ(group->m_AliveAgents.size(), 3u);
  // Spawned creatures become children of the group's object, so the child count has to agree with
  // the list.
  EXPECT_EQ(place.GetTransform().ChildCount(), 3);

  // More than two intervals of 2 seconds pass, so a group that ignored its maximum would have
  // grown by now.
  RunFor(5);
  EXPECT_EQ(group->m_AliveAgents.size(), 3u) << "full: nothing more";

  // One dies; once the interval has run the group, behind the player, tops up.
  EntityEventHandler* member = group->m_AliveAgents[0].Get();
  member->ChangeHealth.Try(emberwild_test::HealthChange(-1000));
  // No step has run since the blow: a dead member leaves the list as soon as its death is sent.
  EXPECT_EQ(group->m_AliveAgents.size(), 2u);
  // Longer than the interval of 2, so one falls due in this time wherever the timer stood at the
  // death.
  RunFor(2.5);
  EXPECT_EQ(group->m_AliveAgents.size(), 3u);
}

TEST_F(CreaturesTest, AGroupByDayOrAheadOfThePlayerSpawnsNothing) {
  // One group setting and the members expected. z places the group behind or ahead of the player;
  // atStart is the count after the first fill, and afterADeath the count two seconds after those
  // members were killed.
  struct Case {
    const char* what;
    SpawnMode mode;
    bool night;
    float z;
    std::size_t atStart, afterADeath;
  };
  const Case cases[] = {
      {"a night group by day keeps its points", SpawnMode::AtNight, false, -40, 0, 0},
      {"a day group at night", SpawnMode::AtDaytime, true, -40, 0, 0},
      {"ahead of the player it never tops up", SpawnMode::AllDay, false, 40, 1, 0},
      {"behind the player it does", SpawnMode::AllDay, false, -40, 1, 1},
  };
  // The last two rows differ just in the side of the player. Both groups fill at the start, as the
  // first fill ignores where the player looks, but ahead of the player the dead member is not
  // replaced: 1 then 0, against 1 then 1.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TimeOfDay::Instance()->State.Set(c.night ? ET::TimeOfDay::Night : ET::TimeOfDay::Day);
    hearth::GameObject& place = world.CreateGameObject("Group");
    place.GetTransform().SetPosition({0, 0, c.z});
    auto* group = place.AddComponent<AIGroup>();
    group->m_Prefabs = {hearth::TemplateRef{cannibal}};
    group->m_MaxCount = 1;
    group->m_SpawnMode = c.mode;
    group->m_SpawnInterval = 1;
    RunFor(0.1);
    // Spawn points are made even when the time of day allows no creature.
    EXPECT_EQ(group->m_SpawnPoints.size(), 1u);
    EXPECT_EQ(group->m_AliveAgents.size(), c.atStart);
    // A copy is needed because each kill removes a member from the group's own list, which would
    // upset a loop running over it.
    const std::vector<hearth::Ref<EntityEventHandler>> members = group->m_AliveAgents;
    for (const auto& agent : members) agent->ChangeHealth.Try(emberwild_test::HealthChange(-1000));
    RunFor(2);
    EXPECT_EQ(group->m_AliveAgents.size(), c.afterADeath);
    // Removes the group before the next row, so it can't go on spawning beside the new one.
    hearth::Destroy(&place);
    RunFor(0.1);
  }
}

// The alive list holds event handlers, and this template has none. Its copies therefore never
// count towards the maximum of 1, and the group goes on spawning.
TEST_F(CreaturesTest, ATemplateWithoutAHubIsSpawnedAtEveryIntervalButNeverCounted) {
  content.Write("templates/Creatures/Scarecrow.json", R"({ "name": "Scarecrow" })");
  const hearth::ObjectTemplate* scarecrow = world.GetResources().LoadTemplate("Creatures/Scarecrow");
  ASSERT_NE(scarecrow, nullptr);
  hearth::GameObject& place = world.CreateGameObject("Group");
  place.GetTransform().SetPosition({0, 0, -40});
  auto* group = place.AddComponent<AIGroup>();
  group->m_Prefabs = {hearth::TemplateRef{scarecrow}};
  group->m_MaxCount = 1;
  group->m_SpawnMode = SpawnMode::AllDay;
  group->m_SpawnInterval = 1;
  // With an interval of 1 this gives one at the start and one after each of three full seconds, so
  // four. The extra 0.6 keeps the check well away from the next spawn.
  RunFor(3.6);
  EXPECT_TRUE(group->m_AliveAgents.empty());
  EXPECT_EQ(place.GetTransform().ChildCount(), 4) << "one at the start and one a second after";
}

TEST_F(CreaturesTest, EndlessRadiiAndSpeedsFromContentGiveFinitePointsAndSpeeds) {
  hearth::GameObject& place = world.CreateGameObject("Group");
  place.GetTransform().SetPosition({0, 0, -40});
  auto* group = place.AddComponent<AIGroup>();
  group->m_Prefabs = {hearth::TemplateRef{cannibal}};
  group->m_GroupRadius = std::numeric_limits<float>::infinity();
  group->m_SpawnMode = SpawnMode::AllDay;
  // Asks for far more than the limit: the group has to cut 1000 down to 64 points.
  group->m_MaxCount = 1000;
  RunFor(0.1);
  EXPECT_EQ(group->m_SpawnPoints.size(), 64u) << "no more members than a group may have";
  for (const Vector3& point : group->m_SpawnPoints)
    ASSERT_TRUE(std::isfinite(point.x) && std::isfinite(point.z));

  hearth::GameObject& creature = Spawn({0, 0, 8}, 180);
  auto* settings = creature.GetComponent<AISettings>();
  // Set before any step, so the chase that begins at 8 units from the player already works with
  // the endless speed.
  settings->m_Movement.m_RunSpeed = std::numeric_limits<float>::infinity();
  RunFor(1.5);
  const float speed = creature.GetComponent<hearth::NavMeshAgent>()->m_Speed;
  EXPECT_TRUE(std::isfinite(speed));
  // An infinite speed that reached the movement would spoil the position as well, so both are
  // checked.
  EXPECT_TRUE(std::isfinite(creature.GetTransform().Position().x));
}

TEST_F(CreaturesTest, ResettingTwiceLeavesOneCannibalPerPoint) {
  hearth::GameObject& resetter = world.CreateGameObject("Resetter");
  auto* reset = resetter.AddComponent<CannibalResetter>();
  reset->m_CannibalPrefab = hearth::TemplateRef{cannibal};
  reset->m_Container = &world.Find("Creatures")->GetTransform();
  for (float x : {-10.0f, 10.0f}) {
    hearth::GameObject& point = world.CreateGameObject("Point");
    point.GetTransform().SetPosition({x, 0, 20});
    reset->m_SpawnPoints.emplace_back(&point.GetTransform());
  }
  // The resetter fills its points at its own start, with no call needed: one creature for each of
  // the two points.
  RunFor(0.1);
  EXPECT_EQ(reset->m_Container->ChildCount(), 2);
  reset->ResetCannibals();
  // Called again with no step in between, so it also has to clear the creatures the first call has
  // just made.
  reset->ResetCannibals();
  // Gives the removed creatures time to leave the container before it is counted.
  RunFor(0.1);
  EXPECT_EQ(reset->m_Container->ChildCount(), 2);
  // Counts the brains in the whole world, so a creature left over outside the container would be
  // noticed too.
  EXPECT_EQ(world.FindObjectsOfType(AIBrain::StaticType()).size(), 2u);
}

}  // namespace
}  // namespace Emberwild::AI
