/*
 * Checks how a lamp's light answers to the clock, to the player's hand and to a restored state.
 * LampScene holds a stopped clock, so the hour changes only through SetHour, whose world step lets
 * the clock publish day or night to the lamps that listen. Lamps are built inactive and then
 * activated, and they take their first look at the time in the next world step, so a test has to
 * step once before reading State.
 */
#include "atmosphere/lamp.h"

#include <gtest/gtest.h>

#include "atmosphere/time_of_day.h"
#include "hearth/log.h"
#include "hearth/world.h"

namespace Emberwild {
namespace {

// Must match the logged text exactly, since the log is counted by this string.
constexpr const char* kNoLight = "No Light component assigned to this Lamp!";

class LampScene {
 public:
  explicit LampScene(float hour) {
    hearth::GameObject& object = world.CreateGameObject("Time Of Day");
    // The clock needs its sun and moon when it wakes, so it is activated only after both are
    // assigned.
    object.SetActive(false);
    clock = object.AddComponent<TimeOfDay>();
    clock->m_Sun = world.CreateGameObject("Sun").AddComponent<hearth::Light>();
    clock->m_Moon = world.CreateGameObject("Moon").AddComponent<hearth::Light>();
    clock->m_StopTime = true;
    object.SetActive(true);
    SetHour(hour);
  }
  // The clock's state follows a new hour at its next step.
  void SetHour(float hour) {
    clock->SetNormalizedTime(hour / 24);
    world.Step(1.0 / 60);
  }
  // The light starts switched off, so a lit lamp in a test was lit by the lamp's own logic. With
  // `withLight` false, m_Light stays unset.
  Lamp& Make(Lamp::Mode mode, bool withLight = true) {
    hearth::GameObject& object = world.CreateGameObject("Lamp");
    object.SetActive(false);
    Lamp* lamp = object.AddComponent<Lamp>();
    lamp->m_Mode = mode;
    if (withLight) {
      lamp->m_Light = object.AddComponent<hearth::Light>();
      lamp->m_Light->SetEnabled(false);
    }
    object.SetActive(true);
    return *lamp;
  }

  hearth::LogCapture log;
  hearth::World world;
  TimeOfDay* clock = nullptr;
};

TEST(Lamp, EveryModeFollowsTheTimeOfDayAtItsFirstFrameAndOnlyManualIgnoresLaterChanges) {
  struct Case {
    Lamp::Mode mode;
    bool followsLater;
  };
  for (const Case& c :
       {Case{Lamp::Mode::TimeOfDay_Dependent, true}, Case{Lamp::Mode::Both, true}, Case{Lamp::Mode::Manual, false}}) {
    // 17:00 still counts as day and 19:00 as night. Each mode gets a fresh scene so that the lamps
    // of one case don't hear the hours of another.
    LampScene scene(17);
    Lamp& atDusk = scene.Make(c.mode);
    scene.world.Step(1.0 / 60);
    EXPECT_FALSE(atDusk.State()) << static_cast<int>(c.mode);
    scene.SetHour(19);
    EXPECT_EQ(atDusk.State(), c.followsLater) << "placed at dusk, it lights by itself at night";
    EXPECT_EQ(atDusk.Listening(), c.followsLater);

    Lamp& atNight = scene.Make(c.mode);
    scene.world.Step(1.0 / 60);
    EXPECT_TRUE(atNight.State()) << "every mode looks once at its first frame";
    scene.SetHour(12);
    // Manual lit up once at night and stays lit at noon; the other two modes go out.
    EXPECT_EQ(atNight.State(), !c.followsLater);
  }
}

TEST(Lamp, TheHandSwitchesItAndThePromptNamesTheOtherState) {
  LampScene scene(12);
  // Both lets the hand work alongside the clock. The hour stays at 12 here, so each change of
  // state comes from Interact.
  Lamp& lamp = scene.Make(Lamp::Mode::Both);
  scene.world.Step(1.0 / 60);
  ASSERT_FALSE(lamp.State());
  EXPECT_FALSE(lamp.DescribeForPrompt().lampOn);
  lamp.Interact();
  EXPECT_TRUE(lamp.State());
  EXPECT_EQ(lamp.DescribeForPrompt().kind, PromptSubject::Kind::Lamp);
  EXPECT_TRUE(lamp.DescribeForPrompt().lampOn);
  lamp.Interact();
  EXPECT_FALSE(lamp.State());
}

TEST(Lamp, WithoutALightItLogsAndDoesNothing) {
  LampScene scene(22);
  Lamp& lamp = scene.Make(Lamp::Mode::Both, false);
  scene.world.Step(1.0 / 60);
  lamp.Interact();
  EXPECT_FALSE(lamp.State());
  // Two errors in all: the count spans the activation, the first frame and the Interact call.
  EXPECT_EQ(scene.log.Count(hearth::LogLevel::Error, kNoLight), 2u);
}

TEST(Lamp, ARestoredStateOutlastsTheFirstFrameUntilTheNextChange) {
  LampScene scene(22);
  hearth::GameObject& object = scene.world.CreateGameObject("Lamp");
  object.SetActive(false);
  Lamp* lamp = object.AddComponent<Lamp>();
  lamp->m_Light = object.AddComponent<hearth::Light>();
  // Set before activation, as a loaded state would be. At 22:00 the first frame would otherwise
  // light the lamp.
  lamp->SetLit(false);
  object.SetActive(true);
  scene.world.Step(1.0 / 60);
  EXPECT_FALSE(lamp->State()) << "put out by hand at night, and saved so";
  // The clock already stands at night, so going straight to 20:00 would publish no change. Passing
  // through noon makes the next night a real one.
  scene.SetHour(12);
  scene.SetHour(20);
  EXPECT_TRUE(lamp->State());
}

TEST(Lamp, ADestroyedLampHearsNoMore) {
  LampScene scene(12);
  Lamp& lamp = scene.Make(Lamp::Mode::Both);
  scene.world.Step(1.0 / 60);
  scene.world.DestroyImmediate(&lamp.GetGameObject());
  // From 12 the hour goes to night and back to day, so the clock publishes twice after the lamp is
  // gone. The test passes if neither call reaches the destroyed lamp and crashes.
  scene.SetHour(21);
  scene.SetHour(10);
  SUCCEED();
}

}  // namespace
}  // namespace Emberwild
