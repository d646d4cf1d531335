// Sleeping in a bag: the hours to sleep, the night run by, the waking place kept for a death.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "atmosphere/player_sleep_handler.h"
#include "atmosphere/sleeping_bag.h"
#include "atmosphere/time_of_day.h"
#include "framework/interpolation.h"
#include "hearth/log.h"
#include "hearth/world.h"
#include "hub/player_death_handler.h"
#include "hub/player_event_handler.h"

namespace Emberwild {
namespace {

// After 18 the count runs over midnight: 23 gives 24 - 23 + 8 = 9 and 19 gives 13. Up to and
// including 18 it is simply 8 - hour, so 18 gives -10 and 12 gives -4.
TEST(PlayerSleepHandler, HoursToSleepCountOverMidnightFromTheEvening) {
  struct Case {
    int hour;
    float hours;
  };
  for (const Case& c : {Case{23, 9}, Case{19, 13}, Case{0, 8}, Case{2, 6}, Case{18, -10}, Case{12, -4}})
    EXPECT_FLOAT_EQ(PlayerSleepHandler::HoursToSleep(c.hour, 8), c.hours) << c.hour;
}

// The speed falls in a straight line with the hours slept: halfway through 9 hours, 0.33 becomes
// 0.165. At the end it stops at 0.001 rather than zero, so that time still moves. A negative total
// skips the slowing altogether.
TEST(PlayerSleepHandler, TimeSlowsTowardsTheMorningButNeverForANegativeCount) {
  EXPECT_FLOAT_EQ(PlayerSleepHandler::SpeedAfter(0.33f, 0, 9), 0.33f);
  EXPECT_NEAR(PlayerSleepHandler::SpeedAfter(0.33f, 4.5f, 9), 0.165f, 1e-6f);
  EXPECT_FLOAT_EQ(PlayerSleepHandler::SpeedAfter(0.33f, 9, 9), 0.001f);
  EXPECT_FLOAT_EQ(PlayerSleepHandler::SpeedAfter(0.33f, 12, -10), 0.33f) << "the 18:00 case runs at full speed";
}

// A player with its hub, sleep and death handlers, a bag 4 units away turned a quarter, and
// the clock stopped at an hour.
class SleepScene {
 public:
  explicit SleepScene(float hour) {
    hearth::GameObject& time = world.CreateGameObject("Time Of Day");
    // The clock and the player are both assembled while inactive, so their components wake with
    // the references and lists already filled in.
    time.SetActive(false);
    clock = time.AddComponent<TimeOfDay>();
    clock->m_Sun = world.CreateGameObject("Sun").AddComponent<hearth::Light>();
    clock->m_Moon = world.CreateGameObject("Moon").AddComponent<hearth::Light>();
    // With the clock stopped, the hour moves during a test only when the sleep moves it.
    clock->m_StopTime = true;
    time.SetActive(true);
    clock->SetNormalizedTime(hour / 24);

    hearth::GameObject& player = world.CreateGameObject("Player");
    player.SetActive(false);
    hub = player.AddComponent<PlayerEventHandler>();
    sleep = player.AddComponent<PlayerSleepHandler>();
    death = player.AddComponent<PlayerDeathHandler>();
    hand = &world.CreateGameObject("Hand");
    hand->GetTransform().SetParent(&player.GetTransform(), false);
    // The hand stands for the parts the sleep hides; the tests watch its active flag to see them
    // go and come back.
    sleep->m_ObjectsToDisable = {hand};
    player.GetTransform().SetPosition({1, 0, 2});
    player.SetActive(true);

    hearth::GameObject& bagObject = world.CreateGameObject("Sleeping Bag");
    // The bag lies 4 units along x from the player at (1, 0, 2), far enough to tell lying in the
    // bag from standing at the old place.
    bagObject.GetTransform().SetPosition({5, 0, 2});
    bagObject.GetTransform().SetRotation(hearth::Quaternion::Euler({0, 90, 0}));
    bag = bagObject.AddComponent<SleepingBag>();
    bag->m_SleepPosOffset = {0, 0.2f, 0};
    bag->m_SleepRotOffset = {-90, 0, 0};
    world.Step(1.0 / 60);
  }
  // Frames until the sleep ends, at most `seconds`; the seconds it took.
  double SleepThrough(double seconds) {
    // The loop ends either when the sleep does or when the time limit is reached, so callers still
    // have to check Sleep.Active() themselves.
    const double start = world.GetClock().now;
    for (int i = 0; i < static_cast<int>(seconds * 60) && hub->Sleep.Active(); ++i) world.Step(1.0 / 60);
    return world.GetClock().now - start;
  }

