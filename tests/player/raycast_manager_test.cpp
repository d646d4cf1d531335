/*
 * Checks how the ray from the player's camera picks a target and what interacting with it does.
 * Each frame the manager casts from the camera's near plane, stores a record of the hit in the
 * hub, or null for none, and sets the flag for closeness. It also answers the hub's InteractOnce
 * and passes the interaction on to the target. The fixture builds a player with a camera and
 * places boxes at known distances along the ray; probes on them write the calls they get into one
 * shared journal, so tests can compare the order of calls across objects.
 */
#include "player/raycast_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/interactable_object.h"
#include "hearth/camera.h"
#include "hearth/collider.h"
#include "hearth/field_codec.h"
#include "hearth/world.h"
#include "hub/player_event_handler.h"
#include "hub/raycast_data.h"
#include "hearth/resources.h"
#include "hearth/rigidbody.h"
#include "items/item_data.h"
#include "items/savable_item.h"
#include "player/interaction_prompt.h"
#include "world/item_pickup.h"

namespace Emberwild {

/// An interactable that writes each call it gets as "name.call".
class RayProbe : public InteractableObject {
  HEARTH_TYPE(RayProbe, InteractableObject)
 public:
  // While this is null no call is written down, though lastPlayer is still updated.
  std::vector<std::string>* journal = nullptr;
  PlayerEventHandler* lastPlayer = nullptr;

  void OnRaycastStart(PlayerEventHandler& player) override { Note("start", player); }
  void OnRaycastUpdate(PlayerEventHandler& player) override { Note("update", player); }
  void OnRaycastEnd(PlayerEventHandler& player) override { Note("end", player); }
  void OnInteract(PlayerEventHandler& player) override { Note("interact", player); }

 private:
  void Note(const char* call, PlayerEventHandler& player) {
    lastPlayer = &player;
    if (journal != nullptr) journal->push_back(GetGameObject().Name() + "." + call);
  }
};

HEARTH_REGISTER(RayProbe) {}

namespace {

constexpr double kFrame = 1.0 / 60;

// The player at the origin, its camera 1.6 up looking along +Z; boxes are placed by the
// distance of their front face from where the ray starts, the camera's near plane.
class RaycastTest : public ::testing::Test {
 protected:
  RaycastTest() {
    hearth::GameObject& player = world.CreateGameObject("Player");
    // The capsule below reaches from 0 to 1.8 and the eye sits at 1.6, so the body is around the
    // ray's start; the layer keeps the ray from ending on it.
    player.SetLayer(RaycastManager::kPlayerLayer);
    hub = player.AddComponent<PlayerEventHandler>();
    auto* body = player.AddComponent<hearth::CapsuleCollider>();
    body->SetCenter({0, 0.9f, 0});
    body->SetHeight(1.8f);
    hearth::GameObject& eye = world.CreateGameObject("World Camera");
    eye.GetTransform().SetParent(&player.GetTransform(), false);
    eye.GetTransform().SetLocalPosition({0, 1.6f, 0});
    camera = eye.AddComponent<hearth::Camera>();
    manager = player.AddComponent<RaycastManager>();
    manager->m_WorldCamera = camera;
  }

  // A 1×1×0.2 box straight ahead whose front face lies `distance` along the ray.
  hearth::GameObject& Ahead(const std::string& name, float distance, float side = 0) {
    hearth::GameObject& object = world.CreateGameObject(name);
    // The box is 0.2 deep, so its centre lies 0.1 behind the front face: a distance of 0.5 puts
    // the centre 0.6 past the near plane. The height is that of the eye.
    object.GetTransform().SetPosition({side, 1.6f, camera->nearClipPlane + distance + 0.1f});
    object.AddComponent<hearth::BoxCollider>()->SetSize({1, 1, 0.2f});
    return object;
  }
  RayProbe& Probe(const std::string& name, float distance, float side = 0) {
    auto* probe = Ahead(name, distance, side).AddComponent<RayProbe>();
    probe->journal = &journal;
    return *probe;
  }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) world.Step(kFrame);
  }
  // Only the camera turns; the player's body and the boxes stay where they are.
  void Turn(float yaw) { camera->GetTransform().SetEulerAngles({0, yaw, 0}); }
  // Null means there is no target, either because the ray met nothing or because falling asleep
  // cleared it.
  std::shared_ptr<RaycastData> Target() const { return hub->RaycastData.Get(); }

