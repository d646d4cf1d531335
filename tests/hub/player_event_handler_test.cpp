/*
 * Pins down how a player's event hub behaves before any other component has hooked into it. The
 * fixture gives each test a new world and hub. The tests read the starting values, then try
 * activities and attempts that nobody has registered a tryer for, where the answer depends on the
 * kind: activities are refused with a warning, attempts without arguments succeed, and attempts
 * with arguments are refused.
 */
#include "hub/player_event_handler.h"

#include <gtest/gtest.h>

#include "hearth/log.h"
#include "hearth/world.h"

namespace Emberwild {
namespace {

// Looked up in the captured log, so the wording has to follow the message that the activity logs.
constexpr std::string_view kNoTryerWarning =
    "[Activity] - You tried to start an activity which has no tryer (if no one checks if the activity "
    "can start, it won't start).";

class PlayerEventHandlerTest : public ::testing::Test {
 protected:
  hearth::World world;
  // Initialised from world, which therefore has to be declared above it.
  PlayerEventHandler& hub = *world.CreateGameObject("Player").AddComponent<PlayerEventHandler>();
};

TEST_F(PlayerEventHandlerTest, AFreshHubStartsWithTheGameValues) {
  struct Case {
    const char* member;
    double actual;
    double expected;
  };
  // Flags become 1 or 0 and vectors their length, so one table of doubles can hold them all. A
  // length of 0 means that each component is 0.
  const Case cases[] = {
      {"Health", hub.Health.Get(), 100},
      {"Stamina", hub.Stamina.Get(), 100},
      {"Thirst", hub.Thirst.Get(), 100},
      {"Hunger", hub.Hunger.Get(), 100},
      {"MovementSpeedFactor", hub.MovementSpeedFactor.Get(), 1},
      {"ScrollValue", hub.ScrollValue.Get(), 0},
      {"Defense", static_cast<double>(hub.Defense.Get()), 0},
      {"IsGrounded", hub.IsGrounded.Get() ? 1.0 : 0.0, 1},
      {"ViewLocked", hub.ViewLocked.Get() ? 1.0 : 0.0, 0},
      {"InteractContinuously", hub.InteractContinuously.Get() ? 1.0 : 0.0, 0},
      {"IsCloseToAnObject", hub.IsCloseToAnObject.Get() ? 1.0 : 0.0, 0},
      {"CanShowObjectPreview", hub.CanShowObjectPreview.Get() ? 1.0 : 0.0, 0},
      {"Sleep active", hub.Sleep.Active() ? 1.0 : 0.0, 0},
      {"Walk active", hub.Walk.Active() ? 1.0 : 0.0, 0},
      {"SelectBuildable active", hub.SelectBuildable.Active() ? 1.0 : 0.0, 0},
      {"Run active", hub.Run.Active() ? 1.0 : 0.0, 0},
      {"Crouch active", hub.Crouch.Active() ? 1.0 : 0.0, 0},
      {"Jump active", hub.Jump.Active() ? 1.0 : 0.0, 0},
      {"Aim active", hub.Aim.Active() ? 1.0 : 0.0, 0},
      {"EquippedItem set", hub.EquippedItem.Get() ? 1.0 : 0.0, 0},
      {"SelectedBuildable set", hub.SelectedBuildable.Get() ? 1.0 : 0.0, 0},
      {"RaycastData set", hub.RaycastData.Get() ? 1.0 : 0.0, 0},
      {"NearLadders count", static_cast<double>(hub.NearLadders.size()), 0},
      {"Velocity length", hub.Velocity.Get().Magnitude(), 0},
      {"LastSleepPosition length", hub.LastSleepPosition.Get().Magnitude(), 0},
      {"LookDirection length", hub.LookDirection.Get().Magnitude(), 0},
      {"MovementInput length", hub.MovementInput.Get().Magnitude(), 0},
      {"LookInput length", hub.LookInput.Get().Magnitude(), 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.actual, c.expected) << c.member;
  }
}

TEST_F(PlayerEventHandlerTest, RunBeforeTheMovementControllerAddsItsTryerIsRefusedWithTheWarning) {
  hearth::LogCapture capture;

  EXPECT_FALSE(hub.Run.TryStart());

  EXPECT_FALSE(hub.Run.Active());
  // One refused start must give exactly one warning, neither silence nor a repeat.
  EXPECT_EQ(capture.Count(hearth::LogLevel::Warning, kNoTryerWarning), 1u);
}

TEST_F(PlayerEventHandlerTest, AttemptsWithoutATryerSucceedOnlyWhenTheyTakeNoArguments) {
  struct Case {
    const char* member;
    bool result;
    bool expected;
  };
  // The attempts run while this table is being filled, from top to bottom, so all nine have been
  // made before the first result is checked.
  const Case cases[] = {
      {"InteractOnce", hub.InteractOnce.Try(), true},
      {"DestroyEquippedItem", hub.DestroyEquippedItem.Try(), true},
      {"AttackOnce", hub.AttackOnce.Try(), true},
      {"AttackContinuously", hub.AttackContinuously.Try(), true},
      {"PlaceObject", hub.PlaceObject.Try(), true},
      {"ChangeHealth", hub.ChangeHealth.Try(HealthEventData{.Delta = -10}), false},
      {"ChangeEquippedItem", hub.ChangeEquippedItem.Try(nullptr, true), false},
      {"StartSleeping", hub.StartSleeping.Try(nullptr), false},
      {"RotateObject", hub.RotateObject.Try(1.0f), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.result, c.expected) << c.member;
  }
  // Had the refused change of -10 been applied, this would read 90.
  EXPECT_EQ(hub.Health.Get(), 100) << "a refused health change leaves health alone";
}

}  // namespace
}  // namespace Emberwild
