// The hotbar on the forest level, driven as the window drives it: typed text, the mouse wheel
// and taps through the event system.
#include "inventory/hotbar.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "hearth/input.h"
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

namespace Emberwild {
namespace {

using hearth::Input;

constexpr double kFrame = 1.0 / 60;

// Past the level's restore and the hotbar's first selection; every request to hold an item is
// answered by setting the hub's held item, as the first-person manager does.
class HotbarLevel : public ::testing::Test {
 protected:
  // ASSERT macros cannot be used in a constructor, so a failed set-up returns early with the
  // pointers as they are. That is why the tests begin by asserting that `hotbar` is not null.
  HotbarLevel() {
    Input::Reset();
    EXPECT_TRUE(world.LoadSceneNow("forest2"));
    Step(30);
    player = GameController::LocalPlayer();
    hotbar = hearth::FindObjectOfType<Hotbar>(true);
    inventory = InventoryController::Instance();
    if (player == nullptr || hotbar == nullptr || inventory == nullptr) return;
    // Each request is recorded before it is carried out, and accepted at once, so tests can check
    // both the order of requests and the item that ends up in hand.
    player->ChangeEquippedItem.SetTryer(
        Callback<bool(std::shared_ptr<SavableItem>, bool)>([this](std::shared_ptr<SavableItem> item, bool instant) {
          requests.push_back({item, instant});
          player->EquippedItem.Set(item);
          return true;
        }));
    // The saved contents are removed so each test starts with empty places. Emptying the selected
    // one can itself cause a request, hence the clearing afterwards.
    for (const auto& holder : inventory->m_HotbarCollection) holder->SetItem(nullptr);
    requests.clear();
  }
  ~HotbarLevel() override { Input::Reset(); }

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) world.Step(kFrame);
  }
  ItemHolder& Holder(int index) { return *inventory->m_HotbarCollection[static_cast<std::size_t>(index)]; }
  // Returns the very object placed in the holder, so tests can compare by pointer and tell this
  // item from another of the same name.
  std::shared_ptr<SavableItem> Put(int index, const std::string& name, int count) {
    const ItemData* data = nullptr;
    EXPECT_TRUE(inventory->Database()->FindItemByName(name, data)) << name;
    auto item = std::make_shared<SavableItem>(*data, count);
    Holder(index).SetItem(item);
    return item;
  }
  // Slots and holders are paired by index: SlotAt(i) is taken to display Holder(i).
  Slot& SlotAt(int index) {
    return *hotbar->GetGameObject().GetComponent<ItemContainer>()->Slots()[static_cast<std::size_t>(index)];
  }
  hearth::Vector2 Centre(int index) {
    return SlotAt(index).GetGameObject().GetComponent<hearth::RectTransform>()->ScreenCenter();
  }
  // A finger or the mouse pressing and releasing on the slot, as the window feeds them.
  void Tap(int index) {
    hearth::EventSystem* events = hearth::EventSystem::Current();
    ASSERT_NE(events, nullptr);
    // No frame is stepped in a tap, so whatever a test checks right after it was done by the
    // pointer events themselves.
    events->PointerMove(Centre(index));
    events->PointerDown(Centre(index), hearth::PointerButton::Left);
    events->PointerUp(Centre(index), hearth::PointerButton::Left);
  }
  void Type(const std::string& text) {
    Input::AddText(text);
    Step(2);
  }
  // Wheel steps, as the window counts them; the mapping turns each into 0.1 of scroll.
  void Wheel(float steps) {
    Input::Scroll(steps);
    Step(3);
  }
  int Count(int index) { return Holder(index).HasItem() ? Holder(index).CurrentItem()->CurrentInStack() : 0; }

  hearth::World world;
  PlayerEventHandler* player = nullptr;
  Hotbar* hotbar = nullptr;
  InventoryController* inventory = nullptr;
  struct Request {
    std::shared_ptr<SavableItem> item;
    bool instant;
  };
  // Requests to change the held item, oldest first, since the end of the set-up or the last
  // clear().
  std::vector<Request> requests;
};

