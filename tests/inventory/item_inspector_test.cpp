// The item inspector on the forest level: a touch on a slot of the open inventory shows its
// item, and the panel's buttons drop, consume and dismantle it.
#include "inventory/item_inspector.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/message_displayer.h"
#include "hearth/audio.h"
#include "hearth/input.h"
#include "hearth/preferences.h"
#include "hearth/ui_event_system.h"
#include "hearth/ui_rect_transform.h"
#include "hearth/world.h"
#include "hub/game_controller.h"
#include "hub/player_event_handler.h"
#include "inventory/inventory_controller.h"
#include "inventory/item_container.h"
#include "inventory/slot.h"
#include "items/item_database.h"
#include "items/savable_item.h"
#include "rewards/main_ui.h"
#include "world/item_pickup.h"

namespace Emberwild {
namespace {

// Frame length for sixty frames a second, so Step(40) is about two thirds of a second of game
// time.
constexpr double kFrame = 1.0 / 60;

// The ratio is the share of durability left, from 0 for worn out to 1 for intact, and the amount
// is what the recipe asks for of one ingredient.
struct DismantleShare {
  float ratio;
  int amount;
  int expected;
};

class Dismantled : public ::testing::TestWithParam<DismantleShare> {};

// The two cases that land on a half pin the rounding mode together: 1.5 goes to 2 in either common
// mode, but 4.5 would go to 5 with halves rounded up and give 6. The largest amount pins the
// precision too, since 0.6 of it is 1288490188.2, and the expected 1288490189 is an odd number
// that a float of that size cannot hold.
TEST_P(Dismantled, GivesTheNearestEvenRoundingOfSixTenthsOfTheWearLeftPlusOne) {
  EXPECT_EQ(DismantledAmount(GetParam().ratio, GetParam().amount), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, Dismantled,
                         ::testing::Values(DismantleShare{1, 5, 4},      // 3 + 1
                                           DismantleShare{0, 5, 1},      // fully worn: 1 of each
                                           DismantleShare{0.25f, 10, 3}, // 1.5 rounds up to 2
                                           DismantleShare{0.5f, 15, 5},  // 4.5 rounds down to 4
                                           DismantleShare{1, 1, 2},      // 0.6 rounds to 1
                                           DismantleShare{0.1f, 5, 1},   // 0.3 rounds to 0
                                           DismantleShare{1, 2147483647, 1288490189}));  // the largest recipe still fits

// Past the level's start, with the bag emptied and open, and English chosen.
class InspectorLevel : public ::testing::Test {
 protected:
  // Input, audio and the jewel count are static and outlive a test, so they are reset before the
  // level loads. The language is set before loading as well, because the tests compare English
  // texts. If the player, the inventory or the inspector is not found, setup stops early, which is
  // why each test first asserts that the inspector exists.
  InspectorLevel() {
    hearth::Input::Reset();
    hearth::Audio::Reset();
    MainUi::myJewels = 0;
    EXPECT_TRUE(world.Prefs().SetString("Language", "English"));
    EXPECT_TRUE(world.LoadSceneNow("forest2"));
    Step(40);
    player = GameController::LocalPlayer();
    inventory = InventoryController::Instance();
    inspector = hearth::FindObjectOfType<ItemInspector>(true);
    if (player == nullptr || inventory == nullptr || inspector == nullptr) return;
    // Requests to change the held item are granted at once and set EquippedItem within the call,
    // so a test can check the hand right after a press without stepping frames.
    player->ChangeEquippedItem.SetTryer(
        Callback<bool(std::shared_ptr<SavableItem>, bool)>([this](std::shared_ptr<SavableItem> item, bool) {
          player->EquippedItem.Set(item);
          return true;
        }));
    // With no items left over from the level, an index names a known empty place and CountOf
    // counts just what the test brings in.
    for (const auto& holder : inventory->m_InventoryCollection) holder->SetItem(nullptr);
    EXPECT_TRUE(inventory->SetState.Try(ET::InventoryState::Normal));
    Step(20);
  }
  // Resets the static state again, so that a later test in the same process does not inherit this
  // one's input, sounds or jewels.
  ~InspectorLevel() override {
    hearth::Input::Reset();
    hearth::Audio::Reset();
    MainUi::myJewels = 0;
  }

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) world.Step(kFrame);
  }
  ItemHolder& Bag(int index) { return *inventory->m_InventoryCollection[static_cast<std::size_t>(index)]; }
  // Puts a new stack straight into a bag holder, replacing what was there. A negative durability
  // leaves the item's own value; zero is a real value and means fully worn. Give a durability only
  // for items that have that property.
  std::shared_ptr<SavableItem> Put(int index, const std::string& name, int count, float durability = -1) {
    const ItemData* data = nullptr;
    EXPECT_TRUE(inventory->Database()->FindItemByName(name, data)) << name;
    auto item = std::make_shared<SavableItem>(*data, count);
    if (durability >= 0) {
      ItemProperty::Value* value = item->GetPropertyValue("Durability");
      // The default is carried over because the wear left is measured against it: a Revolver set
      // to 50 shows a quarter full bar, so its default is 200.
      value->SetValue(ItemProperty::Type::Float, ItemProperty::Float(durability, value->Float().Default()));
    }
    Bag(index).SetItem(item);
    return item;
  }
  // Slots and holders are counted alike: the tests put an item with Bag's index and touch it with
  // the same index here.
  Slot& BagSlot(int index) { return *FindBag()->Slots()[static_cast<std::size_t>(index)]; }
  ItemContainer* FindBag() {
    for (ItemContainer* container : hearth::FindObjectsOfType<ItemContainer>(true))
      if (container->Name() == "Inventory") return container;
    return nullptr;
  }
  // A touch (or a click) on a widget's centre, as the window feeds it.
  void Tap(hearth::GameObject& object) {
    // The pointer moves there first, so the widget is under it when the button goes down, and the
    // release at the same point makes it a click instead of a drag.
    const hearth::Vector2 at = object.GetComponent<hearth::RectTransform>()->ScreenCenter();
    hearth::EventSystem* events = hearth::EventSystem::Current();
    events->PointerMove(at);
    events->PointerDown(at, hearth::PointerButton::Left);
    events->PointerUp(at, hearth::PointerButton::Left);
  }
  void TapBag(int index) { Tap(BagSlot(index).GetGameObject()); }
  // A hidden button fails here, before a tap at its place could reach something else. The asserts
  // leave just this helper, so the test itself goes on after a failure.
  void Press(const hearth::Ref<hearth::Button>& button) {
    ASSERT_TRUE(button);
    ASSERT_TRUE(button->GetGameObject().ActiveInHierarchy());
    Tap(button->GetGameObject());
  }
  int CountOf(const std::string& name) { return inventory->GetItemCount(name); }

