// The pause panel of a level: the stopped clock, Escape's order, and the save on leaving.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "app/driver.h"
#include "driver_session.h"
#include "hearth/preferences.h"
#include "hearth/world.h"
#include "levels/leave_save.h"

namespace {

using Level = emberwild_test::DriverSession;

// The first state is taken before the pause, the second becomes the baseline inside it. Comparing
// with the baseline shows that thirty stepped seconds change neither the clock nor the needs.
TEST(PausePanel, EscapeStopsTheClockAndTheNeedsUntilItIsPressedAgain) {
  Level level;
  level.Run("load forest2");
  level.Run("step 1");
  nlohmann::json before = level.State();
  EXPECT_TRUE(before["pause"]["buttonShown"].get<bool>());
  level.Run("key Escape tap");
  // The tap is followed by one frame before the state is read, so that the key press is handled.
  level.Run("frames 1");
  before = level.State();
  ASSERT_TRUE(before["pause"]["paused"].get<bool>());
  EXPECT_TRUE(before["pause"]["panelShown"].get<bool>());
  EXPECT_FALSE(before["pause"]["buttonShown"].get<bool>());
  EXPECT_EQ(before["pause"]["timeScale"], 0);

  // Thirty seconds are asked for, but with a time scale of 0 the game clock must stay exactly
  // equal, hence no tolerance.
  level.Run("step 30");
  nlohmann::json paused = level.State();
  EXPECT_EQ(paused["time"]["now"], before["time"]["now"]);
  EXPECT_EQ(paused["vitals"]["thirst"], before["vitals"]["thirst"]);
  EXPECT_EQ(paused["vitals"]["hunger"], before["vitals"]["hunger"]);
  EXPECT_EQ(paused["timeOfDay"]["hour"], before["timeOfDay"]["hour"]);

  level.Run("key Escape tap");
  level.Run("frames 1");
  level.Run("step 1");
  const nlohmann::json resumed = level.State();
  EXPECT_FALSE(resumed["pause"]["paused"].get<bool>());
  EXPECT_FALSE(resumed["pause"]["panelShown"].get<bool>());
  EXPECT_EQ(resumed["pause"]["timeScale"], 1);
  // One second was stepped after resuming. The margin of 0.9 allows for the frame on which the
  // pause ended.
  EXPECT_GT(resumed["time"]["now"].get<double>(), before["time"]["now"].get<double>() + 0.9);
  EXPECT_EQ(resumed["pause"]["leaveSaves"], 0) << "a pause alone saves nothing";
}

TEST(PausePanel, EscapeClosesWhatIsOpenFirst) {
  Level level;
  level.Run("load forest2");
  level.Run("step 1");
  // The open bag takes Escape for itself.
  level.Run("open-inventory");
  // The first Escape goes to the bag, so the level must still be running after it.
  level.Run("key Escape tap");
  level.Run("frames 1");
  EXPECT_FALSE(level.State()["pause"]["paused"].get<bool>());

  level.Run("step 1");
  // The second half checks the same order inside the panel: Escape closes the settings and leaves
  // the pause, which then ends through the Resume button.
  level.Run("click \"/Canvas/Pause/Button\"");
  level.Run("click \"/Canvas/Pause/Panel/Settings\"");
  nlohmann::json pause = level.State()["pause"];
  ASSERT_TRUE(pause["paused"].get<bool>());
  EXPECT_TRUE(pause["settingsShown"].get<bool>());
  level.Run("key Escape tap");
  level.Run("frames 1");
  pause = level.State()["pause"];
  EXPECT_FALSE(pause["settingsShown"].get<bool>());
  EXPECT_TRUE(pause["paused"].get<bool>());
  level.Run("click \"/Canvas/Pause/Panel/Resume\"");
  EXPECT_FALSE(level.State()["pause"]["paused"].get<bool>());
}

TEST(PausePanel, AQuitSavesTheLevelWholeAndEnteringAgainRestoresIt) {
  Level level;
  level.Run("load forest2");
  level.Run("step 1");
  level.Run("teleport 12 1.1 -7 90");
  level.Run("add-item Inventory Stone 7");
  level.Run("step 0.5");
  // A null position means that no save exists. This makes the later check on the saved position
  // proof that the quit wrote it.
  EXPECT_EQ(level.State()["levelSave"]["player"]["position"], nullptr) << "nothing was saved yet";

  level.Run("click \"/Canvas/Pause/Button\"");
  level.Run("click \"/Canvas/Pause/Panel/Quit\"");
  // The state is read straight after the click, with no frame between, so the save must be
  // complete by then.
  nlohmann::json state = level.State();
  EXPECT_TRUE(state["pause"]["quitRequested"].get<bool>());
  EXPECT_EQ(state["pause"]["leaveSaves"], 1);
  EXPECT_TRUE(state["pause"]["lastSaveWritten"].get<bool>());
  const nlohmann::json saved = state["levelSave"];
  ASSERT_TRUE(saved["player"]["position"].is_array());
  // Only x and z are compared; the height is left out.
  EXPECT_NEAR(saved["player"]["position"][0].get<double>(), 12, 0.01);
  EXPECT_NEAR(saved["player"]["position"][2].get<double>(), -7, 0.01);
  EXPECT_NE(saved["inventory"]["names"].dump().find("Stone"), std::string::npos);

  // Loading the level again in the same session must take the position from the save. The
  // tolerance grows from 0.01 to 0.05 because the level has run for a second by then.
  level.Run("load forest2");
  level.Run("step 1");
  state = level.State();
  EXPECT_NEAR(state["player"]["position"][0].get<double>(), 12, 0.05);
  EXPECT_NEAR(state["player"]["position"][2].get<double>(), -7, 0.05);
  // The quit happened while paused, so this also checks that the stopped clock does not carry over
  // into the new level.
  EXPECT_EQ(state["pause"]["timeScale"], 1);
}

TEST(PausePanel, TheMapButtonSavesAndOpensTheMapWithTheClockRunning) {
  Level level;
  level.Run("load snow");
  level.Run("step 1");
  level.Run("teleport 3 1.1 4");
  level.Run("step 0.2");
  level.Run("click \"/Canvas/Pause/Button\"");
  level.Run("click \"/Canvas/Pause/Panel/Map\"");
  level.Run("frames 1");
  const nlohmann::json state = level.State();
  EXPECT_EQ(state["scene"]["name"], "select");
  // The panel had stopped the clock; leaving for the map must start it again.
  EXPECT_EQ(state["pause"]["timeScale"], 1);
  EXPECT_FALSE(state["pause"]["quitRequested"].get<bool>());
  // Looks into the stored preferences directly, since the level that made the save is no longer
  // loaded.
  EXPECT_TRUE(level.World().Prefs().HasKey("SnowplayerPos"));
}

TEST(PausePanel, LeavingTheMapSavesNothing) {
  Level level;
  level.Run("load select");
  level.Run("frames 1");
  // Calls the save function itself, without the panel. It returns false on the map, and the store
  // must stay without a single key.
  EXPECT_FALSE(Emberwild::SaveLevelBeforeLeaving(level.World()));
  EXPECT_TRUE(level.World().Prefs().Keys().empty());
}

}  // namespace