TEST_F(HotbarLevel, TheFirstSlotIsSelectedAtTheStartWithTheFrameOnIt) {
  ASSERT_NE(hotbar, nullptr);
  EXPECT_EQ(hotbar->SelectedIndex(), 0);
  hearth::Image* frame = hotbar->Frame();
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->GetGameObject().Name(), "Frame");
  EXPECT_TRUE(frame->IsActiveAndEnabled());
  // The frame is moved under the selected slot rather than placed over it from elsewhere, so its
  // parent tells which slot it marks.
  EXPECT_EQ(frame->GetTransform().Parent(), &SlotAt(0).GetTransform());
  EXPECT_EQ(frame->m_Color, (hearth::Color{0, 1, 1, 1}));
  EXPECT_EQ(frame->m_Sprite.texture, "GUI/Slot Frame");
  EXPECT_FALSE(frame->m_RaycastTarget) << "a tap must reach the slot under the frame";
}

// The frame must lie on the slot on screen, whichever slot it comes from, the same one included.
TEST_F(HotbarLevel, TheFrameCoversTheSelectedSlotOnScreen) {
  ASSERT_NE(hotbar, nullptr);
  // Repeats 0 and 3 to cover selecting the slot that already has the frame, then goes to the last
  // slot and back to the first. An offset or scale that built up with each move would show here.
  for (int index : {0, 0, 3, 3, 5, 0}) {
    hotbar->TrySelectSlot(index);
    Step(20);  // past the slot's scale change
    auto* frame = hotbar->Frame()->GetGameObject().GetComponent<hearth::RectTransform>();
    auto* slot = SlotAt(index).GetGameObject().GetComponent<hearth::RectTransform>();
    ASSERT_NE(frame, nullptr);
    const hearth::Rect onScreen = frame->ScreenRect();
    const hearth::Rect expected = slot->ScreenRect();
    EXPECT_NEAR(onScreen.x, expected.x, 0.5f) << "slot " << index;
    EXPECT_NEAR(onScreen.y, expected.y, 0.5f) << "slot " << index;
    EXPECT_NEAR(onScreen.width, expected.width, 0.5f) << "slot " << index;
    EXPECT_NEAR(onScreen.height, expected.height, 0.5f) << "slot " << index;
  }
}

TEST_F(HotbarLevel, TappingASlotWithADrinkSelectsItAndDrinksOneUnit) {
  ASSERT_NE(hotbar, nullptr);
  // From 50, the accepted range of 60 to 69 means that one bottle adds between 10 and 19.
  player->Thirst.Set(50);
  const std::shared_ptr<SavableItem> bottle = Put(1, "Water Bottle", 3);
  Tap(1);
  EXPECT_EQ(hotbar->SelectedIndex(), 1);
  // Drinking takes a unit from the same item object, so the one in hand is still the one that was
  // put in the slot.
  EXPECT_EQ(player->EquippedItem.Get(), bottle);
  EXPECT_GE(player->Thirst.Get(), 60.0f);
  EXPECT_LE(player->Thirst.Get(), 69.0f);
  EXPECT_EQ(Count(1), 2);
  EXPECT_EQ(SlotAt(1).m_StackDisplayer->m_Text, "x2");
}

// The order matters: the tap selects the slot and requests the bottle, drinking then empties the
// holder, and that change requests an empty hand. The last two requests are therefore the bottle
// and null, while the selection stays on slot 2.
TEST_F(HotbarLevel, DrinkingTheLastUnitEmptiesTheSlotAndTheRefreshPutsTheHandEmpty) {
  ASSERT_NE(hotbar, nullptr);
  player->Thirst.Set(50);
  const std::shared_ptr<SavableItem> bottle = Put(2, "Water Bottle", 1);
  Tap(2);
  EXPECT_FALSE(Holder(2).HasItem());
  ASSERT_GE(requests.size(), 2u);
  EXPECT_EQ(requests[requests.size() - 2].item, bottle);
  EXPECT_EQ(requests.back().item, nullptr);
  EXPECT_EQ(player->EquippedItem.Get(), nullptr);
  EXPECT_EQ(hotbar->SelectedIndex(), 2);
}