  hearth::World world;
  PlayerEventHandler* hub = nullptr;
  hearth::Camera* camera = nullptr;
  RaycastManager* manager = nullptr;
  std::vector<std::string> journal;
};

// A box at 1.6 is out of reach, while the closeness test still gets a hit at 1.4, so the reach
// ends between the two. With no target an interaction is still accepted and its listeners hear it
// once.
TEST_F(RaycastTest, NothingWithinReachLeavesNoRecordAndInteractingStillSucceeds) {
  Probe("Far", 1.6f);
  int heard = 0;
  hub->InteractOnce.AddListener([&heard] { ++heard; });
  Step(2);
  EXPECT_EQ(Target(), nullptr);
  EXPECT_FALSE(hub->IsCloseToAnObject.Get());
  EXPECT_TRUE(hub->InteractOnce.Try());
  EXPECT_EQ(heard, 1);
  EXPECT_TRUE(journal.empty());
}

// A record is made for a plain wall too, with a null interactable. Code that reads the record must
// therefore check for an interactable as well as for a record.
TEST_F(RaycastTest, AWallCloserThanTheThresholdIsHeldAsNotInteractableAndClose) {
  hearth::GameObject& wall = Ahead("Wall", 0.8f);
  Step();
  ASSERT_NE(Target(), nullptr);
  EXPECT_TRUE(static_cast<bool>(Target()));
  EXPECT_EQ(Target()->GameObject(), &wall);
  EXPECT_FALSE(Target()->ObjectIsInteractable());
  EXPECT_EQ(Target()->InteractableObject(), nullptr);
  EXPECT_NEAR(Target()->HitInfo().distance, 0.8f, 1e-3);
  EXPECT_TRUE(hub->IsCloseToAnObject.Get());
  EXPECT_TRUE(hub->InteractOnce.Try());
}

// All four distances give a record; only the flag changes, between 0.99 and 1.01.
TEST_F(RaycastTest, ClosenessFollowsTheThreshold) {
  struct Case {
    float distance;
    bool close;
  };
  const Case cases[] = {{0.2f, true}, {0.99f, true}, {1.01f, false}, {1.4f, false}};
  for (const Case& c : cases) {
    hearth::GameObject& wall = Ahead("Wall", c.distance);
    Step();
    ASSERT_NE(Target(), nullptr) << c.distance;
    EXPECT_EQ(hub->IsCloseToAnObject.Get(), c.close) << c.distance;
    // The rows go from near to far, so a wall left standing would hide the next one. It has to be
    // gone before the next frame casts its ray.
    hearth::DestroyImmediate(&wall);
  }
}

// A disabled pickup still blocks the ray but is passed over as an interactable. The lookup is made
// anew each frame, so enabling it shows up after one step.
TEST_F(RaycastTest, ADisabledPickupMakesTheHitNotInteractable) {
  hearth::GameObject& bottle = Ahead("Bottle", 0.5f);
  auto* pickup = bottle.AddComponent<ItemPickup>();
  pickup->SetEnabled(false);
  Step();
  ASSERT_NE(Target(), nullptr);
  EXPECT_EQ(Target()->GameObject(), &bottle);
  EXPECT_FALSE(Target()->ObjectIsInteractable());
  pickup->SetEnabled(true);
  Step();
  EXPECT_TRUE(Target()->ObjectIsInteractable());
  EXPECT_EQ(Target()->InteractableObject(), pickup);
}

TEST_F(RaycastTest, InteractingUsesTheTargetWithThePlayersHub) {
  RayProbe& chest = Probe("Chest", 0.5f);
  Step();
  // The frame above already wrote a ray call for the chest; clearing leaves just what the
  // interaction adds.
  journal.clear();
  EXPECT_TRUE(hub->InteractOnce.Try());
  EXPECT_EQ(journal, std::vector<std::string>({"Chest.interact"}));
  EXPECT_EQ(chest.lastPlayer, hub);
}

// The start of sleep itself clears the target, with no frame in between, so an interaction in that
// gap reaches no object. Sleep is still active in the next frame, and the ray finds the chest all
// the same.
TEST_F(RaycastTest, FallingAsleepClearsTheTargetAtOnceAndTheNextFrameSetsItAgain) {
  Probe("Chest", 0.5f);
  hub->Sleep.AddStartTryer([] { return true; });
  Step();
  ASSERT_NE(Target(), nullptr);
  hub->Sleep.ForceStart();
  EXPECT_EQ(Target(), nullptr);
  journal.clear();
  EXPECT_TRUE(hub->InteractOnce.Try());
  EXPECT_TRUE(journal.empty());
  Step();
  ASSERT_NE(Target(), nullptr);
  EXPECT_TRUE(Target()->ObjectIsInteractable());
}

