// Dragging items on the game's own screens: the snow level's pathogen rule, a release on the
// bag's panel or a tip, the copy under the pointer, and the item names on hover.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "framework/tipsys.h"
#include "hearth/log.h"
#include "hearth/preferences.h"
#include "hearth/screen.h"
#include "hearth/ui_driver.h"
#include "hearth/ui_rect_transform.h"
#include "hearth/world.h"
#include "inventory/gui_controller.h"
#include "inventory/inventory_controller.h"
#include "inventory/inventory_keys.h"
#include "inventory/inventory_state.h"
#include "inventory/item_container.h"
#include "inventory/slot_name_tip.h"
#include "items/item_database.h"
#include "items/savable_item.h"
#include "rewards/gametask.h"
#include "rewards/main_ui.h"
#include "storage/level_keys.h"
#include "world/item_drag_handler.h"
#include "world/item_pickup.h"

namespace {

using Emberwild::InventoryController;
namespace ET = Emberwild::ET;

// Runs a level with an emptied bag and hotbar and moves items by pointer input on the real slot
// widgets. Tests name a slot by its container and index, fill it with Put(), and step a frame
// after input before they look at the result.
class DragLevel : public ::testing::Test {
 protected:
  void SetUp() override {
    // The jewel count and the inventory keys are static and outlive a test's world, so both are
    // reset before and after each test.
    Emberwild::MainUi::myJewels = 0;
    Emberwild::InventoryKeys::Reset();
    hearth::Screen::SetResolution(1280, 720, false);
  }
  void TearDown() override {
    Emberwild::MainUi::myJewels = 0;
    Emberwild::InventoryKeys::Reset();
  }

  // The order matters: the language is stored before the scene loads, the level gets 60 frames to
  // start, and the holders are emptied after that, so what the level hands out at its start is
  // gone too. The inventory state is set last, with one more frame for the screen to follow before
  // a slot is touched.
  void Enter(const std::string& scene) {
    ASSERT_TRUE(world->Prefs().SetString("Language", "English"));
    ASSERT_TRUE(world->LoadSceneNow(scene));
    for (int frame = 0; frame < 60; ++frame) world->Step(1.0 / 60);
    inventory = InventoryController::Instance();
    gui = Emberwild::GUIController::Instance();
    ASSERT_NE(inventory, nullptr);
    ASSERT_NE(gui, nullptr);
    // With both collections empty, item counts in the tests come from Put() alone.
    for (const auto& holder : inventory->m_InventoryCollection) holder->SetItem(nullptr);
    for (const auto& holder : inventory->m_HotbarCollection) holder->SetItem(nullptr);
    ASSERT_TRUE(inventory->SetState.Try(ET::InventoryState::Normal));
    world->Step(1.0 / 60);
  }
  // The container must exist, as the result of the lookup is dereferenced. An index past the last
  // slot throws from at() and fails the test instead of reading beyond the list.
  Emberwild::Slot& SlotOf(const std::string& container, int index) {
    return *gui->FindContainer(container)->Slots().at(static_cast<std::size_t>(index)).Get();
  }
  // Replaces whatever the slot held. No frame is stepped here, so a test that reads the slot's
  // display afterwards has to step one itself.
  void Put(const std::string& container, int index, const std::string& name, int count) {
    const Emberwild::ItemData* data = nullptr;
    ASSERT_TRUE(inventory->Database()->FindItemByName(name, data)) << name;
    SlotOf(container, index).ItemHolder()->SetItem(std::make_shared<Emberwild::SavableItem>(*data, count));
  }
  // Sends a left-button drag from one slot's widget to the other's and then steps a frame, so the
  // effects of the drop can be checked right after the call. On failure the driver's reason is
  // printed.
  void Drag(const std::string& from, int fromIndex, const std::string& to, int toIndex) {
    std::string error;
    ASSERT_TRUE(hearth::DragWidget(SlotOf(from, fromIndex).GetGameObject(), SlotOf(to, toIndex).GetGameObject(),
                                   hearth::PointerButton::Left, error))
        << error;
    world->Step(1.0 / 60);
  }
  // Built from the scene name of the current controller, so it needs an Enter() first. The
  // spelling of the suffix is part of the stored key and must stay as it is.
  std::string StoredBagKey() const { return Emberwild::LevelKeys::Level(inventory->SceneName, "inventoryItme"); }