// The holder must still contain the same hatchet, which shows that the tap did not use it up.
TEST_F(HotbarLevel, ATapOnAToolOnlySelectsIt) {
  ASSERT_NE(hotbar, nullptr);
  const std::shared_ptr<SavableItem> hatchet = Put(4, "Stone Hatchet", 1);
  Tap(4);
  EXPECT_EQ(hotbar->SelectedIndex(), 4);
  EXPECT_EQ(player->EquippedItem.Get(), hatchet);
  EXPECT_EQ(Holder(4).CurrentItem(), hatchet);
}

TEST_F(HotbarLevel, ADragThatBeganOnADrinkDoesNotDrinkIt) {
  ASSERT_NE(hotbar, nullptr);
  Put(1, "Water Bottle", 3);
  hearth::EventSystem* events = hearth::EventSystem::Current();
  events->PointerMove(Centre(1));
  events->PointerDown(Centre(1), hearth::PointerButton::Left);
  // The pointer leaves the slot while pressed and is released 200 units away, so this must not
  // count as a tap.
  events->PointerMove(Centre(1) + hearth::Vector2{0, 200});
  events->PointerUp(Centre(1) + hearth::Vector2{0, 200}, hearth::PointerButton::Left);
  EXPECT_EQ(Count(1), 3);
}

struct DigitCase {
  const char* typed;
  int selected;
};

// HotbarLevel is already a test fixture, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class HotbarDigits : public HotbarLevel, public ::testing::WithParamInterface<DigitCase> {};

TEST_P(HotbarDigits, TypedTextSelectsTheSlotOfItsNumberClamped) {
  ASSERT_NE(hotbar, nullptr);
  // Starts on slot 3, which none of the valid numbers in the table selects, so a result of 3 means
  // the text was ignored.
  hotbar->TrySelectSlot(3);
  Type(GetParam().typed);
  EXPECT_EQ(hotbar->SelectedIndex(), GetParam().selected);
}

// The number less one is held between 0 and 5: "12" gives 11 and ends at 5, "0" gives -1 and ends
// at 0. Text that is not wholly a number, such as "3x", or that is too large for an int, changes
// nothing.
INSTANTIATE_TEST_SUITE_P(Cases, HotbarDigits,
                         ::testing::Values(DigitCase{"1", 0}, DigitCase{"3", 2}, DigitCase{"6", 5},
                                           DigitCase{"0", 0}, DigitCase{"9", 5}, DigitCase{"12", 5},
                                           DigitCase{"-4", 0}, DigitCase{"x", 3}, DigitCase{"3x", 3},
                                           DigitCase{"99999999999", 3}));

// The same digit is typed in both states, so the different outcome can only come from
// SelectBuildable being active.
TEST_F(HotbarLevel, DigitsAreIgnoredWhileTheBuildingPiecesAreBeingChosen) {
  ASSERT_NE(hotbar, nullptr);
  player->SelectBuildable.ForceStart();
  Type("4");
  EXPECT_EQ(hotbar->SelectedIndex(), 0);
  player->SelectBuildable.ForceStop();
  Type("4");
  EXPECT_EQ(hotbar->SelectedIndex(), 3);
}

