/*
 * Checks how a component finds the event hub it belongs to: it looks on its own object first, then
 * up through the ancestors. The result is kept until that hub is destroyed. Entity and Player
 * search separately, since a plain entity hub satisfies the first but not the second.
 */
#include "player/entity_behaviour.h"

#include <gtest/gtest.h>

#include "hearth/world.h"
#include "hub/player_event_handler.h"
#include "player/player_behaviour.h"

namespace Emberwild {
namespace {

class EntityBehaviourTest : public ::testing::Test {
 protected:
  hearth::GameObject& Child(hearth::GameObject& parent, const char* name) {
    hearth::GameObject& child = world.CreateGameObject(name);
    child.GetTransform().SetParent(&parent.GetTransform());
    return child;
  }

  hearth::World world;
  hearth::GameObject& player = world.CreateGameObject("Player");
  // Two levels below the player, so a search that stopped at the direct parent would fail.
  hearth::GameObject& hands = Child(Child(player, "Camera"), "Hands");
};

TEST_F(EntityBehaviourTest, AHubOnAnAncestorIsFoundAndKeptUntilItIsDestroyed) {
  auto* parentHub = player.AddComponent<PlayerEventHandler>();
  auto* user = hands.AddComponent<PlayerBehaviour>();
  ASSERT_EQ(user->Player(), parentHub);
  ASSERT_EQ(user->Entity(), parentHub);

  auto* ownHub = hands.AddComponent<PlayerEventHandler>();
  EXPECT_EQ(user->Player(), parentHub) << "the hub found first is kept";
  EXPECT_EQ(user->Entity(), parentHub);

  // Takes effect at once, so the next call already meets a dead hub and must search again; the hub
  // on the hands is then the nearest.
  world.DestroyImmediate(parentHub);
  EXPECT_EQ(user->Player(), ownHub) << "a destroyed hub is searched for again";
  EXPECT_EQ(user->Entity(), ownHub);
}

TEST_F(EntityBehaviourTest, TheHubOnTheSameObjectComesBeforeOneAbove) {
  player.AddComponent<PlayerEventHandler>();
  auto* ownHub = hands.AddComponent<EntityEventHandler>();
  auto* user = hands.AddComponent<PlayerBehaviour>();

  // The same component gets two different hubs: Entity stops at the hands, while Player passes
  // over that hub and goes on up to the player.
  EXPECT_EQ(user->Entity(), ownHub);
  EXPECT_EQ(user->Player(), player.GetComponent<PlayerEventHandler>()) << "a creature's hub is no player hub";
}

TEST_F(EntityBehaviourTest, WithoutAHubAboveBothAreNull) {
  auto* user = hands.AddComponent<PlayerBehaviour>();

  EXPECT_EQ(user->Entity(), nullptr);
  EXPECT_EQ(user->Player(), nullptr);
}

}  // namespace
}  // namespace Emberwild
