/*
 * Plays whole visits to the forest level and checks what becomes of items dropped there. A test
 * enters the level, drops items through the inventory controller, and reads back the pickups lying
 * in the world, either as live objects or as sorted plain values that can be compared. Leaving
 * loads another scene in the same world, whose preferences carry the stored drops to the next
 * entry. The damaged-data test writes those preferences itself between two visits. The inventory
 * pointer is fetched on entry, so the helpers that use it need an entry before them.
 */
#include "persistence/dropped_items.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "hearth/camera.h"
#include "hearth/game_object.h"
#include "hearth/input.h"
#include "hearth/log.h"
#include "hearth/screen.h"
#include "hearth/world.h"
#include "hub/game_controller.h"
#include "hub/player_event_handler.h"
#include "inventory/inventory_controller.h"
#include "items/item_database.h"
#include "items/item_holder.h"
#include "items/savable_item.h"
#include "persistence/level_save.h"
#include "player/player_movement.h"
#include "rewards/main_ui.h"
#include "storage/level_keys.h"
#include "storage/pref_arrays.h"
#include "storage/world_keys.h"
#include "world/item_pickup.h"

namespace {

using Emberwild::InventoryController;
using Emberwild::ItemPickup;
using Emberwild::PrefArrays;
using Emberwild::SavableItem;
namespace WorldKeys = Emberwild::WorldKeys;

// A dropped item lying in the world, as the tests compare it.
struct Lying {
  std::string name;
  int count = 0;
  // -1 stands for an item without the "Durability" property. Lyings() writes the same value, so an
  // expected {"Wood", 3} matches without naming a durability.
  float durability = -1;
  bool operator==(const Lying&) const = default;
};

// GoogleTest finds this operator by argument lookup and prints readable values when a comparison
// of Lying or of a vector of them fails.
std::ostream& operator<<(std::ostream& out, const Lying& lying) {
  return out << "{" << lying.name << " x" << lying.count << " d" << lying.durability << "}";
}

// The forest level of the game with the store a visit before left behind.
class DroppedItemsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The jewel count is static and outlives the world of a single test, so it is zeroed on both
    // sides of each one.
    Emberwild::MainUi::myJewels = 0;
    hearth::Screen::SetResolution(1280, 720, false);
  }
  void TearDown() override {
    Emberwild::MainUi::myJewels = 0;
    // Key states are set through static calls too. Clearing them keeps a key from staying down in
    // the next test.
    hearth::Input::Reset();
  }

  // Loads the level and fetches the controller again, since the pointer from an earlier visit
  // belongs to a scene that has been replaced. The default second of frames lets the level start
  // and restored drops settle before a test looks at them.
  void Enter(double seconds = 1.0) {
    ASSERT_TRUE(world->LoadSceneNow("forest2"));
    inventory = InventoryController::Instance();
    ASSERT_NE(inventory, nullptr);
    Run(seconds);
  }
  // Leaves by loading another scene into the same world, so the preferences stay. The inventory
  // pointer is not refreshed here: use Data(), Make() and BagCount() before this call or after the
  // next Enter().
  void Leave() {
    ASSERT_TRUE(world->LoadSceneNow("select"));
    Run(0.1);
  }
  void Run(double seconds) {
    // Time passes in whole frames of 1/60 second and a fraction of a frame is cut off: 1.5 seconds
    // give 90 steps, 0.05 give 3.
    for (int frame = 0; frame < static_cast<int>(seconds * 60); ++frame) world->Step(1.0 / 60);
  }
  // Returns the database's own entry by reference. The name must exist there, because the pointer
  // is dereferenced after the check, which is an EXPECT since ASSERT cannot be used in a function
  // that returns a value.
  const Emberwild::ItemData& Data(const std::string& name) const {
    const Emberwild::ItemData* data = nullptr;
    EXPECT_TRUE(inventory->Database()->FindItemByName(name, data)) << name;
    return *data;
  }
  // A negative durability leaves the new item's own value alone. From 0 upwards the item must have
  // a "Durability" property, as a hatchet does.
  std::shared_ptr<SavableItem> Make(const std::string& name, int count, float durability = -1) const {
    auto item = std::make_shared<SavableItem>(Data(name), count);
    if (durability >= 0) {
      Emberwild::ItemProperty::Value* value = item->GetPropertyValue("Durability");
      // Replaces the current wear and hands the property's own default back in unchanged.
      value->SetValue(Emberwild::ItemProperty::Type::Float,
                      Emberwild::ItemProperty::Float(durability, value->Float().Default()));
    }
    return item;
  }
  std::vector<ItemPickup*> Dropped() const {
    std::vector<ItemPickup*> found;
    // Leaves out the pickups the level itself placed, and those without an item, so callers may
    // use ItemToAdd without a check.
    for (ItemPickup* pickup : hearth::FindObjectsOfType<ItemPickup>())
      if (pickup->Dropped() && pickup->ItemToAdd) found.push_back(pickup);
    return found;
  }
  std::vector<Lying> Lyings() const {
    std::vector<Lying> lying;
    for (ItemPickup* pickup : Dropped()) {
      const Emberwild::ItemProperty::Value* durability = pickup->ItemToAdd->GetPropertyValue("Durability");
      lying.push_back({pickup->ItemToAdd->Name(), pickup->ItemToAdd->CurrentInStack(),
                       durability != nullptr ? durability->Float().Current() : -1.0f});
    }
    // The order in which the world lists its objects is not relied on: sorting by name and then
    // count gives the tests a fixed one. Durability takes no part, so two entries of equal name
    // and count but different wear have no defined order.
    std::sort(lying.begin(), lying.end(), [](const Lying& a, const Lying& b) {
      return a.name != b.name ? a.name < b.name : a.count < b.count;
    });
    return lying;
  }
  int BagCount(const std::string& name) const { return inventory->GetItemCount(name); }
  // The stored keys go by the level name "Forest", not by the scene name "forest2" that Enter()
  // loads.
  std::string Key(std::string_view suffix) const { return Emberwild::LevelKeys::Level("Forest", suffix); }

  // Declared before the world, so it is built first and destroyed last, and messages from the
  // world's whole life fall within it.
  hearth::LogCapture log;
  std::unique_ptr<hearth::World> world = std::make_unique<hearth::World>();
  InventoryController* inventory = nullptr;
};

