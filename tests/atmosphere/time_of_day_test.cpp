/*
 * Tests the clock that drives a level's day: waking at a chosen or stored hour, running and
 * wrapping the time, and steering the lights, fog, ambient light, sky and clock text from curves.
 * Time is a fraction of one day, so 0.25 is 06:00 and 0.5 is noon. The setter changes the time and
 * hour at once, but the state and the scene follow at the next step, which is why many tests call
 * Step(0) after it. The fixture wakes clocks with known curves and records each state they
 * publish.
 */
#include "atmosphere/time_of_day.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "hearth/log.h"
#include "hearth/preferences.h"
#include "hearth/temp_content.h"
#include "hearth/world.h"
#include "hub/game_controller.h"
#include "inventory/inventory_controller.h"

namespace Emberwild {
namespace {

using hearth::AnimationCurve;
using hearth::Color;
using State = ET::TimeOfDay;

// Compared word for word with the log, both at wake-up and when a light is lost later.
constexpr const char* kMissingLights =
    "The moon or sun are not assigned in the inspector! please assign them and restart the game.";

// A sun that is up strictly between 06:00 and 18:00 with its peak at noon, a moon that is
// up strictly outside that, dense fog at night, and a sky that blends from night to day.
void GiveCurves(TimeOfDay& clock) {
  // The noon peak of 1.2 is relied on elsewhere: the ambient test computes 1.2 * 0.45 from it.
  clock.m_SunIntensity = AnimationCurve{{0, 0}, {0.25f, 0}, {0.5f, 1.2f}, {0.75f, 0}, {1, 0}};
  clock.m_SunShadow = AnimationCurve{{0, 0}, {0.5f, 0.8f}, {1, 0}};
  clock.m_SunColor = hearth::Gradient({{0.25f, Color(1, 0.5f, 0.2f)}, {0.5f, Color(1, 1, 0.9f)}}, {});
  // The moon is at zero from 0.25 to 0.75, so it and the sun are both dark exactly at 06:00 and
  // 18:00, and neither is up together with the other.
  clock.m_MoonIntensity = AnimationCurve{{0, 0.4f}, {0.25f, 0}, {0.75f, 0}, {1, 0.4f}};
  clock.m_MoonColor = hearth::Gradient({{0, Color(0.5f, 0.6f, 1)}}, {});
  clock.m_FogIntensity = AnimationCurve{{0, 0.05f}, {0.5f, 0.01f}, {1, 0.05f}};
  clock.m_FogColor = hearth::Gradient({{0, Color(0.1f, 0.1f, 0.2f)}, {0.5f, Color(0.7f, 0.8f, 0.9f)}}, {});
  clock.m_SkyboxBlend = AnimationCurve{{0, 1}, {0.5f, 0}, {1, 1}};
}

class TimeOfDayTest : public ::testing::Test {
 protected:
  /// A woken clock at the editor hour `hour`, with the sun and moon unless told otherwise.
  TimeOfDay& Wake(int hour, const std::function<void(TimeOfDay&)>& configure = {}) {
    // Creates a new clock on each call and points `clock` at it. Earlier clocks stay in the world,
    // so a test that calls Wake repeatedly has several of them.
    hearth::GameObject& object = world.CreateGameObject("Time Of Day");
    object.SetActive(false);
    clock = object.AddComponent<TimeOfDay>();
    clock->m_Sun = sun;
    clock->m_Moon = moon;
    clock->m_CurrentHour = hour;
    GiveCurves(*clock);
    // Runs last before activation, so a test can override the lights, the curves or the hour set
    // above.
    if (configure) configure(*clock);
    TimeOfDay* woken = clock;
    // The listener is added before activation so that a state published during wake-up is recorded
    // too. It captures `woken` rather than reading the member `clock`, which a later Wake would
    // redirect to another object.
    woken->State.AddChangeListener([this, woken] { published.push_back(woken->State.Get()); });
    object.SetActive(true);
    return *clock;
  }
  /// Frames of the world at 60 a second.
  void Frames(int count) {
    for (int i = 0; i < count; ++i) world.Step(1.0 / 60);
  }

