/*
 * Checks the class-wide lookups that hand out the local player, its camera, the audio helper and
 * the item database. The tests build small worlds, ask through static calls, then destroy or
 * replace what was found and ask again, so a stale stored pointer would show up. Content on disk
 * is needed only where an item database asset is loaded. The last test follows the same player
 * lookup through the GUI controller.
 */
#include "hub/game_controller.h"

#include <gtest/gtest.h>

#include "framework/audio_utils.h"
#include "hearth/camera.h"
#include "hearth/temp_content.h"
#include "hearth/world.h"
#include "hub/player_event_handler.h"
#include "inventory/gui_controller.h"
#include "items/item_database.h"

namespace Emberwild {
namespace {

hearth::GameObject& Child(hearth::World& world, hearth::GameObject& parent, const char* name) {
  hearth::GameObject& child = world.CreateGameObject(name);
  child.GetTransform().SetParent(&parent.GetTransform());
  return child;
}

TEST(GameController, LocalPlayerIsSearchedAgainOnceTheStoredOneIsGone) {
  hearth::World world;
  auto* first = world.CreateGameObject("Player").AddComponent<PlayerEventHandler>();
  auto* second = world.CreateGameObject("Player 2").AddComponent<PlayerEventHandler>();
  ASSERT_EQ(GameController::LocalPlayer(), first);

  // Destroys the object at once, without waiting for a step, so the very next lookup already has
  // to notice that its stored player is gone.
  world.DestroyImmediate(&first->GetGameObject());

  EXPECT_EQ(GameController::LocalPlayer(), second);
}

TEST(GameController, AFreshWorldStartsWithNothingClassWide) {
  hearth_test::TempContent content;
  content.Write("assets/Items.json", R"({ "type": "ItemDatabase" })");
  {
    hearth::World world{hearth::WorldOptions{.contentRoot = content.Root()}};
    hearth::GameObject& controller = world.CreateGameObject("GameController");
    Child(world, controller, "Audio").AddComponent<AudioUtils>();
    controller.SetActive(false);
    controller.AddComponent<GameController>()->m_ItemDatabase =
        static_cast<ItemDatabase*>(world.GetResources().LoadAsset("Items"));
    controller.SetActive(true);
    hearth::GameObject& player = world.CreateGameObject("Player");
    player.AddComponent<PlayerEventHandler>();
    Child(world, player, "World Camera").AddComponent<hearth::Camera>();
    // These four checks prove that each lookup had an answer in the first world. Without them the
    // nulls expected below could also mean that nothing was ever found.
    ASSERT_NE(GameController::LocalPlayer(), nullptr);
    ASSERT_NE(GameController::Audio(), nullptr);
    ASSERT_NE(GameController::WorldCamera(), nullptr);
    ASSERT_NE(GameController::ItemDatabase(), nullptr);
  }
  // Built only after the block above has closed and its world is gone, so any answer other than
  // null would be left over from that world.
  hearth::World world;
  EXPECT_EQ(GameController::LocalPlayer(), nullptr);
  EXPECT_EQ(GameController::Audio(), nullptr);
  EXPECT_EQ(GameController::WorldCamera(), nullptr);
  EXPECT_EQ(GameController::ItemDatabase(), nullptr);
}

TEST(GameController, WorldCameraIsTheCameraOnThePlayersDescendantNamedWorldCamera) {
  hearth::World world;
  world.CreateGameObject("World Camera").AddComponent<hearth::Camera>();  // not the player's
  hearth::GameObject& player = world.CreateGameObject("Player");
  player.AddComponent<PlayerEventHandler>();
  hearth::GameObject& rig = Child(world, player, "Rig");
  // The camera at the root has the right name but does not belong to the player. This miss must
  // not be remembered either, as the next lookup has to find the camera added under the rig.
  EXPECT_EQ(GameController::WorldCamera(), nullptr);

  auto* camera = Child(world, rig, "World Camera").AddComponent<hearth::Camera>();
  EXPECT_EQ(GameController::WorldCamera(), camera);

  world.DestroyImmediate(&player);
  auto* next = Child(world, world.CreateGameObject("Player 2"), "World Camera").AddComponent<hearth::Camera>();
  // Child returns only the camera's object, so Player 2 is reached through the parent link. The
  // hub is added last, when the camera is already in place beneath it.
  next->GetGameObject().GetTransform().Parent()->GetGameObject().AddComponent<PlayerEventHandler>();
  EXPECT_EQ(GameController::WorldCamera(), next);
}

TEST(GameController, AudioAndTheItemDatabaseComeFromTheController) {
  hearth_test::TempContent content;
  content.Write("assets/Items.json", R"({ "type": "ItemDatabase" })");
  hearth::World world{hearth::WorldOptions{.contentRoot = content.Root()}};
  auto* database = static_cast<ItemDatabase*>(world.GetResources().LoadAsset("Items"));
  ASSERT_NE(database, nullptr);
  // A decoy created before the controller: a search of the whole world could return this one
  // instead of the helper two levels below the controller.
  world.CreateGameObject("Elsewhere").AddComponent<AudioUtils>();
  hearth::GameObject& controller = world.CreateGameObject("GameController");
  auto* audio = Child(world, Child(world, controller, "Sound"), "Utils").AddComponent<AudioUtils>();
  // Editor-set values are in place before the component wakes.
  controller.SetActive(false);
  controller.AddComponent<GameController>()->m_ItemDatabase = database;
  controller.SetActive(true);

  EXPECT_EQ(GameController::Audio(), audio);
  EXPECT_EQ(GameController::ItemDatabase(), database);
}

TEST(GUIController, TakesThePlayerFromTheGameController) {
  hearth::World world;
  auto* hub = world.CreateGameObject("Player").AddComponent<PlayerEventHandler>();
  auto* controller = world.CreateGameObject("GUI").AddComponent<GUIController>();

  EXPECT_EQ(controller->Player(), hub);
  EXPECT_EQ(GUIController::Instance(), controller);
}

}  // namespace
}  // namespace Emberwild
