/*
 * Checks that a screen takes its controller from the objects above it, and its player through that
 * controller.
 */
#include "inventory/gui_behaviour.h"

#include <gtest/gtest.h>

#include "hearth/world.h"
#include "hub/player_event_handler.h"
#include "inventory/gui_controller.h"

namespace Emberwild {
namespace {

class GUIBehaviourTest : public ::testing::Test {
 protected:
  hearth::World world;
  // These members use `world`, so it has to stay declared before them.
  PlayerEventHandler* hub = world.CreateGameObject("Player").AddComponent<PlayerEventHandler>();
  hearth::GameObject& canvas = world.CreateGameObject("Canvas");
  hearth::GameObject& screen = world.CreateGameObject("Screen");
};

TEST_F(GUIBehaviourTest, AScreenUnderAControllerGetsTheLocalPlayer) {
  auto* controller = canvas.AddComponent<GUIController>();
  // The parent is set before the component is added, and the results are read without stepping a
  // frame.
  screen.GetTransform().SetParent(&canvas.GetTransform());
  auto* gui = screen.AddComponent<GUIBehaviour>();

  EXPECT_EQ(gui->Controller(), controller);
  EXPECT_EQ(gui->Player(), hub);
}

TEST_F(GUIBehaviourTest, AScreenWithNoControllerAboveGetsNoPlayer) {
  canvas.AddComponent<GUIController>();
  // A controller does exist in the world, but not above this screen.
  auto* gui = screen.AddComponent<GUIBehaviour>();

  EXPECT_EQ(gui->Controller(), nullptr);
  EXPECT_EQ(gui->Player(), nullptr);
}

}  // namespace
}  // namespace Emberwild