  // The world has to stay ahead of sun and moon, because their initializers create objects in it.
  hearth::World world;
  hearth::LogCapture log;
  hearth::Light* sun = world.CreateGameObject("Sun").AddComponent<hearth::Light>();
  hearth::Light* moon = world.CreateGameObject("Moon").AddComponent<hearth::Light>();
  TimeOfDay* clock = nullptr;
  std::vector<State> published;
};

TEST_F(TimeOfDayTest, WakesAtTheEditorHourWithDayOnlyStrictlyBetweenSixAndEighteen) {
  for (int hour = 0; hour < 24; ++hour) {
    TimeOfDay& woken = Wake(hour);
    EXPECT_EQ(woken.CurrentHour(), hour);
    EXPECT_FLOAT_EQ(woken.NormalizedTime(), static_cast<float>(hour) / 24);
    // Both ends are excluded: 6 and 18 themselves are night, 7 and 17 are day.
    EXPECT_EQ(woken.State.Get(), hour > 6 && hour < 18 ? State::Day : State::Night) << hour;
  }
}

TEST_F(TimeOfDayTest, HourSixIsNightUntilTheTimePassesAQuarterOfTheDay) {
  TimeOfDay& woken = Wake(6);
  EXPECT_EQ(woken.State.Get(), State::Night);
  // The state holds Day before wake-up, so waking at night counts as a change and is published,
  // while waking by day isn't.
  EXPECT_EQ(published, std::vector<State>{State::Night});
  woken.m_StopTime = true;
  Frames(3);
  EXPECT_EQ(woken.State.Get(), State::Night) << "exactly 0.25 is not inside the day";

  woken.m_StopTime = false;
  // With the default day of 900 seconds, one frame adds 1/60/900, about 0.0000185, which is enough
  // to get past 0.25.
  Frames(1);
  EXPECT_GT(woken.NormalizedTime(), 0.25f);
  EXPECT_EQ(woken.State.Get(), State::Day);
  EXPECT_EQ(published, (std::vector<State>{State::Night, State::Day}));
}

TEST_F(TimeOfDayTest, AStoredHourMovesTheClockAtOnceAndItsStateAtTheFirstStep) {
  // The level's SceneName followed by "curtime" forms the preference key, here "Forestcurtime".
  world.CreateGameObject("InventoryController").AddComponent<InventoryController>()->SceneName = "Forest";
  world.Prefs().SetInt("Forestcurtime", 20);
  TimeOfDay& woken = Wake(12);

  // Wake-up sets the state from the editor hour 12 before the stored 20 is taken over, so for one
  // moment the hour says night and the state still says day.
  EXPECT_EQ(woken.State.Get(), State::Day) << "the wake-up publishes the editor hour's state";
  EXPECT_EQ(woken.CurrentHour(), 20);
  EXPECT_FLOAT_EQ(woken.NormalizedTime(), 20.0f / 24);
  EXPECT_TRUE(published.empty()) << "Day was already the value";

  Frames(1);
  EXPECT_EQ(woken.State.Get(), State::Night);
  EXPECT_EQ(published, std::vector<State>{State::Night});
  // Five more frames at night must add nothing, as listeners are told of changes and not of every
  // step.
  Frames(5);
  EXPECT_EQ(published.size(), 1u) << "once per change";
}

TEST_F(TimeOfDayTest, OnlyTheLevelsOwnStoredHourIsRead) {
  // The stored value is 3 in each case and the editor hour is 12, so the result shows which of the
  // two was used. Another level's key is ignored, and without an inventory controller neither key
  // is read.
  const struct {
    const char* level;  // null: no inventory controller
    const char* key;
    int expectedHour;
  } cases[] = {
      {"Forest", "Forestcurtime", 3}, {"Snow", "Snowcurtime", 3}, {"Snow", "Forestcurtime", 12},
      {nullptr, "Forestcurtime", 12}, {nullptr, "curtime", 12},
  };
  for (const auto& c : cases) {
    // Each case has its own world with its own preferences and at most one inventory controller,
    // so no stored hour leaks into the next case.
    hearth::World fresh;
    hearth::Light* freshSun = fresh.CreateGameObject("Sun").AddComponent<hearth::Light>();
    hearth::Light* freshMoon = fresh.CreateGameObject("Moon").AddComponent<hearth::Light>();
    if (c.level != nullptr)
      fresh.CreateGameObject("InventoryController").AddComponent<InventoryController>()->SceneName = c.level;
    fresh.Prefs().SetInt(c.key, 3);
    hearth::GameObject& object = fresh.CreateGameObject("Time Of Day");
    object.SetActive(false);
    auto* woken = object.AddComponent<TimeOfDay>();
    woken->m_Sun = freshSun;
    woken->m_Moon = freshMoon;
    woken->m_CurrentHour = 12;
    object.SetActive(true);
    EXPECT_EQ(woken->CurrentHour(), c.expectedHour) << (c.level ? c.level : "no controller") << " " << c.key;
  }
}

TEST_F(TimeOfDayTest, WithoutASunOrAMoonItLogsAndStaysStill) {
  const struct { bool sun, moon; } cases[] = {{false, true}, {true, false}, {false, false}};
  for (const auto& c : cases) {
    // Cleared so that the counts below belong to this case alone.
    log.Clear();
    TimeOfDay& woken = Wake(12, [&](TimeOfDay& t) {
      if (!c.sun) t.m_Sun = nullptr;
      if (!c.moon) t.m_Moon = nullptr;
    });
    EXPECT_EQ(log.Count(hearth::LogLevel::Error, kMissingLights), 1u);
    // A clock without both lights disables itself, so the 60 frames below neither produce a clock
    // text nor repeat the error.
    EXPECT_FALSE(woken.IsEnabled());
    Frames(60);
    EXPECT_EQ(woken.ClockText(), "") << "no frame step ran";
    EXPECT_EQ(log.Count(hearth::LogLevel::Error), 1u);
  }
}

TEST_F(TimeOfDayTest, ALightLostLaterStopsTheClockWithTheSameError) {
  TimeOfDay& woken = Wake(12);
  Frames(1);
  // The clock finds the loss at its next step, logs it and disables itself; the remaining frames
  // add no second error.
  world.DestroyImmediate(&moon->GetGameObject());
  Frames(3);
  EXPECT_EQ(log.Count(hearth::LogLevel::Error, kMissingLights), 1u);
  EXPECT_FALSE(woken.IsEnabled());
}

// Only the fraction of a day is kept: 2.5 becomes 0.5 and -0.25 becomes 0.75. Values that aren't
// finite become midnight. The result must stay below 1, because 1 would give hour 24.
TEST_F(TimeOfDayTest, TheSetterWrapsIntoOneDay) {
  const struct {
    float value;
    float expected;
    int hour;
  } cases[] = {
      {1.02f, 0.02f, 0},
      {0.5f, 0.5f, 12},
      {2.5f, 0.5f, 12},
      {-0.25f, 0.75f, 18},
      {0.999f, 0.999f, 23},
      {1, 0, 0},
      {-1e-10f, 0, 0},  // just below midnight rounds to 1, which is midnight
      {std::numeric_limits<float>::quiet_NaN(), 0, 0},
      {std::numeric_limits<float>::infinity(), 0, 0},
  };
  TimeOfDay& woken = Wake(12);
  for (const auto& c : cases) {
    woken.SetNormalizedTime(c.value);
    EXPECT_NEAR(woken.NormalizedTime(), c.expected, 1e-6f) << c.value;
    EXPECT_LT(woken.NormalizedTime(), 1) << c.value;
    EXPECT_EQ(woken.CurrentHour(), c.hour) << c.value;
  }
}

TEST_F(TimeOfDayTest, TheClockRunsOneDayPerDayDurationAndWrapsAtMidnight) {
  TimeOfDay& woken = Wake(23, [](TimeOfDay& t) { t.m_DayDuration = 24; });  // an hour a second
  EXPECT_FLOAT_EQ(woken.TimeIncrement(), 1.0f / 24);
  // Half a second adds half an hour: 23:00 becomes 23.5 hours, and the hour shown is cut down, not
  // rounded.
  woken.Step(0.5f);
  EXPECT_EQ(woken.CurrentHour(), 23);
  // 23.5 + 0.98 = 24.48 hours, which wraps to 0.48 hours, or 0.48 / 24 = 0.02 of a day.
  woken.Step(0.98f);
  EXPECT_NEAR(woken.NormalizedTime(), 0.02f, 1e-5f) << "1.02 wraps to 0.02";
  EXPECT_EQ(woken.CurrentHour(), 0);
  // The step also passes the wrapped time on to GameController, so other readers see the same
  // value.
  EXPECT_FLOAT_EQ(GameController::NormalizedTime, woken.NormalizedTime());

  // A single large step from 0.48 to 12.48 hours goes from night to day and publishes that change
  // once.
  woken.Step(12);
  EXPECT_EQ(woken.CurrentHour(), 12);
  EXPECT_EQ(published, (std::vector<State>{State::Night, State::Day}));
}

TEST_F(TimeOfDayTest, StoppedTimeKeepsTheHourTheLightsAndTheState) {
  TimeOfDay& woken = Wake(9, [](TimeOfDay& t) { t.m_StopTime = true; });
  // One frame has to run first, so that the light and the text hold this hour's values before they
  // are recorded.
  Frames(1);
  const float time = woken.NormalizedTime();
  const float sunIntensity = sun->m_Intensity;
  const std::string text = woken.ClockText();
  // Ten seconds of frames, in which a running clock with the default day would have moved on by
  // about a quarter of an hour.
  Frames(600);
  EXPECT_EQ(woken.NormalizedTime(), time);
  EXPECT_EQ(woken.CurrentHour(), 9);
  EXPECT_EQ(sun->m_Intensity, sunIntensity);
  EXPECT_TRUE(sun->IsEnabled());
  EXPECT_EQ(woken.ClockText(), text);
  EXPECT_EQ(woken.State.Get(), State::Day);
  EXPECT_TRUE(published.empty());
}

TEST_F(TimeOfDayTest, TheClockReadsTwelveHourInEnglishAndTheWholeDayHourInChinese) {
  const struct {
    float time;
    const char* english;
    const char* chinese;
  } cases[] = {
      {0, "Time: 12 AM", "时间：0时"},           {11.9f / 24, "Time: 11 AM", "时间：11时"},
      {0.5f, "Time: 12 PM", "时间：12时"},       {13.0f / 24, "Time: 1 PM", "时间：13时"},
      {0.99f, "Time: 11 PM", "时间：23时"},
  };
  hearth::Text* label = world.CreateGameObject("Clock").AddComponent<hearth::Text>();
  TimeOfDay& woken = Wake(0, [&](TimeOfDay& t) {
    t.TimeText = label;
    t.m_StopTime = true;
  });
  // The language may change between two frames of the same hour: the clock follows it.
  for (const auto& c : cases) {
    for (const bool english : {true, false}) {
      world.Prefs().SetString("Language", english ? "English" : "Chinese");
      woken.SetNormalizedTime(c.time);
      // The text is rebuilt in this step, after the language and the time are both set. The label
      // and ClockText must agree.
      woken.Step(0);
      const std::string expected = english ? c.english : c.chinese;
      EXPECT_EQ(woken.ClockText(), expected) << c.time;
      EXPECT_EQ(label->m_Text, expected) << c.time;
    }
  }
}

TEST_F(TimeOfDayTest, EachLightIsOnExactlyWhileItsIntensityIsAboveZero) {
  const struct {
    float time;
    bool sunOn, moonOn;
  } cases[] = {
      {0, false, true},    {0.2f, false, true},   {0.25f, false, false}, {0.26f, true, false},
      {0.5f, true, false}, {0.75f, false, false}, {0.8f, false, true},
  };
  TimeOfDay& woken = Wake(0, [](TimeOfDay& t) { t.m_StopTime = true; });
  for (const auto& c : cases) {
    woken.SetNormalizedTime(c.time);
    woken.Step(0);
    EXPECT_EQ(sun->IsEnabled(), c.sunOn) << c.time;
    EXPECT_EQ(moon->IsEnabled(), c.moonOn) << c.time;
    EXPECT_FLOAT_EQ(sun->m_Intensity, woken.m_SunIntensity.Evaluate(c.time)) << c.time;
    EXPECT_FLOAT_EQ(moon->m_Intensity, woken.m_MoonIntensity.Evaluate(c.time)) << c.time;
  }
}

TEST_F(TimeOfDayTest, TheSceneAmbientFollowsTheSunOfTheFrameBeforeClampedToTheSkyCeiling) {
  const struct {
    float sunBefore;
    float ceiling;
    float expected;
  } cases[] = {
      {0.5f, 1.3f, 0.65f}, {2, 1.3f, 1.3f}, {-1, 1.3f, 0}, {1, 0, 0}, {-1, -2, -2},
  };
  TimeOfDay& woken = Wake(12, [](TimeOfDay& t) { t.m_StopTime = true; });
  hearth::RenderSettings& settings = hearth::RenderSettings::Active();
  for (const auto& c : cases) {
    woken.Skyboxambient = c.ceiling;
    // Stands for the value left by the frame before. The step must read it for the ambient
    // intensity before it overwrites the sun from the curve; swapping the two would make every
    // case use 1.2.
    sun->m_Intensity = c.sunBefore;
    woken.Step(0);
    EXPECT_FLOAT_EQ(settings.m_AmbientIntensity, c.expected) << c.sunBefore << " x " << c.ceiling;
    // The ambient colour uses the new intensity instead: 1.2 * 0.45 = 0.54 in all four channels,
    // alpha included.
    const float light = 1.2f * 0.45f;  // the noon sun of this frame
    EXPECT_EQ(settings.m_AmbientLight, (Color{light, light, light, light}));
  }
}

TEST_F(TimeOfDayTest, FogSunMoonSkyAndEffectFollowTheCurvesOfTheTime) {
  // The fixture's world has no content folder, so this test builds one of its own with a sky
  // material. Its blend starts at 0.3, and the step has to replace it.
  hearth_test::TempContent content;
  content.Write("assets/Sky.json", R"({"type": "Material", "m_Floats": {"_Blend": 0.3}})");
  hearth::World skyWorld{hearth::WorldOptions{.contentRoot = content.Root()}};
  auto* sky = static_cast<hearth::Material*>(skyWorld.GetResources().LoadAsset("Sky"));
  hearth::GameObject& effect = skyWorld.CreateGameObject("eff");
  hearth::Light* daySun = skyWorld.CreateGameObject("Sun").AddComponent<hearth::Light>();
  hearth::Light* nightMoon = skyWorld.CreateGameObject("Moon").AddComponent<hearth::Light>();
  hearth::GameObject& object = skyWorld.CreateGameObject("Time Of Day");
  object.SetActive(false);
  auto* woken = object.AddComponent<TimeOfDay>();
  woken->m_Sun = daySun;
  woken->m_Moon = nightMoon;
  woken->m_Skybox = sky;
  woken->eff = &effect;
  woken->m_FogMode = hearth::FogMode::Exponential;
  woken->m_StopTime = true;
  GiveCurves(*woken);
  object.SetActive(true);
  hearth::RenderSettings& settings = hearth::RenderSettings::Active();
  // The fog mode is checked before any step, because only the wake-up has run by then.
  EXPECT_EQ(settings.m_FogMode, hearth::FogMode::Exponential) << "set at wake-up";

  const float times[] = {0.1f, 0.3f, 0.5f, 0.9f};
  for (float t : times) {
    woken->SetNormalizedTime(t);
    woken->Step(0);
    EXPECT_FLOAT_EQ(settings.m_FogDensity, woken->m_FogIntensity.Evaluate(t)) << t;
    EXPECT_EQ(settings.m_FogColor, woken->m_FogColor.Evaluate(t)) << t;
    EXPECT_EQ(daySun->m_Color, woken->m_SunColor.Evaluate(t)) << t;
    EXPECT_FLOAT_EQ(daySun->m_ShadowStrength, woken->m_SunShadow.Evaluate(t)) << t;
    EXPECT_EQ(nightMoon->m_Color, woken->m_MoonColor.Evaluate(t)) << t;
    EXPECT_FLOAT_EQ(sky->GetFloat("_Blend"), woken->m_SkyboxBlend.Evaluate(t)) << t;
    // The effect object rises with the sun: its height is the intensity times 53, so 1.2 * 53 =
    // 63.6 at noon, and it sits at zero when the sun is down.
    EXPECT_EQ(effect.GetTransform().LocalPosition(), (hearth::Vector3{0, woken->m_SunIntensity.Evaluate(t) * 53, 0}));
    EXPECT_FLOAT_EQ(GameController::NormalizedTime, t);
  }
}

TEST_F(TimeOfDayTest, StateListenersHearEachChangeOnceOverManyDays) {
  // A day of 10 seconds in steps of 0.1 gives 100 steps a day. Starting at noon, each day passes
  // one dusk and one dawn, so three days publish six changes, beginning with Night.
  Wake(12, [](TimeOfDay& t) { t.m_DayDuration = 10; });
  for (int i = 0; i < 300; ++i) clock->Step(0.1f);  // three days
  const std::vector<State> expected = {State::Night, State::Day, State::Night, State::Day, State::Night, State::Day};
  EXPECT_EQ(published, expected);
}

// ---- test panel ----

bool Call(TimeOfDay& clock, const char* handler, const std::string& argument) {
  // Looks the handler up by name on the clock's type and passes the argument as text, the way the
  // panel's controls do. False means the handler is unknown or reported failure; a change that is
  // merely ignored still returns true.
  const hearth::HandlerInfo* info = clock.GetType().FindHandler(handler);
  if (info == nullptr) return false;
  std::string error;
  return info->invoke(&clock, {argument}, error);
}

TEST_F(TimeOfDayTest, ThePanelIsAColumnOfFiveRowsShownOnlyWithShowGUI) {
  TimeOfDay& woken = Wake(13);
  // Without m_ShowGUI there are no rows at all, rather than rows marked as hidden.
  EXPECT_TRUE(woken.TestPanelRows().empty());
  woken.m_ShowGUI = true;
  // The label's text is made in a step, so one frame must pass before the rows are read.
  Frames(1);
  const auto rows = woken.TestPanelRows();
  ASSERT_EQ(rows.size(), 5u);
  using Kind = TimeOfDayPanelRow::Kind;
  EXPECT_EQ(rows[0].kind, Kind::Toggle);
  EXPECT_EQ(rows[0].text, "Stop Time?");
  EXPECT_EQ(rows[1].kind, Kind::Label);
  EXPECT_EQ(rows[1].text, "时间：13时");  // no language stored: Chinese
  EXPECT_EQ(rows[2].kind, Kind::Slider);
  // The slider shows the time after that frame, which is slightly past 13:00, so it is compared
  // with the clock and not with 13 / 24.
  EXPECT_FLOAT_EQ(rows[2].value, woken.NormalizedTime());
  EXPECT_EQ(rows[2].max, 1);
  EXPECT_EQ(rows[3].text, "Day Duration: 900 seconds");
  EXPECT_EQ(rows[4].kind, Kind::Slider);
  EXPECT_EQ(rows[4].value, 900);
  EXPECT_EQ(rows[4].max, 1000);
  EXPECT_EQ(rows[0].x, 8);
  EXPECT_EQ(rows[0].y, 8);
  EXPECT_EQ(rows[0].width, 128);
  EXPECT_EQ(rows[0].height, 20);
  // The rows are stacked without gaps: the first starts at 8 and is 20 high, so the second starts
  // at 28.
  for (std::size_t i = 1; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].y, rows[i - 1].y + rows[i - 1].height);
  }
}