// Scroll adds up between calls until it reaches the threshold: two steps give 0.2 and do nothing,
// and one more makes 0.3 and moves the selection. The direction follows the sign.
TEST_F(HotbarLevel, TheWheelStepsOneSlotPerThresholdAndWrapsBothWays) {
  ASSERT_NE(hotbar, nullptr);
  Type("6");
  ASSERT_EQ(hotbar->SelectedIndex(), 5);
  Wheel(2);
  EXPECT_EQ(hotbar->SelectedIndex(), 5) << "0.2 is below the threshold";
  Wheel(1);
  EXPECT_EQ(hotbar->SelectedIndex(), 0) << "past the last wraps to the first";
  Wheel(-3);
  EXPECT_EQ(hotbar->SelectedIndex(), 5) << "before the first wraps to the last";
  Wheel(-3);
  EXPECT_EQ(hotbar->SelectedIndex(), 4);
  // Thirty steps are 3.0 of scroll, ten times what one move needs, yet the selection only goes
  // from 4 to 5.
  Wheel(30);
  EXPECT_EQ(hotbar->SelectedIndex(), 5) << "a big turn is one step: the sum is held at the threshold";
}

TEST_F(HotbarLevel, TheWheelDoesNothingWhileTheInventoryIsOpen) {
  ASSERT_NE(hotbar, nullptr);
  Step(40);  // past the half second in which the inventory state is refused
  ASSERT_TRUE(inventory->SetState.Try(ET::InventoryState::Normal));
  // Three steps are enough to move the selection when the inventory is closed, so staying on slot
  // 0 shows that they were ignored.
  Wheel(3);
  EXPECT_EQ(hotbar->SelectedIndex(), 0);
}

// No frame passes between the end of sleep and the check, so the selection has to change as soon
// as sleep stops.
TEST_F(HotbarLevel, WakingUpSelectsTheFirstSlot) {
  ASSERT_NE(hotbar, nullptr);
  hotbar->TrySelectSlot(4);
  player->Sleep.ForceStart();
  player->Sleep.ForceStop();
  EXPECT_EQ(hotbar->SelectedIndex(), 0);
}

// The slot is selected while empty and not selected again; the change in its holder alone must
// bring the torch into the hand.
TEST_F(HotbarLevel, AChangedItemInTheSelectedSlotIsEquippedAgain) {
  ASSERT_NE(hotbar, nullptr);
  hotbar->TrySelectSlot(1);
  const std::shared_ptr<SavableItem> torch = Put(1, "Torch", 1);
  EXPECT_EQ(player->EquippedItem.Get(), torch);
  Put(3, "Stone Hatchet", 1);
  EXPECT_EQ(player->EquippedItem.Get(), torch) << "another slot's change equips nothing";
}

TEST_F(HotbarLevel, DestroyingTheEquippedItemEmptiesItsHotbarSlot) {
  ASSERT_NE(hotbar, nullptr);
  Put(2, "Stone Hatchet", 1);
  hotbar->TrySelectSlot(2);
  // Drops the request made by selecting the hatchet, so the first entry afterwards comes from the
  // destruction.
  requests.clear();
  EXPECT_TRUE(player->DestroyEquippedItem.Try());
  EXPECT_FALSE(Holder(2).HasItem());
  ASSERT_FALSE(requests.empty());
  EXPECT_EQ(requests.front().item, nullptr);
  // The hand is emptied with the instant flag set. Only the first request is checked, since the
  // emptied slot may add another.
  EXPECT_TRUE(requests.front().instant);
  // Nothing in hand: nothing to destroy.
  EXPECT_FALSE(player->DestroyEquippedItem.Try());
}

// The item is put straight into the hub's held value and lies in no hotbar holder. With no place
// to empty, the attempt must report failure.
TEST_F(HotbarLevel, AnEquippedItemOutsideTheHotbarIsNotDestroyed) {
  ASSERT_NE(hotbar, nullptr);
  const ItemData* data = nullptr;
  ASSERT_TRUE(inventory->Database()->FindItemByName("Stone Hatchet", data));
  player->EquippedItem.Set(std::make_shared<SavableItem>(*data, 1));
  EXPECT_FALSE(player->DestroyEquippedItem.Try());
}

}  // namespace
}  // namespace Emberwild
