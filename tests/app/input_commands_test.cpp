// The driver's key, mouse-move, type and touch commands and the input section.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/commands.h"
#include "app/state.h"
#include "hearth/input.h"
#include "hearth/world.h"
#include "hub/game_controller.h"
#include "hub/player_event_handler.h"
#include "player/player_input_handler.h"

namespace {

using Words = std::vector<std::string>;

// Key, wheel and finger state is static in hearth::Input, not part of the world, so it would
// outlive each test's own world.
class InputCommands : public ::testing::Test {
 protected:
  // Reset on both sides of a test: the first test, for one, ends with LeftShift and a finger still
  // down.
  InputCommands() { hearth::Input::Reset(); }
  ~InputCommands() override { hearth::Input::Reset(); }

  // Looks the command up as a script would and returns whether it accepted the words. An unknown
  // command is a non-fatal failure and returns false, since a fatal assertion cannot be used in a
  // function that returns a value.
  bool Run(const char* name, const Words& args, std::string* error = nullptr) {
    const app::CommandRunner* command = app::FindCommand(name);
    EXPECT_NE(command, nullptr) << name;
    std::string why;
    const bool done = command != nullptr && (*command)(world, args, why);
    if (error != nullptr) *error = why;
    return done;
  }
  // Steps of a sixtieth of a second. The count matters, since a tap or a wheel turn is checked
  // against the frame it falls in.
  void Frames(int count) {
    for (int i = 0; i < count; ++i) world.Step(1.0 / 60);
  }
  nlohmann::json Input() {
    nlohmann::json out;
    EXPECT_TRUE(app::WriteState(world, "input", out));
    return out["input"];
  }

  hearth::World world;
};

// One frame only, so that the tap's press and the finger's "began" phase are still current when
// they are read. The touch words are the finger's number, 4, then its position, 100 and 50.
TEST_F(InputCommands, KeysAndFingersShowInTheInputSection) {
  ASSERT_TRUE(Run("key", {"LeftShift", "down"}));
  ASSERT_TRUE(Run("key", {"E", "tap"}));
  ASSERT_TRUE(Run("touch", {"down", "4", "100", "50"}));
  Frames(1);
  const nlohmann::json input = Input();
  EXPECT_EQ(input["keys"], nlohmann::json::array({"LeftShift"})) << "a tap is not held";
  // The press is still reported for this frame, although E is missing from the held keys above.
  EXPECT_TRUE(hearth::Input::GetKeyDown(hearth::KeyCode::E));
  ASSERT_EQ(input["touches"].size(), 1u);
  EXPECT_EQ(input["touches"][0]["phase"], "began");
  EXPECT_EQ(input["touches"][0]["position"], nlohmann::json::array({100, 50}));
  EXPECT_EQ(input["mapping"], true);
}

TEST_F(InputCommands, BadWordsAreRefusedWithTheUsageOrWhatWasExpected) {
  struct Case {
    const char* command;
    Words args;
    const char* expected;
  };
  // The scroll limit is tested one past its end with 1001. "nan" has its own row because number
  // parsers commonly accept it, and it compares false with both limits.
  const Case cases[] = {{"key", {"Spacebar", "down"}, "unknown key 'Spacebar'"},
                        {"key", {"E"}, "usage: key NAME"},
                        {"mouse-move", {"1", "x"}, "expected a number, got 'x'"},
                        {"touch", {"press", "1", "2", "3"}, "usage: touch"},
                        {"touch", {"down", "1.5", "2", "3"}, "expected a whole number, got '1.5'"},
                        {"type", {}, "usage: type"},
                        {"scroll", {}, "usage: scroll STEPS"},
                        {"scroll", {"1", "2"}, "usage: scroll STEPS"},
                        {"scroll", {"up"}, "expected a number from -1000 to 1000, got 'up'"},
                        {"scroll", {"1001"}, "expected a number from -1000 to 1000, got '1001'"},
                        {"scroll", {"nan"}, "expected a number from -1000 to 1000"}};
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(Run(c.command, c.args, &error)) << c.command;
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
  }
}

TEST_F(InputCommands, HeldKeysWalkTheLevelsPlayerThroughItsInputHandler) {
  ASSERT_TRUE(world.LoadSceneNow("forest2"));
  Frames(1);
  Emberwild::PlayerEventHandler* player = Emberwild::GameController::LocalPlayer();
  ASSERT_NE(player, nullptr);
  // Without a handler nothing would carry the keys and the mouse to the player's hub, so one is
  // added if the level's player has none.
  if (player->GetComponent<Emberwild::PlayerInputHandler>() == nullptr)
    player->GetGameObject().AddComponent<Emberwild::PlayerInputHandler>();
  ASSERT_TRUE(Run("key", {"W", "down"}));
  ASSERT_TRUE(Run("mouse-move", {"100", "0"}));
  // Read after the mouse command but before any frame: the turn happens while the world steps, not
  // when the command runs.
  const float yaw = player->GetTransform().EulerAngles().y;
  Frames(3);
  EXPECT_EQ(player->MovementInput.Get(), hearth::Vector2(0, 1));
  // The move counts once, 100 * 0.15 = 15 degrees, although three frames pass; counted in each
  // frame it would give 45.
  EXPECT_NEAR(player->GetTransform().EulerAngles().y, yaw + 15, 0.01) << "100 units at 0.15 degrees a unit";
  // W stayed down over the three frames without being sent again, so only this release brings the
  // movement back to zero.
  ASSERT_TRUE(Run("key", {"W", "up"}));
  Frames(1);
  EXPECT_EQ(player->MovementInput.Get(), hearth::Vector2());
}

// The wheel reaches the hub's scroll value through the mapping's "Mouse ScrollWheel" (0.1 a
// step), for one frame, as the window's wheel does.
TEST_F(InputCommands, ScrollFeedsTheWheelThatTheInputHandlerPutsOnTheHub) {
  ASSERT_TRUE(world.LoadSceneNow("forest2"));
  Frames(1);
  Emberwild::PlayerEventHandler* player = Emberwild::GameController::LocalPlayer();
  ASSERT_NE(player, nullptr);
  ASSERT_NE(player->GetComponent<Emberwild::PlayerInputHandler>(), nullptr);
  std::vector<float> heard;
  // The callback gets no argument, so it reads the value itself at the moment of each change.
  player->ScrollValue.AddChangeListener(
      Emberwild::Callback<void()>([&heard, player] { heard.push_back(player->ScrollValue.Get()); }));
  ASSERT_TRUE(Run("scroll", {"-2"}));
  Frames(3);
  // Three frames give two changes: to -2 * 0.1 = -0.2, then back to 0. The third frame leaves the
  // value at 0 and notifies nobody.
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_FLOAT_EQ(heard[0], -0.2f);
  EXPECT_FLOAT_EQ(heard[1], 0.0f) << "the next frame has no wheel";
}

}  // namespace
