/*
 * Exercises an inventory slot from the items it accepts to the copy shown while dragging. Most
 * tests build a small scene, put items into a slot's holder and read the slot's icon, label and
 * bar; a change in the holder refreshes the slot, which then tells its own listeners. Drag and
 * selection tests go through the current event system, so the scene has to exist before they ask
 * for it. Tests of acceptance and of a slot without an icon need just a bare slot in an empty
 * world.
 */
#include "inventory/slot.h"

#include <gtest/gtest.h>

#include "hearth/canvas_group.h"
#include "hearth/ui_driver.h"
#include "hearth/ui_event_system.h"
#include "inventory/inventory_scene.h"

namespace Emberwild {
namespace {

using inventory_test::InventoryScene;
using State = ET::InventoryState;

// The properties carry no values, since acceptance looks at their names alone.
ItemData Definition(const char* name, const char* category, std::vector<const char*> properties) {
  ItemData data;
  data.m_Name = name;
  data.m_Category = category;
  for (const char* property : properties) data.m_PropertyValues.emplace_back(property, ItemProperty::Type::None);
  return data;
}

ReorderableStringList List(std::initializer_list<const char*> names) {
  ReorderableStringList list;
  for (const char* name : names) list.List().emplace_back(name);
  return list;
}

// The two lists work differently: one matching category is enough, but every listed property must
// be present. Coal has Fuel Time and lacks Durability, so it fails when both are required. An
// empty list sets no condition, and an item has to pass both lists.
TEST(SlotAcceptance, TheRequiredCategoriesAndPropertiesDecide) {
  const ItemData hat = Definition("Fur Hat", "Head Equipment", {"Durability"});
  const ItemData coat = Definition("Fur Coat", "Torso Equipment", {"Durability"});
  const ItemData coal = Definition("Coal", "Fuel", {"Fuel Time"});
  const ItemData fuelHat = Definition("Straw Hat", "Head Equipment", {"Fuel Time", "Durability"});
  struct Case {
    const char* name;
    ReorderableStringList categories, properties;
    const ItemData* item;
    bool allowed;
  };
  const Case cases[] = {
      {"a head place refuses a torso item", List({"Head Equipment"}), {}, &coat, false},
      {"a head place accepts a head item", List({"Head Equipment"}), {}, &hat, true},
      {"any listed category will do", List({"Torso Equipment", "Head Equipment"}), {}, &hat, true},
      {"categories compare exactly", List({"head equipment"}), {}, &hat, false},
      {"a fuel place refuses an item without fuel, whatever its category", {}, List({"Fuel Time"}), &hat, false},
      {"a fuel place accepts fuel", {}, List({"Fuel Time"}), &coal, true},
      {"every required property must be there", {}, List({"Fuel Time", "Durability"}), &coal, false},
      {"categories and properties both count", List({"Head Equipment"}), List({"Fuel Time"}), &fuelHat, true},
      {"empty lists accept anything", {}, {}, &coal, true},
  };
  hearth::World world;
  Slot* slot = world.CreateGameObject("Slot").AddComponent<Slot>();
  for (const Case& c : cases) {
    // Both lists are replaced for each case, so nothing required by an earlier one remains on the
    // shared slot.
    slot->SetRequiredCategories(c.categories);
    slot->SetRequiredProperties(c.properties);
    SavableItem item(*c.item, 1);
    EXPECT_EQ(slot->AllowsItem(&item), c.allowed) << c.name;
  }
  // The last case left both lists empty, which accepts any item, and a null item is refused even
  // so.
  EXPECT_FALSE(slot->AllowsItem(nullptr));
}

TEST(SlotRefresh, TheSlotShowsIconCountAndDurabilityOfItsItem) {
  struct Case {
    const char* name;
    const char* item;  // null: empty
    int count;
    float durability;  // below 0: left as the item has it
    bool icon, label;
    const char* text;
    bool bar;
    float fill;
  };
  const Case cases[] = {
      {"an empty holder", nullptr, 0, -1, false, false, "", false, 0},
      {"a stack of one shows no count", "Wood", 1, -1, true, false, "", false, 0},
      {"a stack of twelve", "Fibre", 12, -1, true, true, "x12", false, 0},
      {"half the durability", "Jacket", 1, -1, true, false, "", true, 0.5f},
      {"worn down to a fifth", "Revolver", 1, 20, true, false, "", true, 0.2f},
  };
  InventoryScene scene;
  Slot& slot = scene.SlotOf("Hotbar", 2);
  for (const Case& c : cases) {
    // Clearing the label first makes an expected empty text mean that this case wrote none.
    // Otherwise the x12 of the Fibre case could still stand in the hidden label of the Jacket
    // case.
    slot.m_StackDisplayer->m_Text = "";
    if (c.item == nullptr)
      slot.ItemHolder()->SetItem(nullptr);
    else
      scene.Put(*slot.ItemHolder(), c.item, c.count);
    // The default becomes 100 whatever the item defines, so a durability of 20 fills the bar to 20
    // / 100 = 0.2.
    if (c.durability >= 0)
      slot.CurrentItem()
          ->GetPropertyValue("Durability")
          ->SetValue(ItemProperty::Type::Float, ItemProperty::Float(c.durability, 100));
    // The durability was changed after the item went into the holder, so the slot is refreshed by
    // hand before its widgets are read.
    slot.Refresh();
    EXPECT_EQ(slot.m_ItemIcon->IsEnabled(), c.icon) << c.name;
    EXPECT_EQ(slot.m_StackDisplayer->IsEnabled(), c.label) << c.name;
    EXPECT_EQ(slot.m_StackDisplayer->m_Text, c.text) << c.name;
    EXPECT_EQ(slot.m_DurabilityBar.Active(), c.bar) << c.name;
    EXPECT_EQ(slot.m_DurabilityBar.m_Background->ActiveSelf(), c.bar) << c.name;
    if (c.bar) {
      EXPECT_FLOAT_EQ(slot.m_DurabilityBar.m_Bar->FillAmount(), c.fill) << c.name;
    }
    if (c.item != nullptr) {
      EXPECT_EQ(slot.m_ItemIcon->m_Sprite, IconSprite(scene.Item(c.item))) << c.name;
    }
  }
}

TEST(SlotRefresh, TheBarTakesTheGradientColourOfItsFill) {
  InventoryScene scene;
  Slot& slot = scene.SlotOf("Hotbar", 0);
  scene.Put(*slot.ItemHolder(), "Jacket", 1);
  // No refresh is called here: putting the item into the holder has already coloured the bar. The
  // Jacket starts at half its durability, hence the gradient at 0.5.
  const hearth::Color colour = slot.m_DurabilityBar.m_Bar->m_Color;
  EXPECT_EQ(colour, slot.m_DurabilityBar.m_ColorGradient.Evaluate(0.5f));
  EXPECT_NEAR(colour.r, 0.5f, 1e-5);
  EXPECT_NEAR(colour.g, 0.5f, 1e-5);
}

TEST(SlotRefresh, ASlotFollowsOnlyTheHolderItIsBoundTo) {
  InventoryScene scene;
  Slot& slot = scene.SlotOf("Hotbar", 0);
  const std::shared_ptr<ItemHolder> first = slot.ItemHolder();
  auto second = std::make_shared<ItemHolder>();
  int refreshes = 0;
  slot.Refreshed.AddListener([&refreshes](Slot&) { ++refreshes; });

  // Linking must both drop the old holder and follow the new one. If the slot still listened to
  // the first, the wood put there would raise the count to 2.
  slot.LinkWithHolder(second);
  EXPECT_EQ(refreshes, 1) << "linking refreshes";
  scene.Put(*first, "Wood", 3);
  EXPECT_EQ(refreshes, 1) << "the old holder is no longer followed";
  scene.Put(*second, "Fibre", 4);
  EXPECT_EQ(slot.m_StackDisplayer->m_Text, "x4");
  // Filling the holder may raise more than one update, so the exact number is left open.
  EXPECT_GT(refreshes, 1);
}

TEST(SlotRefresh, ASlotWithoutAnIconStillTellsItRefreshed) {
  hearth::World world;
  Slot* slot = world.CreateGameObject("Slot").AddComponent<Slot>();
  int refreshes = 0;
  slot->Refreshed.AddListener([&refreshes](Slot&) { ++refreshes; });
  slot->LinkWithHolder(std::make_shared<ItemHolder>());
  slot->Refresh();
  // One refresh comes from linking and one from the direct call, though this slot has no widgets
  // to update.
  EXPECT_EQ(refreshes, 2);
}

// ---------------------------------------------------------------- drag end

class SlotDragEnd : public ::testing::Test {
 protected:
  // Drags hotbar slot 1 onto hotbar slot 4, where a stand-in for the drag-and-drop handler
  // does `onEnd` first, as the real one does.
  void DragOntoAnotherSlot(std::function<void(Slot& source)> onEnd) {
    // The slot looks at its holder after this listener has run, so what the listener leaves there
    // decides the outcome: an empty holder disables the slot, a filled one returns it to normal.
    scene.Container("Hotbar").Slot_EndDrag.AddListener(
        [onEnd](hearth::PointerEventData&, Slot& slot, ItemContainer&) { onEnd(slot); });
    std::string error;
    ASSERT_TRUE(hearth::DragWidget(source.GetGameObject(), scene.SlotOf("Hotbar", 4).GetGameObject(),
                                   hearth::PointerButton::Left, error))
        << error;
  }
  InventoryScene scene;
  // Bound through the scene, so the scene must be declared before it; members are initialised in
  // the order of their declaration.
  Slot& source = scene.SlotOf("Hotbar", 1);
};

TEST_F(SlotDragEnd, AnEmptiedSourceTurnsDisabledAndLosesTheSelection) {
  scene.Put(*source.ItemHolder(), "Wood", 5);
  DragOntoAnotherSlot([this](Slot& slot) {
    // The target takes the item before the source is cleared, because the source's holder is where
    // the item is read from.
    scene.SlotOf("Hotbar", 4).ItemHolder()->SetItem(slot.CurrentItem());
    slot.ItemHolder()->SetItem(nullptr);
  });
  EXPECT_EQ(source.VisualState(), hearth::SelectionState::Disabled);
  EXPECT_EQ(hearth::EventSystem::Current()->CurrentSelectedGameObject(), nullptr);
  EXPECT_EQ(InventoryScene::Describe(*scene.SlotOf("Hotbar", 4).ItemHolder()), "Wood 5");
}

TEST_F(SlotDragEnd, ASourceWhoseItemCameBackTurnsNormal) {
  scene.Put(*source.ItemHolder(), "Wood", 5);
  // A listener that does nothing stands for a drop that was refused: the wood is still in the
  // source when the drag ends.
  DragOntoAnotherSlot([](Slot&) {});
  EXPECT_EQ(source.VisualState(), hearth::SelectionState::Normal);
  EXPECT_EQ(hearth::EventSystem::Current()->CurrentSelectedGameObject(), nullptr);
}

// Dragging onto another slot clears the selection, but here source and target are the same, so the
// selection made by the press stays. The slot is empty and still does not turn disabled.
TEST(SlotDragEndOnItself, ADragBackOntoTheSlotLeavesItsStateToThePointer) {
  InventoryScene scene;
  Slot& slot = scene.SlotOf("Hotbar", 1);
  std::string error;
  ASSERT_TRUE(hearth::DragWidget(slot.GetGameObject(), slot.GetGameObject(), hearth::PointerButton::Left, error))
      << error;
  EXPECT_EQ(hearth::EventSystem::Current()->CurrentSelectedGameObject(), &slot.GetGameObject());
  EXPECT_EQ(slot.VisualState(), hearth::SelectionState::Selected);
}

// ---------------------------------------------------------------- selection

TEST(SlotSelection, OverABlockerWhileTheInventoryIsOpenASlotWithAnItemKeepsItsSelection) {
  struct Case {
    const char* name;
    bool item, open, overBlocker;
    bool kept;
  };
  // Each of the last three cases drops one condition, which shows that every one of them is
  // needed.
  const Case cases[] = {
      {"all three hold", true, true, true, true},
      {"an empty slot lets go", false, true, true, false},
      {"a closed inventory lets go", true, false, true, false},
      {"the pointer elsewhere lets go", true, true, false, false},
  };
  for (const Case& c : cases) {
    // A new scene for each case keeps the selection, the blockers and the listeners of one case
    // out of the next.
    InventoryScene scene;
    Slot& slot = scene.SlotOf("Hotbar", 0);
    Slot& blocker = scene.SlotOf("Hotbar", 5);
    // An ordinary hotbar slot plays the blocker; being in this list is what makes it one.
    scene.Gui().m_SelectionBlockers.emplace_back(blocker.GetGameObject().GetComponent<hearth::RectTransform>());
    if (c.item) scene.Put(*slot.ItemHolder(), "Wood", 2);
    if (c.open) {
      // The inventory is asked to open after some scene time has passed, and the assert makes sure
      // that the request was granted.
      scene.RunUntil(0.6);
      ASSERT_TRUE(scene.Inventory().SetState.Try(State::Normal));
    }
    hearth::EventSystem& events = *hearth::EventSystem::Current();
    events.SetSelectedGameObject(&slot.GetGameObject());
    int deselects = 0;
    slot.E_Deselect.AddListener([&deselects](hearth::BaseEventData&, Slot&) { ++deselects; });
    // This point is meant to lie off the blocker. It is replaced by the blocker's centre in the
    // cases that need the pointer there.
    hearth::Vector2 at{5, 700};
    if (c.overBlocker) hearth::WidgetScreenCenter(blocker.GetGameObject(), at);
    events.PointerMove(at);

    // A kept selection must not even announce a deselect, which is checked right after the call.
    // The selection itself is checked a frame later, so the slot may take it back during that
    // frame.
    events.SetSelectedGameObject(nullptr);
    EXPECT_EQ(deselects, c.kept ? 0 : 1) << c.name;
    scene.world->Step(1.0 / 60);

    EXPECT_EQ(events.CurrentSelectedGameObject() == &slot.GetGameObject(), c.kept) << c.name;
  }
}

TEST(SlotSelection, SelectingRaisesTheSlotsEvent) {
  InventoryScene scene;
  Slot& slot = scene.SlotOf("Hotbar", 3);
  std::vector<Slot*> selected;
  slot.E_Select.AddListener([&selected](hearth::BaseEventData&, Slot& s) { selected.push_back(&s); });
  hearth::EventSystem::Current()->SetSelectedGameObject(&slot.GetGameObject());
  // Comparing the whole list checks both that the event came once and that it named this slot.
  EXPECT_EQ(selected, std::vector<Slot*>{&slot});
  EXPECT_TRUE(slot.HasSelection());
}

// ---------------------------------------------------------------- scale and drag copy

TEST(SlotScale, TheScaleMovesEvenlyToItsTargetOverTheDuration) {
  InventoryScene scene;
  Slot& slot = scene.SlotOf("Hotbar", 0);
  scene.RunUntil(1);
  const double start = scene.world->GetClock().now;
  // The way from 1 to 1.6 in 0.2 seconds is 3 a second, or 0.05 a frame. The call itself takes the
  // first step, to 1.05, and six frames later seven steps have been taken, giving 1.35. The last
  // check comes 0.3 seconds after the start, late enough to show that the scale stops at its
  // target.
  slot.SetScale({1.6f, 1.6f, 1.6f}, 0.2f);
  EXPECT_NEAR(slot.GetTransform().LocalScale().x, 1 + 0.6f / 0.2f / 60, 1e-4) << "the first step is in the call";
  for (int frame = 0; frame < 6; ++frame) scene.world->Step(1.0 / 60);
  EXPECT_NEAR(slot.GetTransform().LocalScale().x, 1 + 7 * 0.05f, 1e-4) << "one step a frame";
  scene.RunUntil(start + 0.3);
  EXPECT_NEAR(slot.GetTransform().LocalScale().x, 1.6f, 1e-3);
}

TEST(SlotScale, ANewScaleStopsTheRunningOneAndADurationOfZeroChangesNothing) {
  InventoryScene scene;
  Slot& slot = scene.SlotOf("Hotbar", 0);
  scene.RunUntil(1);
  // Going from 1 to 3 in one second adds about 0.2 in the tenth of a second before the check, so
  // the scale is clearly on its way but far from done.
  slot.SetScale({3, 3, 3}, 1);
  scene.RunUntil(1.1);
  const float reached = slot.GetTransform().LocalScale().x;
  ASSERT_GT(reached, 1.1f);

  // A duration of zero does not jump to the target: it stops the running change and leaves the
  // scale where it was. The wait until 2.5 goes past the time when the old change would have
  // ended, so one still running would show.
  slot.SetScale({1, 1, 1}, 0);
  scene.RunUntil(2.5);
  EXPECT_EQ(slot.GetTransform().LocalScale().x, reached);

  slot.SetScale({1, 1, 1}, 0.1f);
  scene.RunUntil(3);
  EXPECT_NEAR(slot.GetTransform().LocalScale().x, 1, 1e-3);
}

TEST(SlotDragTemplate, TheCopyShowsTheGivenItemTranslucentAndDoesNothing) {
  InventoryScene scene;
  Slot& slot = scene.SlotOf("Hotbar", 0);
  scene.Put(*slot.ItemHolder(), "Revolver", 1);
  // The given item differs from the slot's Revolver in count and kind, so the checks can tell
  // where each part of the copy comes from: the count from this item, the icon from the slot.
  // Twelve is set directly to make the label appear.
  auto stack = std::make_shared<SavableItem>(scene.Item("Jacket"), 1);
  stack->SetCurrentInStack(12);

  hearth::RectTransform* rect = slot.GetDragTemplate(*stack, 0.75f);
  ASSERT_NE(rect, nullptr);
  // Parts removed from the copy go away when destroyed objects are flushed, so this has to come
  // before the search for the frame.
  scene.world->FlushDestroyed();

  hearth::GameObject& copy = rect->GetGameObject();
  Slot* copied = copy.GetComponent<Slot>();
  EXPECT_EQ(copy.GetTransform().Parent(), nullptr);
  EXPECT_EQ(copy.GetTransform().FindDeep("Frame"), nullptr);
  EXPECT_FALSE(copied->IsEnabled());
  EXPECT_FALSE(copy.GetComponent<hearth::Image>()->IsEnabled());
  EXPECT_TRUE(copied->m_ItemIcon->IsEnabled());
  EXPECT_EQ(copied->m_ItemIcon->m_Sprite, slot.m_ItemIcon->m_Sprite) << "the icon stays the slot's";
  EXPECT_TRUE(copied->m_StackDisplayer->IsEnabled());
  EXPECT_EQ(copied->m_StackDisplayer->m_Text, "x12");
  EXPECT_TRUE(copied->m_DurabilityBar.Active());
  EXPECT_EQ(copy.GetComponent<hearth::CanvasGroup>()->m_Alpha, 0.75f);
  // Bound to no holder, the copy cannot follow later changes of the slot's contents.
  EXPECT_EQ(copied->ItemHolder(), nullptr);
  EXPECT_TRUE(slot.m_ItemIcon->IsEnabled()) << "the slot itself is unchanged";
}

}  // namespace
}  // namespace Emberwild