  hearth::LogCapture log;
  hearth::World world;
  TimeOfDay* clock = nullptr;
  PlayerEventHandler* hub = nullptr;
  PlayerSleepHandler* sleep = nullptr;
  PlayerDeathHandler* death = nullptr;
  hearth::GameObject* hand = nullptr;
  SleepingBag* bag = nullptr;
};

// 15:00 is day, so interacting must start neither the hub's activity nor the handler's sleep, and
// the prompt is told it isn't night.
TEST(SleepingBag, ByDayTheBagDoesNothingAndSaysSo) {
  SleepScene scene(15);
  scene.bag->OnInteract(*scene.hub);
  EXPECT_FALSE(scene.hub->Sleep.Active());
  EXPECT_FALSE(scene.sleep->Sleeping());
  EXPECT_FALSE(scene.bag->DescribeForPrompt().night);
}

TEST(SleepingBag, At23TheNightRunsByToEightAndThePlayerStandsUpWhereItLayDown) {
  SleepScene scene(23);
  ASSERT_TRUE(scene.bag->DescribeForPrompt().night);
  scene.bag->OnInteract(*scene.hub);
  ASSERT_TRUE(scene.hub->Sleep.Active());
  EXPECT_FLOAT_EQ(scene.sleep->HoursToSleepNow(), 9);
  EXPECT_FALSE(scene.hand->ActiveSelf());
  // A second use of the bag during the sleep must not restart it, and the hub's own attempt is
  // refused as well.
  scene.bag->OnInteract(*scene.hub);
  EXPECT_FALSE(scene.hub->StartSleeping.Try(hearth::Ref<SleepingBag>(scene.bag))) << "one sleep at a time";

  // One second is allowed for the player to reach the bag before its position is compared.
  for (int i = 0; i < 60; ++i) scene.world.Step(1.0 / 60);
  const hearth::Vector3 lying = scene.death->GetTransform().Position();
  EXPECT_NEAR((lying - scene.bag->SleepPosition()).Magnitude(), 0, 0.05f) << "lying in the bag";

  const double took = scene.SleepThrough(120);
  ASSERT_FALSE(scene.hub->Sleep.Active());
  // The second already stepped above isn't included in `took`.
  EXPECT_GT(took, 2) << "the pause after the morning";
  // The scene's clock is stopped, so reaching 8 shows that the sleep itself carried the time from
  // 23:00 over midnight.
  EXPECT_EQ(scene.clock->CurrentHour(), 8);
  const hearth::Vector3 standing = scene.death->GetTransform().Position();
  EXPECT_NEAR((standing - hearth::Vector3{1, 0, 2}).Magnitude(), 0, 1e-4f);
  EXPECT_TRUE(scene.hand->ActiveSelf());
  // The kept place is the bag's spawn point, 0.3 above the ground, and not the spot where the
  // player stands up. The death handler uses it later.
  const hearth::Vector3 kept = scene.hub->LastSleepPosition.Get();
  EXPECT_NEAR((kept - scene.bag->SpawnPosOffset()).Magnitude(), 0, 1e-5f);
  EXPECT_NEAR(kept.y, 0.3f, 1e-5f);
}

TEST(SleepingBag, AfterWakingADeathBringsThePlayerBackBesideTheBag) {
  SleepScene scene(2);
  scene.bag->OnInteract(*scene.hub);
  EXPECT_FLOAT_EQ(scene.sleep->HoursToSleepNow(), 6);
  scene.SleepThrough(120);
  ASSERT_FALSE(scene.hub->Sleep.Active());
  // The death comes only after a full night, because a completed sleep is what stores the place to
  // return to.
  scene.hub->Health.Set(0);
  // Sixteen seconds are enough to run past the revival.
  for (int i = 0; i < 16 * 60; ++i) scene.world.Step(1.0 / 60);
  EXPECT_EQ(scene.death->ChosenPlace(), RespawnPlace::SleepPosition);
  const hearth::Vector3 back = scene.death->GetTransform().Position();
  EXPECT_NEAR((back - scene.bag->SpawnPosOffset()).Magnitude(), 0, 1e-4f);
}

// Covers settings that aren't numbers, are negative or are huge, and get-up hours outside the day.
// Whatever the values, the sleep has to end within the limit and leave the clock with a finite
// time.
TEST(SleepingBag, HostileSettingsStillEndTheNight) {
  struct Case {
    float speed;
    float pause;
    int getUp;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (const Case& c :
       {Case{nan, nan, 8}, Case{-5, -5, 8}, Case{1e30f, 1e30f, 8}, Case{0.33f, 2, 99}, Case{0.33f, 2, -7}}) {
    SleepScene scene(23);
    scene.sleep->m_SleepSpeed = c.speed;
    scene.sleep->m_SleepFinishPause = c.pause;
    scene.sleep->m_GetUpHour = c.getUp;
    scene.bag->OnInteract(*scene.hub);
    // The limit is 1000 seconds of game time, or 60,000 frames, so a night that never ended would
    // fail the check below instead of hanging the test.
    scene.SleepThrough(1000);
    EXPECT_FALSE(scene.hub->Sleep.Active()) << c.speed << " " << c.pause << " " << c.getUp;
    EXPECT_TRUE(std::isfinite(scene.clock->NormalizedTime()));
  }
}

}  // namespace
}  // namespace Emberwild

namespace Emberwild {
namespace {

// A behaviour that both the sleep and the death switch off, standing in for the movement.
class Legs : public hearth::Behaviour {
  HEARTH_TYPE(Legs, hearth::Behaviour)
};
HEARTH_REGISTER(Legs) {}

TEST(SleepingBag, ADeathInTheNightEndsTheSleepAndLeavesTheDeathsPartsOffUntilTheRevival) {
  SleepScene scene(23);
  auto* legs = scene.death->GetGameObject().AddComponent<Legs>();
  // The same behaviour is in both lists on purpose. When the sleep ends it gives its parts back,
  // and that must not re-enable what the death has just switched off.
  scene.sleep->m_BehavioursToDisable = {legs};
  scene.death->m_BehavioursToDisable = {legs};
  scene.bag->OnInteract(*scene.hub);
  for (int i = 0; i < 30; ++i) scene.world.Step(1.0 / 60);
  ASSERT_TRUE(scene.hub->Sleep.Active());
  const int hour = scene.clock->CurrentHour();

  // No step follows before the checks, so the sleep must end inside this call, through the hub's
  // health change.
  scene.hub->Health.Set(0);
  EXPECT_FALSE(scene.hub->Sleep.Active());
  EXPECT_FALSE(scene.sleep->Sleeping());
  EXPECT_TRUE(scene.hand->ActiveSelf()) << "the sleep's own part is back";
  EXPECT_FALSE(legs->IsEnabled()) << "the death keeps its own off";
  // The player lay turned with the bag and must be upright again, back at the identity rotation it
  // started with.
  EXPECT_LT(TurnAngle(scene.death->GetTransform().Rotation(), hearth::Quaternion::Identity()), 0.01f);
  for (int i = 0; i < 60; ++i) scene.world.Step(1.0 / 60);
  // A further second passes without the hour changing, so nothing of the sleep is still driving
  // the stopped clock.
  EXPECT_EQ(scene.clock->CurrentHour(), hour) << "the night no longer runs fast";
  // Zero is the value before any place is stored, so the death handler has no sleeping place to
  // use from this night.
  EXPECT_EQ(scene.hub->LastSleepPosition.Get(), hearth::Vector3::Zero()) << "a sleep cut short keeps no place";

  // With the second above, 16 seconds have passed since the death, which covers the revival: the
  // behaviour is on again and health is back at 100.
  for (int i = 0; i < 15 * 60; ++i) scene.world.Step(1.0 / 60);
  EXPECT_TRUE(legs->IsEnabled());
  EXPECT_EQ(scene.hub->Health.Get(), 100);
}

}  // namespace
}  // namespace Emberwild