TEST_F(RaycastTest, ATriggerInFrontOfAChestDoesNotBlockTheRay) {
  hearth::GameObject& chest = Probe("Chest", 1.0f).GetGameObject();
  // The zone is nearer than the chest, 0.3 against 1.0, so it would be the target if triggers
  // counted as hits.
  hearth::GameObject& zone = Ahead("Zone", 0.3f);
  zone.GetComponent<hearth::BoxCollider>()->SetIsTrigger(true);
  Step();
  ASSERT_NE(Target(), nullptr);
  EXPECT_EQ(Target()->GameObject(), &chest);
}

TEST_F(RaycastTest, ThePlayersOwnLayerIsNeverHit) {
  hearth::GameObject& self = Ahead("Own Shield", 0.5f);
  self.SetLayer(RaycastManager::kPlayerLayer);
  Step();
  EXPECT_EQ(Target(), nullptr);
}

// Going from no target to A gives an update, as does staying on A. Going straight from A to B
// gives B a start and A no call, and going from B to nothing gives B an end. The second frame
// facing nothing adds no further end.
TEST_F(RaycastTest, MovingFromOneObjectToAnotherStartsTheNewOneAndTellsTheOldNothing) {
  Probe("A", 0.5f);
  // B lies to the right, where a quarter turn looks.
  RayProbe& b = Probe("B", 0.5f);
  // This is the layout of Ahead along +X: the centre is 0.5 + 0.1 past the near plane, and the
  // quarter turn makes the box's thin side run along the ray.
  b.GetTransform().SetPosition({camera->nearClipPlane + 0.6f, 1.6f, 0});
  b.GetTransform().SetEulerAngles({0, 90, 0});
  Step(2);
  Turn(90);
  Step();
  Turn(180);
  Step(2);
  EXPECT_EQ(journal, std::vector<std::string>({"A.update", "A.update", "B.start", "B.end"}));
}

// Three frames on the same chest give three changes, since the record is replaced and not reused.
// Looking away gives one more, to null; null following null is no change, so the total is 4.
TEST_F(RaycastTest, EveryFrameWithAHitSetsANewRecord) {
  Probe("Chest", 0.5f);
  int changes = 0;
  hub->RaycastData.AddChangeListener([&changes] { ++changes; });
  Step(3);
  EXPECT_EQ(changes, 3);
  Turn(180);
  Step(3);
  EXPECT_EQ(changes, 4);
}

// The refusal holds until the manager's first frame, in which its own tryer takes the place of the
// one set here. A tryer set before that frame does not survive it.
TEST_F(RaycastTest, TheTryerItInstallsReplacesAnotherAndAlwaysSucceeds) {
  hub->InteractOnce.SetTryer([] { return false; });
  EXPECT_FALSE(hub->InteractOnce.Try());
  Step();
  EXPECT_TRUE(hub->InteractOnce.Try());
}

TEST_F(RaycastTest, ADroppedItemIsFoundAndNamedByTheRay) {
  const hearth::ObjectTemplate* dropped = world.GetResources().LoadTemplate("Pickups/Item");
  ASSERT_NE(dropped, nullptr);
  hearth::GameObject* copy = hearth::Instantiate(*dropped, {0, 1.6f, camera->nearClipPlane + 0.8f}, hearth::Quaternion::Identity());
  ASSERT_NE(copy, nullptr);
  auto* pickup = copy->GetComponent<ItemPickup>();
  ASSERT_NE(pickup, nullptr);
  // A kinematic body is not pulled down by gravity, so the item stays at eye height on the ray.
  copy->GetComponent<hearth::Rigidbody>()->SetIsKinematic(true);
  ItemData arrow;
  arrow.m_Name = "Arrow";
  arrow.m_DisplayName = "箭";
  arrow.m_StackSize = 20;
  pickup->ReceiveDroppedItem(std::make_shared<SavableItem>(arrow, 3));
  Step();
  ASSERT_NE(Target(), nullptr);
  EXPECT_EQ(Target()->GameObject(), copy);
  EXPECT_EQ(Target()->InteractableObject(), pickup);
  // The prompt takes the display name, not m_Name, and adds the count of the stack.
  EXPECT_EQ(PromptText(FindPromptSubject(*copy)), "箭 x 3");
}

}  // namespace
}  // namespace Emberwild
