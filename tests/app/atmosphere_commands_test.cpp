/*
 * Checks the command that sets the clock and the printed section that shows it. Setting the hour
 * changes the hour and the normalized time at once, while day or night, with the lights that
 * depend on it, follows at the next frame unless the script says "now". The fixture tests call the
 * functions on a loaded level; the script tests go through the driver and parse what it prints.
 */
#include "app/atmosphere_commands.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <nlohmann/json.hpp>

#include "app/driver.h"
#include "app/state.h"
#include "atmosphere/time_of_day.h"
#include "hearth/world.h"

namespace {

using Emberwild::TimeOfDay;

// The level scene, from the game's own content.
class TimeOfDayState : public ::testing::Test {
 protected:
  // The scene is loaded but not stepped, so each test decides when the first frame runs.
  void SetUp() override { ASSERT_TRUE(world.LoadSceneNow("forest2")); }
  nlohmann::json Section() {
    nlohmann::json out;
    EXPECT_TRUE(app::WriteState(world, "timeOfDay", out));
    return out["timeOfDay"];
  }
  hearth::World world;
};

TEST_F(TimeOfDayState, TheClockCommandMovesTheHourThroughTheSetter) {
  // Hours wrap into one day in both directions: 25 becomes 1 and -1 becomes 23. The shown hour
  // drops the fraction while the time keeps it, so 6.5 reads as 6 and 6.5 / 24. The last hour is a
  // thousand million days plus 12 hours; a double holds it exactly, where a float would lose the
  // 12.
  const struct {
    double hour;
    int expectedHour;
    double expectedTime;
  } cases[] = {
      {13, 13, 13.0 / 24},        {0, 0, 0}, {24, 0, 0}, {25, 1, 1.0 / 24}, {-1, 23, 23.0 / 24}, {6.5, 6, 6.5 / 24},
      {24.0 * 1e9 + 12, 12, 0.5},
  };
  for (const auto& c : cases) {
    std::string error;
    ASSERT_TRUE(app::SetTimeOfDayHour(world, c.hour, error)) << error;
    const nlohmann::json section = Section();
    EXPECT_EQ(section["hour"], c.expectedHour) << c.hour;
    EXPECT_NEAR(section["normalizedTime"].get<double>(), c.expectedTime, 1e-6) << c.hour;
  }
}

TEST_F(TimeOfDayState, TheStateFollowsAtTheNextFrame) {
  std::string error;
  ASSERT_TRUE(app::SetTimeOfDayHour(world, 12, error));
  // This frame settles the state at noon, so the Day read after the change to 20 is a state not
  // yet updated and not a starting value.
  world.Step(1.0 / 60);
  ASSERT_TRUE(app::SetTimeOfDayHour(world, 20, error));
  EXPECT_EQ(Section()["state"], "Day");
  world.Step(1.0 / 60);
  const nlohmann::json section = Section();
  EXPECT_EQ(section["state"], "Night");
  EXPECT_EQ(section["clock"], "时间：20时");  // no language stored: Chinese
  EXPECT_EQ(section["sun"]["enabled"], false);
  EXPECT_EQ(section["moon"]["enabled"], true);
  EXPECT_EQ(section["fog"]["mode"], "Exponential");
  EXPECT_GT(section["ambient"]["intensity"].get<double>(), 0) << "the noon sun of the frame before";
}

// A script that sets the night before a level's first frame finds it night at that frame.
TEST(TimeCommand, NowShowsTheHoursDayOrNightAtOnce) {
  // Without "now" the hour 22 still shows the starting Day. With it the state is right both before
  // the first frame and after one, and 5.5 still counts as night.
  const struct {
    const char* script;
    const char* state;
  } cases[] = {
      {"load forest2\ntime 22\n", "Day"},  // the morning the scene starts in, until the next frame
      {"load forest2\ntime 22 now\n", "Night"},
      {"load forest2\nframes 1\ntime 12 now\n", "Day"},
      {"load forest2\ntime 5.5 now\n", "Night"},
  };
  for (const auto& c : cases) {
    std::istringstream script(std::string(c.script) + "state timeOfDay\n");
    std::ostringstream out;
    app::Driver driver(out, app::DriverOptions{});
    ASSERT_EQ(driver.Run(script), app::kDriverOk) << c.script << out.str();
    std::istringstream printed(out.str());
    std::string last;
    // The script ends with the state command, so the last printed line is its JSON whatever the
    // commands before it wrote.
    for (std::string line; std::getline(printed, line);) last = line;
    EXPECT_EQ(nlohmann::json::parse(last)["timeOfDay"]["state"], c.state) << c.script;
  }
  // A wrong second word, a missing hour and a word too many all end in the same usage line.
  for (const char* bad : {"time 22 later\n", "time\n", "time 1 now now\n"}) {
    std::istringstream script(std::string("load forest2\n") + bad);
    std::ostringstream out;
    EXPECT_NE(app::Driver(out, app::DriverOptions{}).Run(script), app::kDriverOk) << bad;
    EXPECT_NE(out.str().find("usage: time HOUR [now]"), std::string::npos) << out.str();
  }
}

TEST_F(TimeOfDayState, ABadHourOrAMissingClockIsAnError) {
  std::string error;
  EXPECT_FALSE(app::SetTimeOfDayHour(world, std::numeric_limits<double>::quiet_NaN(), error));
  EXPECT_EQ(error, "the hour must be a number");
  // Infinity has no place within a day to wrap to, so it is refused like NaN.
  EXPECT_FALSE(app::SetTimeOfDayHour(world, std::numeric_limits<double>::infinity(), error));

  hearth::World empty;
  // Setting the hour needs a clock and fails without one, but printing the section succeeds and
  // reports it as not present.
  EXPECT_FALSE(app::SetTimeOfDayHour(empty, 12, error));
  EXPECT_EQ(error, "the scene has no TimeOfDay");
  nlohmann::json out;
  ASSERT_TRUE(app::WriteState(empty, "timeOfDay", out));
  EXPECT_EQ(out["timeOfDay"], (nlohmann::json{{"present", false}}));
  EXPECT_EQ(empty.ObjectCount(), 0u) << "printing the state makes no render settings";
}

}  // namespace
