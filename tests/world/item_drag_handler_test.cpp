#include "world/item_drag_handler.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/tipsys.h"
#include "hearth/input.h"
#include "hearth/ui_driver.h"
#include "hearth/ui_event_system.h"
#include "inventory/inventory_keys.h"
#include "inventory/inventory_scene.h"
#include "inventory/inventory_state.h"
#include "items/item_property.h"
#include "items/savable_item.h"
#include "rewards/gametask.h"
#include "rewards/main_ui.h"
#include "storage/level_keys.h"
#include "storage/pref_arrays.h"

namespace {

using Emberwild::InventoryKeys;
using Emberwild::ItemDragHandler;
using Emberwild::SavableItem;
using Emberwild::Slot;
using inventory_test::DropProbe;
using inventory_test::InventoryScene;
namespace ET = Emberwild::ET;

// The inventory test level with the drag handler on its canvas and the bag open.
class DragScene : public InventoryScene {
 public:
  DragScene() : InventoryScene(Options()) {
    InventoryKeys::Reset();
    RunUntil(0.6);
    EXPECT_TRUE(Inventory().SetState.Try(ET::InventoryState::Normal));
    world->Step(1.0 / 60);
  }
  ~DragScene() { InventoryKeys::Reset(); }

  static inventory_test::SceneOptions Options() {
    inventory_test::SceneOptions options;
    options.dragHandler = true;
    return options;
  }
  // Drags a slot onto another, the split key held or not.
  void Drag(const std::string& from, int fromIndex, const std::string& to, int toIndex, bool split = false) {
    InventoryKeys::Split = split;
    std::string error;
    EXPECT_TRUE(hearth::DragWidget(SlotOf(from, fromIndex).GetGameObject(), SlotOf(to, toIndex).GetGameObject(),
                                   hearth::PointerButton::Left, error))
        << error;
    InventoryKeys::Split = false;
    world->Step(1.0 / 60);
  }
  void DragTo(const std::string& from, int index, hearth::Vector2 point) {
    std::string error;
    EXPECT_TRUE(hearth::DragWidget(SlotOf(from, index).GetGameObject(), point, hearth::PointerButton::Left, error))
        << error;
    world->Step(1.0 / 60);
  }
  std::string At(const std::string& container, int index) const {
    return Describe(*SlotOf(container, index).ItemHolder());
  }
  void PutIn(const std::string& container, int index, const std::string& name, int count) const {
    Put(*SlotOf(container, index).ItemHolder(), name, count);
  }
  ItemDragHandler& Handler() const { return *ItemDragHandler::Instance(); }
};

// Dragging with the split key lifts the smaller half; a single unit goes whole.
TEST(ItemDrag, ASplitLeavesTheLargerHalfAndDragsTheSmaller) {
  struct Case {
    int count;
    std::string source, target;
  };
  const Case cases[] = {{5, "Wood 3", "Wood 2"}, {7, "Wood 4", "Wood 3"}, {2, "Wood 1", "Wood 1"}, {1, "-", "Wood 1"}};
  for (const Case& c : cases) {
    DragScene scene;
    scene.PutIn("Inventory", 0, "Wood", c.count);
    scene.Drag("Inventory", 0, "Inventory", 5, true);
    EXPECT_EQ(scene.At("Inventory", 0), c.source) << c.count;
    EXPECT_EQ(scene.At("Inventory", 5), c.target) << c.count;
    EXPECT_FALSE(scene.Handler().IsDragging());
    EXPECT_EQ(scene.Handler().DraggedCopy(), nullptr);
  }
}

// The drop puts the item into an empty slot, onto a stack of the same item (the rest back into
// the emptied source), or swaps it with another item, across containers.
TEST(ItemDrag, PlacesStacksAndSwapsBetweenContainers) {
  struct Case {
    const char* name;
    std::string sourceItem;
    int sourceCount;
    std::string targetItem;
    int targetCount;
    std::string source, target;
  };
  const Case cases[] = {
      {"onto an empty slot", "Wood", 4, "", 0, "-", "Wood 4"},
      {"onto a stack with room for all", "Wood", 4, "Wood", 5, "-", "Wood 9"},
      {"onto a stack with room for some", "Wood", 7, "Wood", 5, "Wood 2", "Wood 10"},
      {"onto a full stack: a swap", "Wood", 3, "Wood", 10, "Wood 10", "Wood 3"},
      {"onto another item: a swap", "Stone Hatchet", 1, "Stone", 6, "Stone 6", "Stone Hatchet 1"},
  };
  for (const Case& c : cases) {
    DragScene scene;
    scene.PutIn("Inventory", 2, c.sourceItem, c.sourceCount);
    if (!c.targetItem.empty()) scene.PutIn("Hotbar", 1, c.targetItem, c.targetCount);
    scene.Drag("Inventory", 2, "Hotbar", 1);
    EXPECT_EQ(scene.At("Inventory", 2), c.source) << c.name;
    EXPECT_EQ(scene.At("Hotbar", 1), c.target) << c.name;
  }
}

TEST(ItemDrag, TheVeryItemMovesWithItsWear) {
  DragScene scene;
  scene.PutIn("Inventory", 0, "Jacket", 1);
  const std::shared_ptr<SavableItem> jacket = scene.SlotOf("Inventory", 0).CurrentItem();
  scene.Drag("Inventory", 0, "Torso Equipment", 0);
  EXPECT_EQ(scene.SlotOf("Torso Equipment", 0).CurrentItem(), jacket);
  EXPECT_EQ(scene.At("Inventory", 0), "-");
}

// A place that refuses the item, or a source that would refuse the target's item in a swap,
// leaves both where they were.
TEST(ItemDrag, ARefusingPlaceOrSwapPutsTheItemBack) {
  DragScene scene;
  scene.PutIn("Inventory", 0, "Jacket", 1);
  scene.Drag("Inventory", 0, "Head Equipment", 0);
  EXPECT_EQ(scene.At("Inventory", 0), "Jacket 1");
  EXPECT_EQ(scene.At("Head Equipment", 0), "-");

  scene.PutIn("Head Equipment", 0, "Cloth Hat", 1);
  scene.PutIn("Inventory", 1, "Wood", 3);
  scene.Drag("Head Equipment", 0, "Inventory", 1);
  EXPECT_EQ(scene.At("Head Equipment", 0), "Cloth Hat 1");
  EXPECT_EQ(scene.At("Inventory", 1), "Wood 3");
}

TEST(ItemDrag, TheHotbarRefusesJewelsAndGeneBoxesWithATip) {
  struct Case {
    const char* item;
    const char* language;
    const char* tip;
  };
  const Case cases[] = {{"Jewel", "English", "Only tools and weapons are allowed here."},
                        {"Gene Box", "Chinese", "只有可使用的物品才能放入这里"},
                        {"Jewel", nullptr, "只有可使用的物品才能放入这里"}};
  for (const Case& c : cases) {
    DragScene scene;
    if (c.language != nullptr) scene.world->Prefs().SetString("Language", c.language);
    scene.PutIn("Inventory", 4, c.item, 3);
    scene.PutIn("Hotbar", 2, "Wood", 2);
    scene.Drag("Inventory", 4, "Hotbar", 0);
    scene.Drag("Inventory", 4, "Hotbar", 2);
    EXPECT_EQ(scene.At("Inventory", 4), std::string(c.item) + " 3") << c.item;
    EXPECT_EQ(scene.At("Hotbar", 0), "-") << c.item;
    EXPECT_EQ(scene.At("Hotbar", 2), "Wood 2") << c.item;
    Emberwild::Tipsys* tips = Emberwild::Tipsys::Instance();
    EXPECT_TRUE(tips->Tipwindow->ActiveSelf()) << c.item;
    EXPECT_EQ(tips->tipText->m_Text, c.tip) << c.item;
  }
}

// The jewel stack mirrors the wallet: it moves whole, and only between the bag's slots.
TEST(ItemDrag, AJewelStackMovesWholeAndStaysInTheBag) {
  DragScene scene;
  scene.PutIn("Inventory", 0, "Jewel", 6);
  scene.Drag("Inventory", 0, "Inventory", 3, true);
  EXPECT_EQ(scene.At("Inventory", 0), "-");
  EXPECT_EQ(scene.At("Inventory", 3), "Jewel 6");
  scene.Drag("Inventory", 3, "Head Equipment", 0);
  EXPECT_EQ(scene.At("Inventory", 3), "Jewel 6");
  std::vector<std::shared_ptr<Emberwild::ItemHolder>> chest;
  for (int i = 0; i < 8; ++i) chest.push_back(std::make_shared<Emberwild::ItemHolder>());
  scene.Container("Loot").Setup(chest);
  scene.RunUntil(scene.world->GetClock().now + 0.6);
  ASSERT_TRUE(scene.Inventory().SetState.Try(ET::InventoryState::Loot));
  scene.world->Step(1.0 / 60);
  scene.Drag("Inventory", 3, "Loot", 0);
  EXPECT_EQ(scene.At("Inventory", 3), "Jewel 6");
  EXPECT_EQ(scene.At("Loot", 0), "-");
  // Anything else goes into the chest.
  scene.PutIn("Inventory", 4, "Wood", 2);
  scene.Drag("Inventory", 4, "Loot", 0);
  EXPECT_EQ(scene.At("Loot", 0), "Wood 2");
}

// Released where no item screen is, the item goes into the world; between the slots of a
// panel it comes back, and so does an item the world refuses.
TEST(ItemDrag, ReleasedOutsideTheScreensTheItemIsDroppedIntoTheWorld) {
  DragScene scene;
  scene.PutIn("Inventory", 0, "Wood", 6);
  const std::shared_ptr<SavableItem> wood = scene.SlotOf("Inventory", 0).CurrentItem();
  struct Raised {
    std::string container;
    Slot* slot;
    std::shared_ptr<SavableItem> item;
  };
  std::vector<Raised> raised;
  scene.Handler().PlayerDroppedItem.AddListener(
      [&](Emberwild::ItemContainer& container, Slot& slot, const std::shared_ptr<SavableItem>& item) {
        raised.push_back({container.Name(), &slot, item});
      });
  // The test screens leave the top right corner free.
  scene.DragTo("Inventory", 0, {1250, 700});
  ASSERT_EQ(raised.size(), 1u);
  EXPECT_EQ(raised[0].container, "Inventory");
  EXPECT_EQ(raised[0].slot, &scene.SlotOf("Inventory", 0));
  EXPECT_EQ(raised[0].item, wood);
  EXPECT_EQ(scene.At("Inventory", 0), "-");
  const std::vector<DropProbe*> dropped = hearth::FindObjectsOfType<DropProbe>();
  ASSERT_EQ(dropped.size(), 1u);
  EXPECT_EQ(dropped[0]->item, wood);

  // A split drops only the dragged half.
  scene.PutIn("Inventory", 1, "Wood", 5);
  InventoryKeys::Split = true;
  scene.DragTo("Inventory", 1, {1250, 700});
  InventoryKeys::Split = false;
  EXPECT_EQ(scene.At("Inventory", 1), "Wood 3");
  ASSERT_EQ(hearth::FindObjectsOfType<DropProbe>().size(), 2u);

  // "Fibre" has no world object here: it comes back to its container.
  scene.PutIn("Inventory", 2, "Fibre", 4);
  scene.DragTo("Inventory", 2, {1250, 700});
  EXPECT_EQ(scene.Inventory().GetItemCount("Fibre"), 4);
  EXPECT_EQ(raised.size(), 3u);
}

// What a split drag cannot put anywhere it was aimed goes back to its slot, never away.
TEST(ItemDrag, TheRestOfASplitThatFindsNoRoomIsKept) {
  DragScene scene;
  scene.PutIn("Hotbar", 0, "Wood", 9);
  for (int i = 1; i < 6; ++i) scene.PutIn("Hotbar", i, "Stone", 10);
  scene.PutIn("Inventory", 0, "Wood", 6);
  scene.Drag("Inventory", 0, "Hotbar", 0, true);
  EXPECT_EQ(scene.At("Hotbar", 0), "Wood 10");
  EXPECT_EQ(scene.At("Inventory", 0), "Wood 5");

  // A split onto another item: the half goes back into its own container.
  for (int i = 1; i < 24; ++i) scene.PutIn("Inventory", i, "Stone", 10);
  scene.PutIn("Inventory", 0, "Fibre", 20);
  scene.Drag("Inventory", 0, "Hotbar", 3, true);
  EXPECT_EQ(scene.Inventory().GetItemCount("Fibre"), 20);
  EXPECT_EQ(scene.At("Hotbar", 3), "Stone 10");
}

// While a drag runs its item is in no holder; closing the bag before the release brings it back.
TEST(ItemDrag, ClosingTheBagDuringADragPutsTheItemBack) {
  DragScene scene;
  scene.PutIn("Inventory", 0, "Wood", 4);
  hearth::Vector2 from;
  ASSERT_TRUE(hearth::WidgetScreenCenter(scene.SlotOf("Inventory", 0).GetGameObject(), from));
  std::string error;
  ASSERT_TRUE(hearth::PointerDownAt(from, hearth::PointerButton::Left, error)) << error;
  scene.world->Step(1.0 / 60);
  ASSERT_TRUE(hearth::PointerMoveTo({from.x + 60, from.y + 40}, error)) << error;
  scene.world->Step(1.0 / 60);
  ASSERT_TRUE(scene.Handler().IsDragging());
  ASSERT_NE(scene.Handler().DraggedCopy(), nullptr);
  EXPECT_EQ(scene.At("Inventory", 0), "-");
  scene.RunUntil(scene.world->GetClock().now + 0.6);
  ASSERT_TRUE(scene.Inventory().SetState.Try(ET::InventoryState::Closed));
  scene.world->Step(1.0 / 60);
  EXPECT_FALSE(scene.Handler().IsDragging());
  EXPECT_EQ(scene.At("Inventory", 0), "Wood 4");
  ASSERT_TRUE(hearth::PointerUpAt({from.x + 60, from.y + 40}, hearth::PointerButton::Left, error)) << error;
  scene.world->Step(1.0 / 60);
  EXPECT_EQ(scene.At("Inventory", 0), "Wood 4");
}

// A second button pressed and dragged from another slot during a drag neither starts a drag of
// its own nor ends this one.
TEST(ItemDrag, ASecondButtonsDragLeavesTheFirstDragAlone) {
  DragScene scene;
  scene.PutIn("Inventory", 0, "Wood", 4);
  scene.PutIn("Inventory", 1, "Stone", 3);
  hearth::Vector2 a, b, c;
  ASSERT_TRUE(hearth::WidgetScreenCenter(scene.SlotOf("Inventory", 0).GetGameObject(), a));
  ASSERT_TRUE(hearth::WidgetScreenCenter(scene.SlotOf("Inventory", 1).GetGameObject(), b));
  ASSERT_TRUE(hearth::WidgetScreenCenter(scene.SlotOf("Inventory", 5).GetGameObject(), c));
  std::string error;
  const auto step = [&] { scene.world->Step(1.0 / 60); };
  ASSERT_TRUE(hearth::PointerDownAt(a, hearth::PointerButton::Left, error)) << error;
  step();
  ASSERT_TRUE(hearth::PointerMoveTo(b, error)) << error;
  step();
  ASSERT_TRUE(scene.Handler().IsDragging());
  ASSERT_TRUE(hearth::PointerDownAt(b, hearth::PointerButton::Right, error)) << error;
  step();
  ASSERT_TRUE(hearth::PointerMoveTo({b.x + 30, b.y}, error)) << error;
  step();
  ASSERT_TRUE(hearth::PointerUpAt({b.x + 30, b.y}, hearth::PointerButton::Right, error)) << error;
  step();
  EXPECT_TRUE(scene.Handler().IsDragging());
  EXPECT_EQ(scene.At("Inventory", 1), "Stone 3");
  ASSERT_TRUE(hearth::PointerMoveTo(c, error)) << error;
  step();
  ASSERT_TRUE(hearth::PointerUpAt(c, hearth::PointerButton::Left, error)) << error;
  step();
  EXPECT_FALSE(scene.Handler().IsDragging());
  EXPECT_EQ(scene.At("Inventory", 0), "-");
  EXPECT_EQ(scene.At("Inventory", 1), "Stone 3");
  EXPECT_EQ(scene.At("Inventory", 5), "Wood 4");
}

TEST(ItemDrag, NothingIsLiftedWhileTheBagIsClosed) {
  InventoryScene scene(DragScene::Options());
  scene.Put(*scene.SlotOf("Hotbar", 0).ItemHolder(), "Wood", 5);
  std::string error;
  ASSERT_TRUE(hearth::DragWidget(scene.SlotOf("Hotbar", 0).GetGameObject(), scene.SlotOf("Hotbar", 3).GetGameObject(),
                                 hearth::PointerButton::Left, error))
      << error;
  EXPECT_EQ(InventoryScene::Describe(*scene.SlotOf("Hotbar", 0).ItemHolder()), "Wood 5");
  EXPECT_EQ(InventoryScene::Describe(*scene.SlotOf("Hotbar", 3).ItemHolder()), "-");
}

}  // namespace