TEST_F(DroppedItemsTest, ABagDropLiesInTheWorldAsTheVeryItemAndComesBack) {
  Enter();
  std::shared_ptr<Emberwild::ItemHolder> holder = inventory->m_InventoryCollection.back();
  const std::shared_ptr<SavableItem> hatchet = Make("Stone Hatchet", 1, 42);
  holder->SetItem(hatchet);
  ASSERT_TRUE(inventory->Try_DropItem(hatchet, nullptr));
  // The test empties the holder itself, so the count taken below does not include the hatchet that
  // now lies on the ground.
  holder->SetItem(nullptr);
  ASSERT_EQ(Dropped().size(), 1u);
  ItemPickup& pickup = *Dropped()[0];
  // The very item, wear and all, in the item's own world object.
  EXPECT_EQ(pickup.ItemToAdd, hatchet);
  EXPECT_EQ(pickup.GetGameObject().Name(), "Item Pickup(Clone)");
  const int before = BagCount("Stone Hatchet");
  pickup.Interact();
  world->Step(1.0 / 60);
  EXPECT_EQ(BagCount("Stone Hatchet"), before + 1);
  EXPECT_TRUE(Dropped().empty());
}

// A player who looks at the dropped item and presses E has it back, as any pick-up.
TEST_F(DroppedItemsTest, LookingAtADroppedItemAndPressingETakesItBack) {
  Enter();
  const int before = BagCount("Stone");
  // The stones are made from the item data and not taken out of the bag, which is why the bag
  // count must still equal the one before.
  ASSERT_EQ(inventory->DropBesidePlayer(Data("Stone"), 4), 4);
  ASSERT_EQ(BagCount("Stone"), before);
  // Gives the stones 90 frames to come to rest before their position is read as the point to look
  // at.
  Run(1.5);
  ASSERT_EQ(Dropped().size(), 1u);
  const hearth::Vector3 place = Dropped()[0]->GetTransform().Position();
  hearth::Camera* camera = Emberwild::GameController::WorldCamera();
  Emberwild::PlayerEventHandler* player = Emberwild::GameController::LocalPlayer();
  ASSERT_NE(camera, nullptr);
  ASSERT_NE(player, nullptr);
  auto* movement = player->GetComponent<Emberwild::PlayerMovement>();
  ASSERT_NE(movement, nullptr);
  // The look input is worked out afresh each frame from where the camera is now, so a later turn
  // corrects what an earlier one left over.
  for (int turn = 0; turn < 3; ++turn) {
    hearth::Vector2 look;
    movement->LookInputToward(camera->GetTransform().Position(), place, look);
    player->LookInput.Set(look);
    world->Step(1.0 / 60);
  }
  // The key is down for exactly one frame, as in a short press, and six more frames follow for the
  // pickup to take effect.
  hearth::Input::SetKey(hearth::KeyCode::E, true);
  world->Step(1.0 / 60);
  hearth::Input::SetKey(hearth::KeyCode::E, false);
  Run(0.1);
  EXPECT_EQ(BagCount("Stone"), before + 4);
  EXPECT_TRUE(Dropped().empty());
}