  // Built before the world and destroyed after it, so the capture covers the world's whole life.
  hearth::LogCapture log;
  std::unique_ptr<hearth::World> world = std::make_unique<hearth::World>();
  InventoryController* inventory = nullptr;
  Emberwild::GUIController* gui = nullptr;
};

TEST_F(DragLevel, OnSnowThePathogenThatMakes108PaysTenJewelsOnce) {
  Enter("snow");
  Emberwild::Gametask* tasks = Emberwild::Gametask::Instance();
  ASSERT_NE(tasks, nullptr);
  ASSERT_FALSE(tasks->IsComplete(Emberwild::GameTaskId::Collection));
  // 50 and 49 make 99 in the bag; the 8 from the hotbar bring the total to one short of the 108
  // that pays.
  Put("Inventory", 0, "Pathogen", 50);
  Put("Inventory", 1, "Pathogen", 49);
  Put("Hotbar", 0, "Pathogen", 8);
  // With the key deleted, finding it again after the drag proves that this drop wrote the bag, not
  // an earlier save.
  world->Prefs().DeleteKey(StoredBagKey());
  // 107: saved, not paid.
  Drag("Hotbar", 0, "Inventory", 5);
  EXPECT_TRUE(world->Prefs().HasKey(StoredBagKey()));
  EXPECT_FALSE(tasks->IsComplete(Emberwild::GameTaskId::Collection));
  EXPECT_EQ(Emberwild::MainUi::myJewels, 0);

  // One more pathogen makes 108. Dropping it in the bag completes the task and pays the ten
  // jewels.
  Put("Hotbar", 1, "Pathogen", 1);
  Drag("Hotbar", 1, "Inventory", 6);
  EXPECT_TRUE(tasks->IsComplete(Emberwild::GameTaskId::Collection));
  EXPECT_EQ(Emberwild::MainUi::myJewels, 10);

  // Later drops save again but pay nothing.
  Emberwild::Tipsys::Instance()->closetips();
  world->Prefs().DeleteKey(StoredBagKey());
  // A move inside the bag leaves the total at 108, so the condition on the amount still holds. The
  // task is already complete, and the jewels must stay at 10.
  Drag("Inventory", 6, "Inventory", 7);
  EXPECT_TRUE(world->Prefs().HasKey(StoredBagKey()));
  EXPECT_EQ(Emberwild::MainUi::myJewels, 10);
}

TEST_F(DragLevel, InTheForestAPathogenDropNeitherSavesNorPays) {
  Enter("forest2");
  // 50, 50 and 8 make the same 108 that pays on snow, so the level is what makes the difference
  // here.
  Put("Inventory", 0, "Pathogen", 50);
  Put("Inventory", 1, "Pathogen", 50);
  Put("Hotbar", 0, "Pathogen", 8);
  world->Prefs().DeleteKey(StoredBagKey());
  Drag("Hotbar", 0, "Inventory", 5);
  // Shows that the pathogens are all there, so the missing save and payment are not due to a short
  // total.
  EXPECT_EQ(inventory->GetItemCount("Pathogen"), 108);
  EXPECT_FALSE(world->Prefs().HasKey(StoredBagKey()));
  EXPECT_EQ(Emberwild::MainUi::myJewels, 0);
}

// Released on the bag's panel between slots or on a tip, the item goes back; released where
// the world shows through (the look pad lies over the view), it is dropped there.
TEST_F(DragLevel, ReleasedOnTheBagsPanelTheItemStaysReleasedOutsideItLiesInTheWorld) {
  Enter("forest2");
  Put("Inventory", 0, "Wood", 6);
  hearth::GameObject* window = world->Find("/Canvas/Inventory Window");
  ASSERT_NE(window, nullptr);
  hearth::Rect panel = window->GetComponent<hearth::RectTransform>()->ScreenRect();
  std::string error;
  // This form of the drag ends at a screen point instead of a widget. Three units in from the
  // panel's corner lies on the panel but on no slot.
  ASSERT_TRUE(hearth::DragWidget(SlotOf("Inventory", 0).GetGameObject(), {panel.x + 3, panel.y + 3},
                                 hearth::PointerButton::Left, error))
      << error;
  world->Step(1.0 / 60);
  EXPECT_EQ(inventory->GetItemCount("Wood"), 6);
  // The tip must be showing when the pointer is released at 640, 360, the middle of the 1280 by
  // 720 screen.
  Emberwild::Tipsys::Instance()->showtips("A tip over the screen");
  ASSERT_TRUE(hearth::DragWidget(SlotOf("Inventory", 0).GetGameObject(), {640, 360}, hearth::PointerButton::Left, error))
      << error;
  world->Step(1.0 / 60);
  EXPECT_EQ(inventory->GetItemCount("Wood"), 6);
  // Closed again, so that the tip cannot catch the next release, which is meant for the world.
  Emberwild::Tipsys::Instance()->closetips();

  // A point on the screen but outside the bag's panel, with nothing there to keep the item.
  ASSERT_TRUE(hearth::DragWidget(SlotOf("Inventory", 0).GetGameObject(), {1100, 680}, hearth::PointerButton::Left, error))
      << error;
  world->Step(1.0 / 60);
  EXPECT_EQ(inventory->GetItemCount("Wood"), 0);
  // Adds up the piles instead of counting them. With 0 left in the bag and 6 on the ground, no
  // wood was lost or doubled.
  int lying = 0;
  for (Emberwild::ItemPickup* pickup : hearth::FindObjectsOfType<Emberwild::ItemPickup>())
    if (pickup->Dropped() && pickup->ItemToAdd && pickup->ItemToAdd->Name() == "Wood") lying += pickup->ItemToAdd->CurrentInStack();
  EXPECT_EQ(lying, 6);
}

// A pointer resting on a slot shows its item's name above it, in the player's language; an empty
// slot or the open view shows none.
TEST_F(DragLevel, ThePointerOnASlotShowsItsItemsName) {
  Enter("forest2");
  Put("Inventory", 0, "Wood", 6);
  Emberwild::SlotNameTip* tip = hearth::FindObjectOfType<Emberwild::SlotNameTip>(true);
  ASSERT_NE(tip, nullptr);
  hearth::Vector2 center;
  ASSERT_TRUE(hearth::WidgetScreenCenter(SlotOf("Inventory", 0).GetGameObject(), center));
  std::string error;
  ASSERT_TRUE(hearth::PointerMoveTo(center, error)) << error;
  // The pointer move only feeds the input; the tip is checked after a frame in which it can react.
  world->Step(1.0 / 60);
  EXPECT_EQ(tip->ShownSlot(), &SlotOf("Inventory", 0));
  EXPECT_EQ(tip->m_Label->m_Text, "Wood");
  // Screen y grows upwards, so a larger y means the panel is above the slot's centre.
  EXPECT_GT(tip->m_Panel->ScreenCenter().y, center.y);

  // The pointer does not move here: the name already on show must change to the new language by
  // the next frame.
  ASSERT_TRUE(world->Prefs().SetString("Language", "Chinese"));
  world->Step(1.0 / 60);
  EXPECT_EQ(tip->m_Label->m_Text, "木头");

  // Slot 1 is empty because Enter() cleared the bag. The tip must both forget its slot and hide
  // its panel.
  ASSERT_TRUE(hearth::WidgetScreenCenter(SlotOf("Inventory", 1).GetGameObject(), center));
  ASSERT_TRUE(hearth::PointerMoveTo(center, error)) << error;
  world->Step(1.0 / 60);
  EXPECT_EQ(tip->ShownSlot(), nullptr);
  EXPECT_FALSE(tip->m_Panel->GetGameObject().ActiveSelf());
}

// On a phone the pointer is the finger: a tap on a slot names its item, the name stays once the
// finger lifts so it can be read, and a tap on an empty slot takes it away.
TEST_F(DragLevel, AFingerOnASlotShowsItsItemsNameAndATapElsewhereHidesIt) {
  Enter("forest2");
  Put("Inventory", 0, "Stone", 4);
  Emberwild::SlotNameTip* tip = hearth::FindObjectOfType<Emberwild::SlotNameTip>(true);
  ASSERT_NE(tip, nullptr);
  hearth::Vector2 on, off;
  ASSERT_TRUE(hearth::WidgetScreenCenter(SlotOf("Inventory", 0).GetGameObject(), on));
  ASSERT_TRUE(hearth::WidgetScreenCenter(SlotOf("Inventory", 1).GetGameObject(), off));
  std::string error;
  // As the window feeds a first finger: the pointer moves to it and presses.
  ASSERT_TRUE(hearth::PointerDownAt(on, hearth::PointerButton::Left, error)) << error;
  world->Step(1.0 / 60);
  EXPECT_EQ(tip->ShownSlot(), &SlotOf("Inventory", 0));
  EXPECT_EQ(tip->m_Label->m_Text, "Stone");
  // Lifting the finger is not a move away from the slot, so the tip keeps its slot through the
  // next frame.
  ASSERT_TRUE(hearth::PointerUpAt(on, hearth::PointerButton::Left, error)) << error;
  world->Step(1.0 / 60);
  EXPECT_EQ(tip->ShownSlot(), &SlotOf("Inventory", 0)) << "the name stays after the finger lifts";
  // Press and release both arrive before the next frame, so the tip has to notice a tap that is
  // over by the time the frame runs.
  ASSERT_TRUE(hearth::PointerDownAt(off, hearth::PointerButton::Left, error)) << error;
  ASSERT_TRUE(hearth::PointerUpAt(off, hearth::PointerButton::Left, error)) << error;
  world->Step(1.0 / 60);
  EXPECT_EQ(tip->ShownSlot(), nullptr);
}

// A stack's count sits on a dark plate in the slot's lower right corner, the plate as wide as the
// count and never over the middle of the picture; a single item shows neither.
TEST_F(DragLevel, AStacksCountSitsOnItsPlateInTheCornerClearOfTheMiddle) {
  Enter("forest2");
  // Covers both sides of the limit, with 1 hiding the count and 2 showing it, and then one and two
  // digits. The 2 has to come before the 30, whose plate is compared with the width noted for it.
  const struct {
    int count;
    bool shown;
  } cases[] = {{1, false}, {2, true}, {9, true}, {30, true}};
  float narrow = 0;
  for (const auto& c : cases) {
    // Each case replaces the item in the same slot, and the frame after it lets the slot redraw
    // its count.
    Put("Inventory", 0, "Stone", c.count);
    world->Step(1.0 / 60);
    Emberwild::Slot& slot = SlotOf("Inventory", 0);
    ASSERT_TRUE(slot.m_StackShadow && slot.m_StackDisplayer);
    EXPECT_EQ(slot.m_StackShadow->IsEnabled(), c.shown) << c.count;
    EXPECT_EQ(slot.m_StackDisplayer->IsEnabled(), c.shown) << c.count;
    if (!c.shown) continue;
    EXPECT_EQ(slot.m_StackDisplayer->m_Text, "x" + std::to_string(c.count));
    const hearth::Rect area = slot.GetComponent<hearth::RectTransform>()->ScreenRect();
    const hearth::Rect plate = slot.m_StackShadow->GetComponent<hearth::RectTransform>()->ScreenRect();
    const hearth::Rect label = slot.m_StackDisplayer->GetComponent<hearth::RectTransform>()->ScreenRect();
    // The middle of the slot on screen. For a slot from x 100 to 160 it is at 130, so the plate's
    // right edge must lie above 130 and at most at 160.
    const float midX = area.x + area.width / 2, midY = area.y + area.height / 2;
    EXPECT_GE(plate.x, area.x) << c.count;
    EXPECT_LE(plate.x + plate.width, area.x + area.width) << c.count;
    EXPECT_GE(plate.y, area.y) << c.count;
    // As y grows upwards, this is the plate's top edge: it must stay in the lower half of the
    // slot.
    EXPECT_LT(plate.y + plate.height, midY) << c.count << ": the plate reaches the middle";
    // Compares the right edge alone, so a wide plate may begin left of the middle.
    EXPECT_GT(plate.x + plate.width, midX) << c.count << ": the plate is not on the right";
    // The text must lie within its plate on all four sides, as the plate lies within the slot
    // above.
    EXPECT_GE(label.x, plate.x) << c.count;
    EXPECT_LE(label.x + label.width, plate.x + plate.width) << c.count;
    EXPECT_GE(label.y, plate.y) << c.count;
    EXPECT_LE(label.y + label.height, plate.y + plate.height) << c.count;
    if (c.count == 2) narrow = plate.width;
    if (c.count == 30) {
      EXPECT_GT(plate.width, narrow) << "the plate grows with the count";
    }
  }
}

// The copy of the slot follows the pointer, smaller and translucent, and goes with the release.
TEST_F(DragLevel, ADragCarriesACopyOfTheSlotUnderThePointer) {
  Enter("forest2");
  Put("Inventory", 0, "Wood", 6);
  Emberwild::ItemDragHandler* handler = Emberwild::ItemDragHandler::Instance();
  ASSERT_NE(handler, nullptr);
  hearth::Vector2 from;
  ASSERT_TRUE(hearth::WidgetScreenCenter(SlotOf("Inventory", 0).GetGameObject(), from));
  std::string error;
  ASSERT_TRUE(hearth::PointerDownAt(from, hearth::PointerButton::Left, error)) << error;
  world->Step(1.0 / 60);
  // The copy keeps the offset between the slot and the pointer where the drag began.
  std::vector<hearth::Vector2> centers;
  // The first move starts the drag, and the second measures how the copy follows.
  for (const hearth::Vector2 to : {hearth::Vector2{from.x + 30, from.y - 20}, hearth::Vector2{from.x + 140, from.y - 90}}) {
    ASSERT_TRUE(hearth::PointerMoveTo(to, error)) << error;
    world->Step(1.0 / 60);
    ASSERT_TRUE(handler->IsDragging());
    hearth::RectTransform* copy = handler->DraggedCopy();
    ASSERT_NE(copy, nullptr);
    centers.push_back(copy->ScreenCenter());
    EXPECT_FLOAT_EQ(copy->GetTransform().LocalScale().x, 0.85f);
  }
  // When the drag begins the pointer is already 30 right and 20 down, about 36 away from the
  // slot's centre. The copy keeps that offset and so stays near the slot itself, not under the
  // pointer's tip.
  EXPECT_LT(std::hypot(centers[0].x - from.x, centers[0].y - from.y), 12.0f);
  // Between the two moves the pointer goes from 30 to 140 across and from -20 to -90 in height.
  // The copy must travel the same 110 and -70, within one unit.
  EXPECT_NEAR(centers[1].x - centers[0].x, 110.0f, 1.0f);
  EXPECT_NEAR(centers[1].y - centers[0].y, -70.0f, 1.0f);
  // Noted before the release, because DraggedCopy() returns null afterwards. The address is used
  // for comparing and is not dereferenced.
  hearth::GameObject* copyObject = &handler->DraggedCopy()->GetGameObject();
  ASSERT_TRUE(hearth::PointerUpAt({from.x + 140, from.y - 90}, hearth::PointerButton::Left, error)) << error;
  world->Step(1.0 / 60);
  EXPECT_FALSE(handler->IsDragging());
  EXPECT_EQ(handler->DraggedCopy(), nullptr);
  const std::vector<Emberwild::Slot*> slots = hearth::FindObjectsOfType<Emberwild::Slot>(true);
  // Clearing the handler's pointer is not enough: the copy must also be gone from the world's
  // slots, or it would stay behind as a stray one.
  EXPECT_TRUE(std::none_of(slots.begin(), slots.end(),
                           [&](Emberwild::Slot* slot) { return &slot->GetGameObject() == copyObject; }));
  EXPECT_EQ(inventory->GetItemCount("Wood"), 6);
}

}  // namespace
