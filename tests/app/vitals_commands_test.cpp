/*
 * Runs the driver's damage, heal, set-defense and land commands against a loaded level and reads
 * the outcome back through the "vitals" section of the state. Commands are looked up by name and
 * called with the world, their words and an error string, so the tests cover both the parsing of
 * words and the effect on the player. A last test uses a world with no scene loaded.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/commands.h"
#include "app/state.h"
#include "hearth/world.h"
#include "hub/game_controller.h"
#include "hub/player_event_handler.h"

namespace {

using Words = std::vector<std::string>;

// The forest level from the game's own content, whose player carries the vitals.
class VitalsCommands : public ::testing::Test {
 protected:
  VitalsCommands() {
    // A constructor cannot use ASSERT, which returns from the function, so a failed load is only
    // recorded here and the test that needs the player checks the pointer itself.
    EXPECT_TRUE(world.LoadSceneNow("forest2"));
    world.Step(1.0 / 60);
    player = Emberwild::GameController::LocalPlayer();
  }
  // Returns the error text, empty on success, and also checks that the command's result and its
  // error agree.
  std::string Run(const std::string& name, const Words& args) {
    const app::CommandRunner* command = app::FindCommand(name);
    if (command == nullptr) return "no command " + name;
    std::string error;
    const bool done = (*command)(world, args, error);
    EXPECT_EQ(done, error.empty()) << name << ": " << error;
    return error;
  }
  nlohmann::json Vitals() {
    nlohmann::json out;
    EXPECT_TRUE(app::WriteState(world, "vitals", out));
    return out["vitals"];
  }

  hearth::World world;
  Emberwild::PlayerEventHandler* player = nullptr;
};

TEST_F(VitalsCommands, DamageHealDefenceAndFallsGoThroughThePlayersVitals) {
  ASSERT_NE(player, nullptr);
  struct Step {
    std::string command;
    Words args;
    float health;
  };
  // The steps act on one player, so their order matters. From 100, damage of 20 takes 18; at
  // defence 50 the same blow takes 9 (82 to 73), and healing 10 gives 5 (73 to 78). Landing at 3.9
  // costs nothing, at 15 it costs 45. Health stops at 0, and healing does not bring the dead
  // player back.
  const Step steps[] = {
      {"damage", {"20"}, 82},           {"set-defense", {"50"}, 82}, {"damage", {"20", "-3", "1", "0"}, 73},
      {"heal", {"10"}, 78},             {"land", {"3.9"}, 78},       {"land", {"15"}, 33},
      {"set-defense", {"0"}, 33},       {"damage", {"1000"}, 0},     {"heal", {"50"}, 0},
  };
  for (const Step& step : steps) {
    EXPECT_EQ(Run(step.command, step.args), "") << step.command;
    EXPECT_FLOAT_EQ(Vitals()["health"].get<float>(), step.health) << step.command;
  }
  const nlohmann::json vitals = Vitals();
  EXPECT_EQ(vitals["alive"], false);
  EXPECT_EQ(vitals["defence"], 0);
  EXPECT_EQ(vitals["present"], true);
}

TEST_F(VitalsCommands, BadWordsAreRefusedWithTheUsageOrWhatWasExpected) {
  const struct {
    std::string command;
    Words args;
    std::string error;
  } cases[] = {
      {"damage", {}, "usage: damage"},
      {"damage", {"-5"}, "expected a number from 0, got '-5'"},
      {"damage", {"nan"}, "expected a number from 0, got 'nan'"},
      {"damage", {"5", "1", "2"}, "usage: damage"},
      {"damage", {"5", "1", "2", "z"}, "expected three numbers X Y Z, got '1 2 z'"},
      {"heal", {"inf"}, "expected a number from 0, got 'inf'"},
      {"heal", {"1", "2"}, "usage: heal"},
      {"set-defense", {"1.5"}, "expected a whole number, got '1.5'"},
      {"set-defense", {}, "usage: set-defense"},
      {"land", {"-1"}, "expected a number from 0, got '-1'"},
      {"land", {"fast"}, "expected a number from 0, got 'fast'"},
  };
  for (const auto& c : cases) {
    const app::CommandRunner* command = app::FindCommand(c.command);
    ASSERT_NE(command, nullptr) << c.command;
    std::string error;
    EXPECT_FALSE((*command)(world, c.args, error)) << c.command;
    // Only the start of the message is compared, so a usage text may go on after the command's
    // name.
    EXPECT_TRUE(error.starts_with(c.error)) << error;
  }
  EXPECT_FLOAT_EQ(Vitals()["health"].get<float>(), 100) << "nothing reached the vitals";
}

TEST(VitalsCommandsWithoutAPlayer, SayThereIsNoPlayer) {
  hearth::World world;
  std::string error;
  EXPECT_FALSE((*app::FindCommand("damage"))(world, {"5"}, error));
  EXPECT_EQ(error, "the scene has no player");
  nlohmann::json out;
  ASSERT_TRUE(app::WriteState(world, "vitals", out));
  // Without a player the section is still written, and "present" tells the reader so.
  EXPECT_EQ(out["vitals"]["present"], false);
}

}  // namespace