// Buildable items (their world object is their piece) lie in the shared bag; "Jewel" never lies
// in the world, since jewel stacks mirror the wallet.
TEST_F(DroppedItemsTest, BuildableItemsLieInTheSharedBagAndJewelsStay) {
  Enter();
  const std::shared_ptr<SavableItem> campfire = Make("Campfire", 2);
  ASSERT_TRUE(inventory->Try_DropItem(campfire, nullptr));
  ASSERT_EQ(Dropped().size(), 1u);
  EXPECT_EQ(Dropped()[0]->GetGameObject().Name(), "Item Bag(Clone)");
  EXPECT_EQ(Dropped()[0]->ItemToAdd, campfire);
  // Both ways of dropping refuse jewels, one with false and the other with 0 of 3 laid down, and
  // the campfire stays the single drop.
  EXPECT_FALSE(inventory->Try_DropItem(Make("Jewel", 3), nullptr));
  EXPECT_EQ(inventory->DropBesidePlayer(Data("Jewel"), 3), 0);
  EXPECT_EQ(Dropped().size(), 1u);
}

TEST_F(DroppedItemsTest, TheDropServiceLaysOutWholeStacksBesideThePlayer) {
  Enter();
  const int stack = Data("Wood").StackSize();
  ASSERT_GT(stack, 1);
  // With a stack size of 20 this would ask for 43 and get piles of 20, 20 and 3. The sort in
  // Lyings() puts the remainder first.
  EXPECT_EQ(inventory->DropBesidePlayer(Data("Wood"), 2 * stack + 3), 2 * stack + 3);
  EXPECT_EQ(Lyings(), (std::vector<Lying>{{"Wood", 3}, {"Wood", stack}, {"Wood", stack}}));
  hearth::GameObject* player = world->Find("/Player");
  ASSERT_NE(player, nullptr);
  for (ItemPickup* pickup : Dropped())
    EXPECT_LT(hearth::Distance(pickup->GetTransform().Position(), player->GetTransform().Position()), 3.0f);
  // Zero and negative amounts lay nothing down and report 0. The final count of four confirms it:
  // three piles of wood and the hatchet below.
  EXPECT_EQ(inventory->DropBesidePlayer(Data("Wood"), 0), 0);
  EXPECT_EQ(inventory->DropBesidePlayer(Data("Wood"), -4), 0);
  const std::shared_ptr<SavableItem> axe = Make("Stone Hatchet", 1, 7);
  EXPECT_TRUE(inventory->DropBesidePlayer(axe));
  EXPECT_EQ(Dropped().size(), 4u);
}

TEST_F(DroppedItemsTest, DroppedItemsAreKeptAcrossALeaveAndAnEntry) {
  Enter();
  ASSERT_TRUE(inventory->Try_DropItem(Make("Stone Hatchet", 1, 42), nullptr));
  ASSERT_EQ(inventory->DropBesidePlayer(Data("Stone"), 4), 4);
  ASSERT_TRUE(inventory->DropBesidePlayer(Make("Campfire", 1)));
  Run(0.5);
  std::vector<hearth::Vector3> places;
  for (ItemPickup* pickup : Dropped()) places.push_back(pickup->GetTransform().Position());
  // The drop saved them itself: no other save runs before the leave.
  Leave();
  Enter();
  // Written in the order Lyings() sorts by; "Stone" comes before "Stone Hatchet" because a shorter
  // prefix sorts first.
  const std::vector<Lying> expected{{"Campfire", 1}, {"Stone", 4}, {"Stone Hatchet", 1, 42}};
  EXPECT_EQ(Lyings(), expected);
  for (ItemPickup* pickup : Dropped()) {
    const hearth::Vector3 at = pickup->GetTransform().Position();
    // A restored item may match whichever noted place is near, since the list order can differ
    // between visits, and a distance below 1 leaves room for settling after the entry.
    const bool near = std::any_of(places.begin(), places.end(),
                                  [&](const hearth::Vector3& place) { return hearth::Distance(place, at) < 1.0f; });
    EXPECT_TRUE(near) << pickup->ItemToAdd->Name();
  }

  // Picked up, it is in the bag on the next visit and no longer on the ground.
  for (ItemPickup* pickup : Dropped())
    if (pickup->ItemToAdd->Name() == "Stone") pickup->Interact();
  world->Step(1.0 / 60);
  // Read before leaving, as the number the bag must show again after the next entry.
  const int stones = BagCount("Stone");
  Leave();
  Enter();
  EXPECT_EQ(Lyings(), (std::vector<Lying>{{"Campfire", 1}, {"Stone Hatchet", 1, 42}}));
  EXPECT_EQ(BagCount("Stone"), stones);
}