TEST_F(TimeOfDayTest, ThePanelsTimeSliderMovesTheTimeOnlyWhileItIsStopped) {
  TimeOfDay& woken = Wake(12, [](TimeOfDay& t) { t.m_ShowGUI = true; });
  // The call succeeds even though the running clock ignores the value.
  ASSERT_TRUE(Call(woken, "Panel_Time", "0.9"));
  EXPECT_FLOAT_EQ(woken.NormalizedTime(), 0.5f) << "running time ignores the slider";

  ASSERT_TRUE(Call(woken, "Panel_StopTime", "true"));
  EXPECT_TRUE(woken.m_StopTime);
  ASSERT_TRUE(Call(woken, "Panel_Time", "0.9"));
  EXPECT_FLOAT_EQ(woken.NormalizedTime(), 0.9f);
  // 0.9 * 24 = 21.6, cut down to 21. The hour changes at once, but the state needs the frame below
  // to become Night.
  EXPECT_EQ(woken.CurrentHour(), 21);
  Frames(1);
  EXPECT_EQ(woken.State.Get(), State::Night);
  ASSERT_TRUE(Call(woken, "Panel_Time", "7"));
  EXPECT_EQ(woken.NormalizedTime(), 0) << "the slider ends at 1, which is midnight";
}

TEST_F(TimeOfDayTest, ThePanelsDurationSliderSetsWholeSecondsAndAZeroDayStandsStill) {
  const struct {
    const char* slider;
    int duration;
    float increment;
  } cases[] = {{"120.7", 120, 1.0f / 120}, {"1500", 1000, 1.0f / 1000}, {"-4", 0, 0}, {"0.5", 0, 0}, {"nan", 0, 0}};
  TimeOfDay& woken = Wake(12, [](TimeOfDay& t) { t.m_ShowGUI = true; });
  for (const auto& c : cases) {
    ASSERT_TRUE(Call(woken, "Panel_DayDuration", c.slider)) << c.slider;
    EXPECT_EQ(woken.m_DayDuration, c.duration) << c.slider;
    EXPECT_FLOAT_EQ(woken.TimeIncrement(), c.increment) << c.slider;
  }
  // The last case left the duration at 0, so a second of frames must not move the time, although
  // m_StopTime was never set.
  const float before = woken.NormalizedTime();
  Frames(60);
  EXPECT_EQ(woken.NormalizedTime(), before);
  EXPECT_EQ(woken.TestPanelRows()[3].text, "Day Duration: 0 seconds");
}

TEST_F(TimeOfDayTest, AHiddenPanelChangesNothing) {
  TimeOfDay& woken = Wake(12);
  // The handlers accept the calls but change nothing while m_ShowGUI is off, so the stop flag
  // stays false and the duration keeps its default of 900.
  ASSERT_TRUE(Call(woken, "Panel_StopTime", "true"));
  ASSERT_TRUE(Call(woken, "Panel_DayDuration", "5"));
  EXPECT_FALSE(woken.m_StopTime);
  EXPECT_EQ(woken.m_DayDuration, 900);
}

}  // namespace
}  // namespace Emberwild
