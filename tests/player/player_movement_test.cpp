/*
 * Runs the player's movement in a small physics world and measures where the body goes. Tests
 * write input and start activities on the hub, step the world, and read back position, velocity,
 * grounding and landing speeds. Looking, crouching and teleporting are checked through the same
 * hub and through the movement component itself. MakePlayer must come before any other helper,
 * since those use the hub it creates.
 */
#include "player/player_movement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "hearth/camera.h"
#include "hearth/character_controller.h"
#include "hearth/collider.h"
#include "hearth/log.h"
#include "hearth/world.h"
#include "hub/player_event_handler.h"

namespace Emberwild {
namespace {

using hearth::Vector2;
using hearth::Vector3;

// Fifty steps make one second, so the distance covered in Steps(50) can be compared directly with
// a speed.
constexpr double kStep = 0.02;

class PlayerMovementTest : public ::testing::Test {
 protected:
  // The floor is 1 thick with its centre at -0.5, so its top lies at height 0, where the players
  // stand.
  PlayerMovementTest() {
    auto* floor = world.CreateGameObject("Floor").AddComponent<hearth::BoxCollider>();
    floor->SetSize({200, 1, 200});
    floor->GetTransform().SetPosition({0, -0.5f, 0});
  }

  /// The player as the game's template has it, feet at `feet`.
  void MakePlayer(Vector3 feet) {
    hearth::GameObject& object = world.CreateGameObject("Player");
    object.GetTransform().SetPosition(feet);
    hub = object.AddComponent<PlayerEventHandler>();
    auto* capsule = object.AddComponent<hearth::CapsuleCollider>();
    capsule->SetRadius(0.35f);
    capsule->SetHeight(1.8f);
    // Half of the height 1.8 is 0.9, so the capsule's bottom is at the object's origin and the
    // object's position is also that of the feet.
    capsule->SetCenter({0, 0.9f, 0});
    capsule_ = capsule;
    object.AddComponent<hearth::CharacterController>();
    movement = object.AddComponent<PlayerMovement>();
    // The camera is created after the movement component, which therefore cannot count on finding
    // it at the moment it is added.
    hearth::GameObject& eyes = world.CreateGameObject("World Camera");
    eyes.GetTransform().SetParent(&object.GetTransform());
    eyes.GetTransform().SetLocalPosition({0, 1.6f, 0});
    eyes.AddComponent<hearth::Camera>();
    camera = &eyes.GetTransform();
  }
  void Steps(int count) {
    for (int i = 0; i < count; ++i) world.Step(kStep);
  }
  Vector3 Feet() const { return hub->GetTransform().Position(); }
  /// Steps until the player stands, at most two seconds.
  void Settle() {
    // At least three steps always run, so a grounded flag that was set before the body had moved
    // cannot end the wait early.
    for (int i = 0; i < 100 && !(hub->IsGrounded.Get() && i > 2); ++i) world.Step(kStep);
  }