// Stored values are hostile: each damaged entry is skipped or held in bounds, the sound ones
// around it are restored, and nothing crashes.
TEST_F(DroppedItemsTest, DamagedStoredDropsAreBounded) {
  Enter();
  const int woodStack = Data("Wood").StackSize();
  Leave();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  hearth::Preferences& prefs = world->Prefs();
  // The arrays are parallel: one index describes one item. Of these eight, the first Wood and both
  // hatchets come back. The unknown name, the counts 0 and -3, the jewels and the last Wood, which
  // has no count, are dropped, leaving three.
  const std::vector<std::string> names{"Wood",  "No Such Thing", "Stone", "Stone", "Jewel", "Stone Hatchet",
                                       "Stone Hatchet", "Wood"};
  // Too few counts: the last entry has none.
  const std::vector<int> counts{2, 5, 0, -3, 9, 1, 1};
  // Indices 5 and 6 are the hatchets, one with NaN and one far above the top. The 0 stored for the
  // Wood has no effect, as that item has no durability.
  const std::vector<float> durabilities{0, 0, 0, 0, 0, nan, 1e9f};
  // Of the restored items, the Wood has a NaN place, the first hatchet an infinite one, and the
  // second, at index 6, none. Each must still end up at a finite position.
  const std::vector<hearth::Vector3> places{{nan, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {inf, 1, 1}};
  const std::vector<hearth::Quaternion> turns{{0, 0, 0, 0}, {nan, 0, 0, 1}};
  ASSERT_TRUE(PrefArrays::SetStringArray(Key(WorldKeys::DroppedItems), names, prefs));
  ASSERT_TRUE(PrefArrays::SetIntArray(Key(WorldKeys::DroppedCounts), counts, prefs));
  ASSERT_TRUE(PrefArrays::SetFloatArray(Key(WorldKeys::DroppedDurabilities), durabilities, prefs));
  ASSERT_TRUE(PrefArrays::SetVector3Array(Key(WorldKeys::DroppedPositions), places, prefs));
  ASSERT_TRUE(PrefArrays::SetQuaternionArray(Key(WorldKeys::DroppedRotations), turns, prefs));
  Enter();
  const std::vector<Lying> lying = Lyings();
  ASSERT_EQ(lying.size(), 3u) << ::testing::PrintToString(lying);
  EXPECT_EQ(lying[0], (Lying{"Stone Hatchet", 1, 100}));  // NaN wear: the item's own
  EXPECT_EQ(lying[1], (Lying{"Stone Hatchet", 1, 100}));  // held to the top
  EXPECT_EQ(lying[2], (Lying{"Wood", 2}));
  for (ItemPickup* pickup : Dropped()) {
    const hearth::Vector3 at = pickup->GetTransform().Position();
    EXPECT_TRUE(std::isfinite(at.x) && std::isfinite(at.y) && std::isfinite(at.z));
  }
  EXPECT_TRUE(log.Contains(hearth::LogLevel::Warning, "No Such Thing"));

  // A count above the stack size is held to it, and a store of more entries than a level
  // restores brings back no more than that.
  Leave();
  // Fifty entries more than the limit. The first one's count is the largest int, which must come
  // back as one full stack and, being the largest, sorts to the end of Lyings().
  const std::vector<std::string> woods(Emberwild::kMaxRestoredDroppedItems + 50, "Wood");
  ASSERT_TRUE(PrefArrays::SetStringArray(Key(WorldKeys::DroppedItems), woods, prefs));
  std::vector<int> ones(woods.size(), 1);
  ones[0] = std::numeric_limits<int>::max();
  ASSERT_TRUE(PrefArrays::SetIntArray(Key(WorldKeys::DroppedCounts), ones, prefs));
  ASSERT_TRUE(PrefArrays::SetVector3Array(Key(WorldKeys::DroppedPositions), std::vector<hearth::Vector3>{}, prefs));
  // Three frames are enough, since just the number and size of the piles are checked and not where
  // they come to rest.
  Enter(0.05);
  const std::vector<Lying> many = Lyings();
  EXPECT_EQ(static_cast<int>(many.size()), Emberwild::kMaxRestoredDroppedItems);
  EXPECT_EQ(many.back(), (Lying{"Wood", woodStack}));
}

}  // namespace