  hearth::World world;
  // These three point into the loaded level and are not owned here. They stay null if the level
  // did not provide them.
  PlayerEventHandler* player = nullptr;
  InventoryController* inventory = nullptr;
  ItemInspector* inspector = nullptr;
};

TEST_F(InspectorLevel, ATouchedToolShowsItsTextsBarMagazineAndButtons) {
  ASSERT_NE(inspector, nullptr);
  Put(0, "Revolver", 1, 50);
  TapBag(0);
  EXPECT_EQ(inspector->InspectedSlot.Get(), &BagSlot(0));
  EXPECT_TRUE(inspector->m_Window->IsOpen());
  EXPECT_EQ(inspector->m_ItemName->m_Text, "Revolver");
  EXPECT_EQ(inspector->m_MainDescription->m_Text, "A six-shot revolver.");
  // The secondary text gives durability as the plain value, 50, while the bar below gets the
  // ratio, 50 / 200 = 0.25.
  EXPECT_EQ(inspector->m_SecondaryDescription->m_Text, "Magazine: 6 / 6, durability: 50");
  EXPECT_EQ(inspector->m_Magazine->m_Text, "Magazine: 6 / 6");
  EXPECT_EQ(inspector->m_Icon->m_Sprite.texture, "Icons/revolver");
  EXPECT_TRUE(inspector->m_DurabilityBar.Active());
  EXPECT_FLOAT_EQ(inspector->m_DurabilityBar.m_Durability, 0.25f);
  EXPECT_TRUE(inspector->m_DropButton->GetGameObject().ActiveInHierarchy());
  EXPECT_FALSE(inspector->m_ConsumeButton->GetGameObject().ActiveInHierarchy());
  EXPECT_TRUE(inspector->m_DismantleButton->GetGameObject().ActiveInHierarchy());
}

TEST_F(InspectorLevel, AFoodShowsTheConsumeButtonAndNoBarNorMagazine) {
  ASSERT_NE(inspector, nullptr);
  Put(3, "Water Bottle", 2);
  TapBag(3);
  EXPECT_EQ(inspector->m_ItemName->m_Text, "Water Bottle");
  EXPECT_FALSE(inspector->m_DurabilityBar.Active());
  EXPECT_EQ(inspector->m_Magazine->m_Text, "");
  EXPECT_TRUE(inspector->m_ConsumeButton->GetGameObject().ActiveInHierarchy());
  EXPECT_FALSE(inspector->m_DismantleButton->GetGameObject().ActiveInHierarchy());
}

TEST_F(InspectorLevel, NothingIsShownForAnEmptySlotOrWithTheInventoryClosed) {
  ASSERT_NE(inspector, nullptr);
  TapBag(5);
  EXPECT_EQ(inspector->InspectedSlot.Get(), nullptr);
  EXPECT_FALSE(inspector->m_Window->IsOpen());
  Put(0, "Wood", 4);
  // Some time passes between opening and closing the inventory. The request to close can be
  // refused, and the assert keeps the touch below from being tried on an open inventory.
  Step(40);
  ASSERT_TRUE(inventory->SetState.Try(ET::InventoryState::Closed));
  TapBag(0);
  EXPECT_EQ(inspector->InspectedSlot.Get(), nullptr);
}

TEST_F(InspectorLevel, TheConsumeButtonDrinksOneAndTheLastOneClosesThePanel) {
  ASSERT_NE(inspector, nullptr);
  player->Thirst.Set(30);
  Put(1, "Water Bottle", 2);
  TapBag(1);
  Press(inspector->m_ConsumeButton);
  // The range stands for exactly one drink: from 30 a bottle must add at least 10 and less than
  // 20. Two bottles would add 20 or more and break the upper bound.
  EXPECT_GE(player->Thirst.Get(), 40.0f);
  EXPECT_LT(player->Thirst.Get(), 50.0f);
  EXPECT_EQ(Bag(1).CurrentItem()->CurrentInStack(), 1);
  EXPECT_GT(inspector->m_LastConsumeTime, 0.0f);
  EXPECT_TRUE(inspector->m_Window->IsOpen());
  // The second drink calls the handler directly, with no frame stepped since the first. It takes
  // the last bottle, so the slot empties and the panel has nothing left to show.
  inspector->ConsumeClicked();
  EXPECT_FALSE(Bag(1).HasItem());
  EXPECT_FALSE(inspector->m_Window->IsOpen());
  EXPECT_EQ(inspector->InspectedSlot.Get(), nullptr);
  ASSERT_EQ(hearth::Audio::Played().size(), 2u);
  EXPECT_EQ(hearth::Audio::Played()[0].clip, "Audio/Items/Drink");
}

// The durability is the plain value, not a ratio. The label becomes part of the test's name, so it
// may hold only letters, digits and underscores.
struct DismantleCase {
  const char* label;
  const char* item;
  float durability;
  std::vector<std::pair<std::string, int>> given;
};

// The level fixture is already a test class, so the parameter comes through WithParamInterface;
// TestWithParam would bring in a second test base.
class InspectorDismantle : public InspectorLevel, public ::testing::WithParamInterface<DismantleCase> {};

TEST_P(InspectorDismantle, GivesBackPartOfTheRecipeByTheWearLeft) {
  ASSERT_NE(inspector, nullptr);
  const DismantleCase& c = GetParam();
  Put(2, c.item, 1, c.durability);
  TapBag(2);
  Press(inspector->m_DismantleButton);
  EXPECT_EQ(CountOf(c.item), 0);
  // Each count is the rounded share plus one. At zero durability the share vanishes and one of
  // each remains; the Revolver at 100 of 200 gives back 0.3 of each amount, rounded, plus one.
  for (const auto& [name, count] : c.given) EXPECT_EQ(CountOf(name), count) << name;
  EXPECT_FALSE(inspector->m_Window->IsOpen());
  // Just the newest message and the newest sound are compared, so whatever the returned
  // ingredients may announce before them does not matter.
  const std::vector<MessageLine> lines = MessageDisplayer::Instance()->Lines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back().text, "<color=yellow>" + std::string(c.item) + "</color> has been dismantled");
  ASSERT_FALSE(hearth::Audio::Played().empty());
  EXPECT_EQ(hearth::Audio::Played().back().clip, "Audio/Items/Dismantle");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InspectorDismantle,
    ::testing::Values(DismantleCase{"intact", "Fur Trousers", 150, {{"Fur", 4}, {"Leather", 2}}},
                      DismantleCase{"fullyWorn", "Fur Trousers", 0, {{"Fur", 1}, {"Leather", 1}}},
                      // Jewels are the wallet's: none come back as items.
                      DismantleCase{"halfWornGun", "Revolver", 100,
                                    {{"Iron Ingot", 3}, {"Wood Plank", 1}, {"Gunpowder", 2}, {"Jewel", 0}}}),
    [](const ::testing::TestParamInfo<DismantleCase>& param) { return std::string(param.param.label); });

TEST_F(InspectorLevel, TheDropButtonPutsTheHeldItemAwayAndIntoTheWorld) {
  ASSERT_NE(inspector, nullptr);
  const std::shared_ptr<SavableItem> knife = Put(0, "Bone Knife", 1, 30);
  // The bag and the hand share one object here, so dropping it from the bag must also clear the
  // hand.
  player->EquippedItem.Set(knife);
  TapBag(0);
  Press(inspector->m_DropButton);
  EXPECT_FALSE(Bag(0).HasItem());
  EXPECT_EQ(player->EquippedItem.Get(), nullptr) << "out of the hand first";
  EXPECT_FALSE(inspector->m_Window->IsOpen());
  bool lying = false;
  // Comparing pointers tells this knife from any other pickup in the level, even one of the same
  // kind.
  for (ItemPickup* pickup : hearth::FindObjectsOfType<ItemPickup>(true)) lying = lying || pickup->ItemToAdd == knife;
  EXPECT_TRUE(lying) << "the very item, its wear and all, lies in the world";
  EXPECT_EQ(hearth::EventSystem::Current()->CurrentSelectedGameObject(), nullptr);
}

}  // namespace
}  // namespace Emberwild
