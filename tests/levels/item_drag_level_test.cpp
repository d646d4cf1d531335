// Dragging items on the game's own screens: the snow level's pathogen rule, and a release on
// the bag's panel between slots.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "framework/tipsys.h"
#include "hearth/log.h"
#include "hearth/preferences.h"
#include "hearth/screen.h"
#include "hearth/ui_driver.h"
#include "hearth/world.h"
#include "inventory/gui_controller.h"
#include "inventory/inventory_controller.h"
#include "inventory/inventory_keys.h"
#include "inventory/inventory_state.h"
#include "inventory/item_container.h"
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

class DragLevel : public ::testing::Test {
 protected:
  void SetUp() override {
    Emberwild::MainUi::myJewels = 0;
    Emberwild::InventoryKeys::Reset();
    hearth::Screen::SetResolution(1280, 720, false);
  }
  void TearDown() override {
    Emberwild::MainUi::myJewels = 0;
    Emberwild::InventoryKeys::Reset();
  }

  void Enter(const std::string& scene) {
    ASSERT_TRUE(world->Prefs().SetString("Language", "English"));
    ASSERT_TRUE(world->LoadSceneNow(scene));
    for (int frame = 0; frame < 60; ++frame) world->Step(1.0 / 60);
    inventory = InventoryController::Instance();
    gui = Emberwild::GUIController::Instance();
    ASSERT_NE(inventory, nullptr);
    ASSERT_NE(gui, nullptr);
    for (const auto& holder : inventory->m_InventoryCollection) holder->SetItem(nullptr);
    for (const auto& holder : inventory->m_HotbarCollection) holder->SetItem(nullptr);
    ASSERT_TRUE(inventory->SetState.Try(ET::InventoryState::Normal));
    world->Step(1.0 / 60);
  }
  Emberwild::Slot& SlotOf(const std::string& container, int index) {
    return *gui->FindContainer(container)->Slots().at(static_cast<std::size_t>(index)).Get();
  }
  void Put(const std::string& container, int index, const std::string& name, int count) {
    const Emberwild::ItemData* data = nullptr;
    ASSERT_TRUE(inventory->Database()->FindItemByName(name, data)) << name;
    SlotOf(container, index).ItemHolder()->SetItem(std::make_shared<Emberwild::SavableItem>(*data, count));
  }
  void Drag(const std::string& from, int fromIndex, const std::string& to, int toIndex) {
    std::string error;
    ASSERT_TRUE(hearth::DragWidget(SlotOf(from, fromIndex).GetGameObject(), SlotOf(to, toIndex).GetGameObject(),
                                   hearth::PointerButton::Left, error))
        << error;
    world->Step(1.0 / 60);
  }
  std::string StoredBagKey() const { return Emberwild::LevelKeys::Level(inventory->SceneName, "inventoryItme"); }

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
  Put("Inventory", 0, "Pathogen", 50);
  Put("Inventory", 1, "Pathogen", 49);
  Put("Hotbar", 0, "Pathogen", 8);
  world->Prefs().DeleteKey(StoredBagKey());
  // 107: saved, not paid.
  Drag("Hotbar", 0, "Inventory", 5);
  EXPECT_TRUE(world->Prefs().HasKey(StoredBagKey()));
  EXPECT_FALSE(tasks->IsComplete(Emberwild::GameTaskId::Collection));
  EXPECT_EQ(Emberwild::MainUi::myJewels, 0);

  Put("Hotbar", 1, "Pathogen", 1);
  Drag("Hotbar", 1, "Inventory", 6);
  EXPECT_TRUE(tasks->IsComplete(Emberwild::GameTaskId::Collection));
  EXPECT_EQ(Emberwild::MainUi::myJewels, 10);

  // Later drops save again but pay nothing.
  Emberwild::Tipsys::Instance()->closetips();
  world->Prefs().DeleteKey(StoredBagKey());
  Drag("Inventory", 6, "Inventory", 7);
  EXPECT_TRUE(world->Prefs().HasKey(StoredBagKey()));
  EXPECT_EQ(Emberwild::MainUi::myJewels, 10);
}

TEST_F(DragLevel, InTheForestAPathogenDropNeitherSavesNorPays) {
  Enter("forest2");
  Put("Inventory", 0, "Pathogen", 50);
  Put("Inventory", 1, "Pathogen", 50);
  Put("Hotbar", 0, "Pathogen", 8);
  world->Prefs().DeleteKey(StoredBagKey());
  Drag("Hotbar", 0, "Inventory", 5);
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
  ASSERT_TRUE(hearth::DragWidget(SlotOf("Inventory", 0).GetGameObject(), {panel.x + 3, panel.y + 3},
                                 hearth::PointerButton::Left, error))
      << error;
  world->Step(1.0 / 60);
  EXPECT_EQ(inventory->GetItemCount("Wood"), 6);
  Emberwild::Tipsys::Instance()->showtips("A tip over the screen");
  ASSERT_TRUE(hearth::DragWidget(SlotOf("Inventory", 0).GetGameObject(), {640, 360}, hearth::PointerButton::Left, error))
      << error;
  world->Step(1.0 / 60);
  EXPECT_EQ(inventory->GetItemCount("Wood"), 6);
  Emberwild::Tipsys::Instance()->closetips();

  ASSERT_TRUE(hearth::DragWidget(SlotOf("Inventory", 0).GetGameObject(), {1000, 400}, hearth::PointerButton::Left, error))
      << error;
  world->Step(1.0 / 60);
  EXPECT_EQ(inventory->GetItemCount("Wood"), 0);
  int lying = 0;
  for (Emberwild::ItemPickup* pickup : hearth::FindObjectsOfType<Emberwild::ItemPickup>())
    if (pickup->Dropped() && pickup->ItemToAdd && pickup->ItemToAdd->Name() == "Wood") lying += pickup->ItemToAdd->CurrentInStack();
  EXPECT_EQ(lying, 6);
}

}  // namespace