  hearth::World world;
  PlayerEventHandler* hub = nullptr;
  PlayerMovement* movement = nullptr;
  hearth::CapsuleCollider* capsule_ = nullptr;
  hearth::Transform* camera = nullptr;
};

// The stick's length is capped at 1 but not stretched to it: (1, 1) walks at 3 like any full
// input, while (0, 0.5) walks at 1.5. The speed factor multiplies walking and running alike, so a
// run at 0.5 is as fast as a walk.
TEST_F(PlayerMovementTest, WalksAndRunsAtItsSpeeds) {
  struct Case {
    const char* name;
    Vector2 input;
    bool run;
    float factor;
    float speed;
  };
  const std::vector<Case> cases = {
      {"walk", {0, 1}, false, 1, 3},
      {"run", {0, 1}, true, 1, 6},
      {"slowed walk", {0, 1}, false, 0.5f, 1.5f},
      {"slowed run", {0, 1}, true, 0.5f, 3},
      {"diagonal walk", {1, 1}, false, 1, 3},
      {"half stick", {0, 0.5f}, false, 1, 1.5f},
      {"backwards", {0, -1}, false, 1, 3},
      {"strafe", {-1, 0}, false, 1, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakePlayer({0, 0, 0});
    Settle();
    hub->MovementSpeedFactor.Set(c.factor);
    hub->MovementInput.Set(c.input);
    if (c.run) {
      ASSERT_TRUE(hub->Run.TryStart());
    }
    // A tenth of a second to get up to speed, so the start does not shorten the measured second.
    Steps(5);
    Vector3 from = Feet();
    Steps(50);
    Vector3 travelled = Feet() - from;
    EXPECT_NEAR(Vector2(travelled.x, travelled.z).Magnitude(), c.speed, c.speed * 0.02f);
    EXPECT_NEAR(travelled.y, 0, 1e-3f);
    EXPECT_NEAR(hub->Velocity.Get().Magnitude(), c.speed, c.speed * 0.02f);
    EXPECT_TRUE(hub->IsGrounded.Get());
    EXPECT_EQ(hub->Walk.Active(), !c.run);
    world.DestroyImmediate(&hub->GetGameObject());
  }
}

TEST_F(PlayerMovementTest, WalksWhichWayItFaces) {
  MakePlayer({0, 0, 0});
  Settle();
  // The turn gets a step of its own, so the walk begins with the view already at 90 degrees.
  hub->LookInput.Set({90, 0});
  Steps(1);
  hub->MovementInput.Set({0, 1});
  Vector3 from = Feet();
  Steps(50);
  Vector3 travelled = Feet() - from;
  EXPECT_NEAR(travelled.x, 3, 0.06f);  // turned right, towards +X
  EXPECT_NEAR(travelled.z, 0, 0.01f);
}

TEST_F(PlayerMovementTest, RefusesToRunBackwardsSidewaysCrouchedOrInTheAir) {
  struct Case {
    const char* name;
    Vector2 input;
    bool airborne;
    bool crouched;
    bool runs;
  };
  // Some forward input is enough: (0.7, 0.7) may run, while pure sideways input may not.
  const std::vector<Case> cases = {
      {"forward", {0, 1}, false, false, true},     {"forward and aside", {0.7f, 0.7f}, false, false, true},
      {"backwards", {0, -1}, false, false, false}, {"sideways", {1, 0}, false, false, false},
      {"standing", {0, 0}, false, false, false},   {"in the air", {0, 1}, true, false, false},
      {"crouched", {0, 1}, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakePlayer({0, c.airborne ? 5.0f : 0.0f, 0});
    if (c.airborne) {
      // Three steps of falling cover about 0.02 units, so the player is still close to 5 above the
      // floor.
      Steps(3);
    } else {
      Settle();
    }
    if (c.crouched) {
      ASSERT_TRUE(hub->Crouch.TryStart());
    }
    hub->MovementInput.Set(c.input);
    EXPECT_EQ(hub->Run.TryStart(), c.runs);
    world.DestroyImmediate(&hub->GetGameObject());
  }
}

// The conditions for running are checked during the run as well as at its start: one step with
// backward input ends it, though nobody asked it to stop.
TEST_F(PlayerMovementTest, RunningStopsOnceNoLongerGoingForward) {
  MakePlayer({0, 0, 0});
  Settle();
  hub->MovementInput.Set({0, 1});
  ASSERT_TRUE(hub->Run.TryStart());
  Steps(5);
  EXPECT_TRUE(hub->Run.Active());
  hub->MovementInput.Set({0, -1});
  Steps(1);
  EXPECT_FALSE(hub->Run.Active());
}

TEST_F(PlayerMovementTest, LandsWithTheSpeedOfItsFall) {
  for (float height : {1.0f, 2.5f, 5.0f, 12.0f}) {
    SCOPED_TRACE(height);
    MakePlayer({0, height, 0});
    std::vector<float> landings;
    hub->Land.AddListener([&landings](float speed) { landings.push_back(speed); });
    Steps(150);
    ASSERT_EQ(landings.size(), 1u);
    // A free fall from height h ends at the square root of 2gh, so 5 units give about 9.9. Gravity
    // adds 0.196 per step, which the 5 percent margin covers even at the lowest height. The 12
    // unit fall takes about 1.6 of the 3 seconds stepped.
    float expected = std::sqrt(2 * 9.81f * height);
    EXPECT_NEAR(landings[0], expected, expected * 0.05f);
    EXPECT_TRUE(hub->IsGrounded.Get());
    EXPECT_NEAR(Feet().y, 0, 0.03f);
    world.DestroyImmediate(&hub->GetGameObject());
  }
}

TEST_F(PlayerMovementTest, JumpsAboutAUnitHighAndLandsBack) {
  MakePlayer({0, 0, 0});
  Settle();
  std::vector<float> landings;
  // Added after Settle, so touching down at the start is not counted along with the landing of the
  // jump.
  hub->Land.AddListener([&landings](float speed) { landings.push_back(speed); });
  float ground = Feet().y;
  ASSERT_TRUE(hub->Jump.TryStart());
  float highest = ground;
  // A jump one unit high lasts about 0.9 seconds, so these two seconds contain the whole flight
  // and the landing.
  for (int i = 0; i < 100; ++i) {
    world.Step(kStep);
    highest = std::max(highest, Feet().y);
  }
  EXPECT_NEAR(highest - ground, 1, 0.05f);
  ASSERT_EQ(landings.size(), 1u);
  EXPECT_NEAR(landings[0], std::sqrt(2 * 9.81f * 1), 0.25f);
  EXPECT_FALSE(hub->Jump.Active());
  EXPECT_TRUE(hub->IsGrounded.Get());
}

TEST_F(PlayerMovementTest, CannotJumpInTheAir) {
  MakePlayer({0, 5, 0});
  Steps(3);
  EXPECT_FALSE(hub->Jump.TryStart());
}

TEST_F(PlayerMovementTest, TurnsTheViewWithTheLookInputAndHoldsThePitch) {
  MakePlayer({0, 0, 0});
  Steps(1);
  struct Case {
    Vector2 look;
    float yaw;
    float pitch;
  };
  // The cases build on each other. Yaw goes 30, then -20 wrapped to 340, stays there for two
  // cases, and 340 + 380 = 720 wraps to 0. Positive look input raises the view and lowers the
  // pitch, which is held between -85 and 85: -10 - 200 stops at -85, and -85 + 400 stops at 85.
  const std::vector<Case> cases = {
      {{30, 0}, 30, 0}, {{-50, 10}, 340, -10}, {{0, 200}, 340, -85}, {{0, -400}, 340, 85}, {{380, 85}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.yaw);
    hub->LookInput.Set(c.look);
    Steps(1);
    EXPECT_NEAR(movement->Yaw(), c.yaw, 1e-3f);
    EXPECT_NEAR(movement->Pitch(), c.pitch, 1e-3f);
    EXPECT_EQ(hub->LookInput.Get(), Vector2());
    Vector3 look = hub->LookDirection.Get();
    Vector3 expected = camera->Forward();
    EXPECT_NEAR(look.x, expected.x, 1e-5f);
    EXPECT_NEAR(look.y, expected.y, 1e-5f);
    EXPECT_NEAR(look.z, expected.z, 1e-5f);
    EXPECT_NEAR(std::asin(-look.y) * 180 / 3.14159265f, c.pitch, 1e-2f);
  }
  // A locked view still uses up the look input. Otherwise the stored turn would be applied all at
  // once on unlocking.
  hub->ViewLocked.Set(true);
  hub->LookInput.Set({45, 45});
  Steps(1);
  EXPECT_NEAR(movement->Yaw(), 0, 1e-3f);
  EXPECT_EQ(hub->LookInput.Get(), Vector2());
}

// The look input toward a point turns the view through it at the next update, the shorter
// way round, whatever the sensitivity; the eye's own position gives no input.
TEST_F(PlayerMovementTest, LookingTowardAPointTurnsTheViewThroughIt) {
  MakePlayer({0, 0, 0});
  Steps(1);
  // Each turn starts from the view the previous case left, and all points lie within the pitch
  // limit of 85 degrees, beyond which the view could not reach them.
  const std::vector<std::pair<Vector3, float>> cases = {
      {{0, 1.6f, 5}, 1}, {{3, 0.5f, -4}, 1}, {{-2, 4, -0.5f}, 2}, {{1, 1.6f, 0.2f}, 0.5f}};
  for (const auto& [point, sensitivity] : cases) {
    SCOPED_TRACE(sensitivity);
    movement->m_LookSensitivity = sensitivity;
    Vector2 input;
    ASSERT_TRUE(movement->LookInputToward(camera->Position(), point, input));
    // The input is in units before sensitivity: a turn of 90 degrees at sensitivity 2 needs an
    // input of 45. The product is the real turn, and over 180 it would be the long way round.
    EXPECT_LE(std::abs(input.x * sensitivity), 180.0f);
    hub->LookInput.Set(input);
    Steps(1);
    const Vector3 toward = (point - camera->Position()).Normalized();
    const Vector3 forward = camera->Forward();
    EXPECT_NEAR(forward.x, toward.x, 1e-3f);
    EXPECT_NEAR(forward.y, toward.y, 1e-3f);
    EXPECT_NEAR(forward.z, toward.z, 1e-3f);
  }
  Vector2 none;
  EXPECT_FALSE(movement->LookInputToward(camera->Position(), camera->Position(), none));
}

TEST_F(PlayerMovementTest, CrouchesLowAndSlowAndStandsOnlyWithRoom) {
  MakePlayer({0, 0, 0});
  Settle();
  ASSERT_TRUE(hub->Crouch.TryStart());
  // Crouching takes 0.6 off both the capsule's height and the eyes, so the eyes keep their
  // distance from the top of the head.
  EXPECT_FLOAT_EQ(capsule_->Height(), 1.2f);
  EXPECT_FLOAT_EQ(camera->LocalPosition().y, 1.0f);
  hub->MovementInput.Set({0, 1});
  Steps(5);
  Vector3 from = Feet();
  Steps(50);
  EXPECT_NEAR((Feet() - from).z, 1.5f, 0.03f);

  // Under a roof 1.5 above the ground there is no room to stand.
  hub->MovementInput.Set({0, 0});
  auto* roof = world.CreateGameObject("Roof").AddComponent<hearth::BoxCollider>();
  roof->SetSize({4, 0.2f, 4});
  // The roof is 0.2 thick with its centre 1.6 above the feet, so its underside is at 1.5: clear of
  // the crouched 1.2 but too low for the standing 1.8.
  roof->GetTransform().SetPosition(Feet() + Vector3(0, 1.6f, 0));
  Steps(1);
  EXPECT_FALSE(hub->Crouch.TryStop());
  EXPECT_TRUE(hub->Crouch.Active());
  roof->GetTransform().SetPosition({50, 50, 50});
  // No step separates moving the roof from this call, so the check for room has to see the
  // collider's new place at once.
  EXPECT_TRUE(hub->Crouch.TryStop());
  EXPECT_FLOAT_EQ(capsule_->Height(), 1.8f);
  EXPECT_FLOAT_EQ(camera->LocalPosition().y, 1.6f);
}

TEST_F(PlayerMovementTest, TeleportPlacesItAtRestFacingTheWayAsked) {
  MakePlayer({0, 0, 0});
  Settle();
  hub->MovementInput.Set({0, 1});
  Steps(10);
  // The input is zeroed without a step, so the player still has its walking speed when it is
  // teleported. Any of it left over would show as drift in X or Z, or as a velocity that is not
  // zero.
  hub->MovementInput.Set({0, 0});
  movement->Teleport({10, 3, -4}, 270);
  EXPECT_EQ(Feet(), Vector3(10, 3, -4));
  EXPECT_NEAR(movement->Yaw(), 270, 1e-3f);
  EXPECT_EQ(hub->Velocity.Get(), Vector3());
  // Falling 3 units takes about 0.8 seconds, and these steps last 1.2.
  Steps(60);
  EXPECT_NEAR(Feet().x, 10, 1e-3f);
  EXPECT_NEAR(Feet().y, 0, 0.03f);
}

}  // namespace
}  // namespace Emberwild
