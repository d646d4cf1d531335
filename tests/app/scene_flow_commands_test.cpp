// From the level map into a level and back, as the driver and the window see it.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/driver.h"
#include "driver_session.h"
#include "program_support.h"

namespace {

using emberwild_test::Capture;
using emberwild_test::Picture;

using Flow = emberwild_test::DriverSession;

// The click only starts the load, so the loop plays it one frame at a time and leaves at the first
// frame whose scene is no longer the map. The 1000 frames are a cap: a load that hangs ends the
// loop with the scene still "select", and the name check below fails.
TEST(SceneFlow, TheForestEntryShowsEveryPercentOneAFrameAndEndsInTheForest) {
  Flow flow;
  flow.Run("load select");
  flow.Run("frames 1");
  flow.Run("click /Canvas/Forest");
  std::vector<std::string> texts;
  nlohmann::json state;
  for (int frame = 0; frame < 1000; ++frame) {
    flow.Run("frames 1");
    state = flow.State();
    if (state["scene"]["name"] != "select") break;
    const nlohmann::json& loading = state["loading"];
    ASSERT_TRUE(loading["active"].get<bool>());
    ASSERT_TRUE(loading["screenShown"].get<bool>());
    // A text is kept only when it differs from the last one, so a percent held for several frames
    // counts once. One that is skipped, or comes back later, shifts the list and fails the check
    // by index.
    if (texts.empty() || texts.back() != loading["text"]) texts.push_back(loading["text"]);
    // std::stoi reads the leading digits and stops at the sign, so "37%" gives 37.
    EXPECT_EQ(loading["shown"].get<int>(), std::stoi(texts.back()));
  }
  EXPECT_EQ(state["scene"]["name"], "forest2");
  // The screen shows 0% in the frame the load starts, then climbs a step a frame.
  ASSERT_EQ(texts.size(), 101u);
  // 0% to 100% makes 101 texts, and each must stand at its own index: texts[37] is "37%".
  for (std::size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(texts[i], std::to_string(i) + "%");
}

TEST(SceneFlow, FiveStoredForestFlagsLightFiveStarsAndLiftTheSnowLock) {
  Flow flow;
  flow.Run("load select");
  flow.Run("frames 1");
  nlohmann::json map = flow.State()["map"];
  EXPECT_EQ(map["forestStars"], 0);
  EXPECT_TRUE(map["snowLocked"].get<bool>());

  // The forest's five tasks, done in the level; the map reads them when it opens again.
  flow.Run("load forest2");
  flow.Run("frames 2");
  for (const char* task : {"water", "weapon", "clothes", "sanctuary", "collection"})
    flow.Run(std::string("complete-task ") + task);
  flow.Run("load select");
  flow.Run("frames 1");
  map = flow.State()["map"];
  EXPECT_EQ(map["forestStars"], 5);
  // The forest's flags count for the forest alone; the snow level opens with no star of its own.
  EXPECT_EQ(map["snowStars"], 0);
  EXPECT_FALSE(map["snowLocked"].get<bool>());
  flow.Run("click /Canvas/Snow");
  // The forest load above climbs through 101 texts at a step a frame, so 300 frames leave room for
  // a load of that length.
  flow.Run("frames 300");
  EXPECT_EQ(flow.State()["scene"]["name"], "snow");
}

TEST(SceneFlow, TheLockedSnowLevelSaysWhyInTheStoredLanguage) {
  Flow flow;
  flow.Run("set-pref string Language English");
  flow.Run("load select");
  flow.Run("frames 1");
  flow.Run("click /Canvas/Snow/Lock");
  const nlohmann::json state = flow.State();
  EXPECT_EQ(state["tips"]["text"], "You must get all the stars at the previous level.");
  // The refusal shows only a tip: the map stays open and no load may have begun behind it.
  EXPECT_EQ(state["scene"]["name"], "select");
  EXPECT_FALSE(state["loading"]["active"].get<bool>());
}

TEST(SceneFlow, ThePresetAndTheLanguageAreChosenByClicks) {
  Flow flow;
  flow.Run("load select");
  flow.Run("frames 1");
  // Paths with a space in them are quoted, or the command line would split them.
  flow.Run("click \"/Canvas/Settings Button\"");
  flow.Run("click \"/Canvas/Settings Panel/Quality/Low\"");
  nlohmann::json settings = flow.State()["settings"];
  EXPECT_TRUE(settings["panelShown"].get<bool>());
  // The toggles act as one choice: Low is the first of three, and choosing it leaves the other two
  // off.
  EXPECT_EQ(settings["quality"], nlohmann::json::array({true, false, false}));
  EXPECT_FLOAT_EQ(settings["lodBias"].get<float>(), 0.3f);
  EXPECT_FLOAT_EQ(settings["shadowDistance"].get<float>(), 0.0f);
  flow.Run("click \"/Canvas/Settings Panel/Close\"");
  flow.Run("click /Canvas/Language/English");
  settings = flow.State()["settings"];
  EXPECT_FALSE(settings["panelShown"].get<bool>());
  EXPECT_EQ(settings["language"], "English");
  EXPECT_EQ(settings["languageToggles"], nlohmann::json::array({false, true}));
  // The label follows when the map opens again.
  flow.Run("load select");
  flow.Run("frames 1");
  EXPECT_EQ(flow.State()["settings"]["languageLabel"], "Language: English");
}

class FirstScene : public emberwild_test::ScreenshotTest {};

TEST_F(FirstScene, APictureWithNoSceneShowsTheLevelMap) {
  path = (dir.Path() / "map.png").string();
  int status = 0;
  output = Capture(std::string(EMBERWILD_BINARY) + " --screenshot '" + path + "' --size 320x180", status);
  // The test is skipped only if the run failed and its output speaks of both "cannot" and
  // "window". Any other failure goes on to the status check and is reported.
  if (status != 0 && output.find("cannot") != std::string::npos && output.find("window") != std::string::npos)
    GTEST_SKIP() << "no window can be made here: " << output;
  ASSERT_EQ(status, 0) << output;
  Picture picture(path);
  ASSERT_TRUE(picture.Loaded()) << output;
  EXPECT_GT(picture.DistinctColours(), 20u) << "the map's title, levels and stars";
  // The forest entry is green, left of the middle.
  const emberwild_test::Rgb forest = picture.Box(60, 70, 130, 100);
  // Green must lead red by more than 30, so a grey or white patch, where the two are equal, does
  // not pass for the forest entry.
  EXPECT_GT(forest.g, forest.r + 30);
}

}  // namespace
