/*
 * Checks that PlayerMove turns the two named input axes into steady movement of its Rigidbody
 * along X and Z. Body builds an object and points `move` at its component; Run then opens an input
 * frame before every world step.
 */
#include "player/player_move.h"

#include <gtest/gtest.h>

#include "hearth/collider.h"
#include "hearth/game_object.h"
#include "hearth/input.h"
#include "hearth/log.h"
#include "hearth/transform.h"
#include "hearth/world.h"

namespace {

using hearth::Input;
using hearth::KeyCode;

constexpr double kFrame = 1.0 / 60;

// The game's input.json: D and A are "Horizontal", W and S "Vertical".
class PlayerMoveTest : public ::testing::Test {
 protected:
  PlayerMoveTest() { Input::Reset(); }
  ~PlayerMoveTest() override { Input::Reset(); }

  // The body is kinematic, so gravity cannot change the height that the test compares.
  hearth::GameObject& Body(bool rigidbody) {
    hearth::GameObject& object = world.CreateGameObject("Body");
    object.AddComponent<hearth::BoxCollider>();
    if (rigidbody) object.AddComponent<hearth::Rigidbody>()->SetIsKinematic(true);
    move = object.AddComponent<PlayerMove>();
    return object;
  }

  void Run(int frames) {
    for (int i = 0; i < frames; ++i) {
      Input::BeginFrame();
      world.Step(kFrame);
    }
  }

  hearth::LogCapture log;
  hearth::World world;
  PlayerMove* move = nullptr;
};

TEST_F(PlayerMoveTest, TheAxesMoveTheBodyBySpeedPerSecondAlongXAndZ) {
  struct Case {
    KeyCode key;
    float x;
    float z;
  };
  for (Case c : {Case{KeyCode::D, 1, 0}, Case{KeyCode::A, -1, 0}, Case{KeyCode::W, 0, 1}, Case{KeyCode::S, 0, -1}}) {
    hearth::GameObject& body = Body(true);
    move->speed = 4;
    Run(1);
    Input::SetKey(c.key, true);
    // Sixty frames at speed 4 cover 4 units. One frame is worth about 0.067, more than the
    // tolerance of 0.01, so a single frame too many or too few fails.
    Run(60);
    Input::SetKey(c.key, false);
    Run(1);
    const hearth::Vector3 at = body.GetTransform().Position();
    EXPECT_NEAR(at.x, 4 * c.x, 0.01) << hearth::KeyCodeName(c.key);
    EXPECT_NEAR(at.z, 4 * c.z, 0.01) << hearth::KeyCodeName(c.key);
    EXPECT_NEAR(at.y, 0, 1e-4) << "no axis lifts the body";
    world.DestroyImmediate(&body);
  }
}

TEST_F(PlayerMoveTest, WithoutARigidbodyItWarnsOnceAndStaysPut) {
  hearth::GameObject& body = Body(false);
  Input::SetKey(KeyCode::D, true);
  Run(30);
  EXPECT_FLOAT_EQ(body.GetTransform().Position().x, 0);
  // Thirty frames ran with the key held, so one warning proves it is not repeated per frame.
  EXPECT_EQ(log.Count(hearth::LogLevel::Warning, "[PlayerMove] - No Rigidbody on 'Body', it will not move."), 1u);
}

}  // namespace
