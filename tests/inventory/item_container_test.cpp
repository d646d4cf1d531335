/*
 * Exercises ItemContainer inside a loaded InventoryScene: binding lists of holders to slots,
 * adding and removing items, relaying slot events, shift transfers and the items the hotbar
 * refuses. Items are usually put straight into holders, the container or a simulated pointer then
 * acts, and the holders are read back. Table-driven tests build a new scene for each case, so no
 * items carry over. The InventoryKeys state is static and outlives a scene, so tests that press
 * shift have to reset it themselves.
 */
#include "inventory/item_container.h"

#include <gtest/gtest.h>

#include "hearth/ui_driver.h"
#include "hearth/ui_event_system.h"
#include "inventory/inventory_keys.h"
#include "inventory/inventory_scene.h"

namespace Emberwild {
namespace {

using inventory_test::InventoryScene;
using Holders = std::vector<std::shared_ptr<ItemHolder>>;

// Every holder is a separate empty object, so comparing pointers later tells exactly which holder
// a slot is bound to.
Holders MakeHolders(std::size_t count) {
  Holders holders;
  for (std::size_t i = 0; i < count; ++i) holders.push_back(std::make_shared<ItemHolder>());
  return holders;
}

// ActiveSelf reads the slot's own flag, so a closed window around the slots does not change the
// result.
std::vector<bool> Shown(const ItemContainer& container) {
  std::vector<bool> shown;
  for (const hearth::Ref<Slot>& slot : container.Slots()) shown.push_back(slot->GetGameObject().ActiveSelf());
  return shown;
}

// Builds the expected flags for Shown: (6, 24) gives six true and then eighteen false. The min
// keeps the fill inside the vector when more are asked for than exist.
std::vector<bool> FirstShown(std::size_t shown, std::size_t all) {
  std::vector<bool> flags(all, false);
  std::fill(flags.begin(), flags.begin() + static_cast<std::ptrdiff_t>(std::min(shown, all)), true);
  return flags;
}

// ---------------------------------------------------------------- set-up

TEST(ItemContainerSetup, TheFirstSlotsShowTheHoldersAndTheRestAreHiddenAndUnbound) {
  struct Case {
    const char* name;
    std::vector<std::size_t> setups;  // holders of each set-up, in turn
    std::size_t slots;                // slots afterwards
  };
  // The container starts with the 24 slots of the scene. A set-up with 30 holders adds six copies,
  // and slots are not taken away again: after {30, 3} there are still 30, of which 27 are hidden.
  const Case cases[] = {
      {"fewer holders than slots", {6}, 24},
      {"more holders than slots makes copies", {30}, 30},
      {"as many as there are", {24}, 24},
      {"a larger set-up after a smaller one shows the hidden slots again", {6, 12}, 24},
      {"a smaller set-up after copies keeps the copies hidden", {30, 3}, 30},
      {"no holders at all", {0}, 24},
  };
  for (const Case& c : cases) {
    InventoryScene scene;
    ItemContainer& container = scene.Container("Inventory");
    Holders holders;
    for (std::size_t count : c.setups) {
      // Only the last list is kept, since the checks below describe the state after the final
      // set-up. Holders of an earlier one must no longer be bound.
      holders = MakeHolders(count);
      container.Setup(holders);
    }
    // The inactive template lies under the same parent as the slots but is not counted, hence 24
    // and not 25.
    ASSERT_EQ(container.Slots().size(), c.slots) << c.name;
    EXPECT_EQ(Shown(container), FirstShown(holders.size(), c.slots)) << c.name;
    // A hidden slot must also have let go of its holder; otherwise a slot left from a larger
    // set-up would still point at an old list.
    for (std::size_t i = 0; i < c.slots; ++i)
      EXPECT_EQ(container.Slots()[i]->ItemHolder(), i < holders.size() ? holders[i] : nullptr) << c.name << " " << i;
    EXPECT_TRUE(container.IsSetUp()) << c.name;
    EXPECT_FALSE(container.m_SlotTemplate->GetGameObject().ActiveSelf()) << c.name << ": the template is hidden again";
  }
}

TEST(ItemContainerSetup, CopiesOfTheTemplateSitUnderTheSlotsParentInTheirOwnCells) {
  InventoryScene scene;
  ItemContainer& container = scene.Container("Hotbar");
  // The hotbar has six slots, so eight holders force two copies, at indexes 6 and 7.
  container.Setup(MakeHolders(8));
  ASSERT_EQ(container.Slots().size(), 8u);
  for (std::size_t i = 6; i < 8; ++i) {
    const Slot& copy = *container.Slots()[i];
    EXPECT_EQ(copy.GetGameObject().Name(), "Slot Template(Clone)");
    EXPECT_EQ(copy.GetTransform().Parent(), container.m_SlotsParent.Get());
    EXPECT_EQ(copy.GetTransform().LocalScale(), hearth::Vector3::One());
    EXPECT_EQ(copy.Parent(), &container);
  }
  // Each slot takes the pointer at its own centre: none lies on another.
  hearth::EventSystem& events = *hearth::EventSystem::Current();
  // The hit test goes through the event system, so a copy lying on top of another slot would be
  // found here even if its parent and scale were right.
  for (const hearth::Ref<Slot>& slot : container.Slots()) {
    hearth::Vector2 centre;
    ASSERT_TRUE(hearth::WidgetScreenCenter(slot->GetGameObject(), centre));
    EXPECT_EQ(events.ObjectAt(centre), &slot->GetGameObject());
  }
}

// Each set-up lacks just one of the two references, and both must end in the same message, which
// explains the count of 2. The holder bound beforehand is kept to show that a refused set-up
// leaves the old binding alone.
TEST(ItemContainerSetup, WithoutATemplateOrAParentNothingChanges) {
  InventoryScene scene;
  ItemContainer& container = scene.Container("Hotbar");
  const std::shared_ptr<ItemHolder> bound = container.Slots()[0]->ItemHolder();
  container.m_SlotTemplate = nullptr;
  container.Setup(MakeHolders(2));
  // The hotbar's own template reference was cleared above, so Loot's is borrowed to leave the
  // parent as the only thing missing.
  container.m_SlotTemplate = scene.Container("Loot").m_SlotTemplate;
  container.m_SlotsParent = nullptr;
  container.Setup(MakeHolders(2));
  EXPECT_EQ(scene.log.Count(hearth::LogLevel::Error,
                            "You tried to create slots for this container, but the slot template is null / not "
                            "assigned in the inspector!"),
            2u);
  EXPECT_EQ(container.Slots().size(), 6u);
  EXPECT_EQ(container.Slots()[0]->ItemHolder(), bound);
  EXPECT_EQ(Shown(container), FirstShown(6, 6));
}

// IsOpen needs both conditions. Loot's window is open from the start, yet the answer is false
// until a holder is bound, and closing the window makes it false again.
TEST(ItemContainerSetup, OneHolderBindsTheFirstSlot) {
  InventoryScene scene;
  ItemContainer& loot = scene.Container("Loot");
  EXPECT_FALSE(loot.IsOpen()) << "not set up yet";
  auto holder = std::make_shared<ItemHolder>();
  loot.Setup(holder);
  EXPECT_EQ(loot.Slots()[0]->ItemHolder(), holder);
  EXPECT_EQ(Shown(loot), FirstShown(1, 8));
  EXPECT_TRUE(loot.IsOpen());
  loot.m_Window->Close();
  EXPECT_FALSE(loot.IsOpen());
}

// ---------------------------------------------------------------- item operations

TEST(ItemContainerItems, AnItemAddedWithItsValuesKeepsThem) {
  InventoryScene scene;
  ItemContainer& hotbar = scene.Container("Hotbar");
  auto revolver = std::make_shared<SavableItem>(scene.Item("Revolver"), 1);
  // 7 differs from the database value of 100, so an item rebuilt from its definition alone would
  // be caught by the check below.
  revolver->GetPropertyValue("Durability")->SetValue(ItemProperty::Type::Float, ItemProperty::Float(7, 100));
  int added = 0;
  ASSERT_TRUE(hotbar.TryAddItem(revolver, added));
  EXPECT_EQ(added, 1);
  const std::shared_ptr<SavableItem> held = hotbar.Slots()[0]->CurrentItem();
  ASSERT_NE(held, nullptr);
  EXPECT_NE(held, revolver) << "a new item with the same values";
  EXPECT_EQ(held->GetPropertyValue("Durability")->Float().Current(), 7);
  EXPECT_FALSE(hotbar.TryAddItem(std::shared_ptr<SavableItem>()));
}

TEST(ItemContainerItems, ByNameTheDatabaseOfTheInventoryIsAsked) {
  InventoryScene scene;
  ItemContainer& hotbar = scene.Container("Hotbar");
  int added = 0;
  // With stacks of 10, 14 stones need more than one slot, so GetItemCount has to add up several
  // stacks.
  EXPECT_TRUE(hotbar.TryAddItem("Stone", 14, added));
  EXPECT_EQ(added, 14);
  // `added` still holds 14 from the call before, so the 0 expected next proves that a failed add
  // writes the count as well.
  EXPECT_FALSE(hotbar.TryAddItem("Gold", 1, added));
  EXPECT_EQ(added, 0);
  EXPECT_EQ(hotbar.GetItemCount("Stone"), 14);
  EXPECT_EQ(hotbar.GetItemCount(scene.Item("Stone").m_Id), 14);
  // Names are matched with their case: "stone" finds none of the 14.
  EXPECT_EQ(hotbar.GetItemCount("stone"), 0);

  int removed = 0;
  // 11 is more than one stack can hold, so the removal has to go on into another slot; 14 - 11
  // leaves 3.
  hotbar.RemoveItems("Stone", 11, removed);
  EXPECT_EQ(removed, 11);
  EXPECT_EQ(hotbar.GetItemCount("Stone"), 3);
}

// Slots 2 and 4 hold equal stacks, so a search by name or count would empty slot 2. Holding
// `second` keeps the item alive after its removal, and the last call then asks for an item that no
// slot has any more.
TEST(ItemContainerItems, RemovingAnItemEmptiesTheFirstSlotThatHoldsThatVeryItem) {
  InventoryScene scene;
  ItemContainer& hotbar = scene.Container("Hotbar");
  scene.Put(*hotbar.Slots()[2]->ItemHolder(), "Wood", 3);
  scene.Put(*hotbar.Slots()[4]->ItemHolder(), "Wood", 3);
  const std::shared_ptr<SavableItem> second = hotbar.Slots()[4]->CurrentItem();
  EXPECT_TRUE(hotbar.TryRemoveItem(second));
  EXPECT_TRUE(hotbar.Slots()[2]->HasItem());
  EXPECT_FALSE(hotbar.Slots()[4]->HasItem());
  EXPECT_FALSE(hotbar.TryRemoveItem(second));
}

// The hotbar is full: five slots of Fibre at their limit of 20, and Stone at 7 of 10. Of Loot's 8
// stones 3 fit, which leaves 5, and the Jacket finds no free slot. The empty holder between them
// checks that a gap does not stop the transfer.
TEST(ItemContainerItems, AddingAllFromAnotherMovesWhatFitsAndLeavesTheRest) {
  InventoryScene scene;
  ItemContainer& hotbar = scene.Container("Hotbar");
  ItemContainer& loot = scene.Container("Loot");
  Holders lootHolders = MakeHolders(3);
  loot.Setup(lootHolders);
  // The slots share these holders with the test, so items put in after Setup are seen by the
  // container.
  scene.Put(*lootHolders[0], "Stone", 8);
  scene.Put(*lootHolders[2], "Jacket", 1);
  for (int i = 0; i < 5; ++i) scene.Put(*hotbar.ItemHolders()[static_cast<std::size_t>(i)], "Fibre", 20);
  scene.Put(*hotbar.ItemHolders()[5], "Stone", 7);

  hotbar.AddAllFrom(loot);

  EXPECT_EQ(InventoryScene::Describe(*hotbar.ItemHolders()[5]), "Stone 10");
  EXPECT_EQ(InventoryScene::Describe(lootHolders), (std::vector<std::string>{"Stone 5", "-", "Jacket 1"}))
      << "what did not fit stays";
}

// ---------------------------------------------------------------- relays

TEST(ItemContainerRelays, EverySlotEventIsRelayedWithTheSlotAndForDragsTheContainer) {
  InventoryScene scene;
  ItemContainer& hotbar = scene.Container("Hotbar");
  std::vector<std::string> heard;
  auto note = [&heard](const char* what, Slot& slot) {
    heard.push_back(std::string(what) + " " + slot.GetGameObject().Name());
  };
  hotbar.Slot_PointerDown.AddListener([&](hearth::PointerEventData&, Slot& s) { note("down", s); });
  hotbar.Slot_PointerUp.AddListener([&](hearth::PointerEventData&, Slot& s) { note("up", s); });
  hotbar.Slot_Select.AddListener([&](hearth::BaseEventData&, Slot& s) { note("select", s); });
  hotbar.Slot_Refreshed.AddListener([&](Slot& s) { note("refreshed", s); });
  // Makes a listener for each drag event. `what` is captured by value because the parameter is
  // gone by the time the event fires; the rest are locals of the test and outlive the calls.
  auto drag = [&](const char* what) {
    return [&, what](hearth::PointerEventData&, Slot& s, ItemContainer& c) {
      EXPECT_EQ(&c, &hotbar);
      note(what, s);
    };
  };
  hotbar.Slot_BeginDrag.AddListener(drag("begin"));
  hotbar.Slot_Drag.AddListener(drag("drag"));
  hotbar.Slot_EndDrag.AddListener(drag("end"));

  std::string error;
  ASSERT_TRUE(hearth::DragWidget(hotbar.Slots()[1]->GetGameObject(), hotbar.Slots()[3]->GetGameObject(),
                                 hearth::PointerButton::Left, error))
      << error;
  // Filling the holder directly is what triggers the refresh, so a change made behind the slot's
  // back is relayed too.
  scene.Put(*hotbar.Slots()[3]->ItemHolder(), "Wood", 1);

  // All pointer events name slot 1, where the press began, although the drag ends over slot 3. No
  // refresh shows up during the drag: this scene has no drag handler, so the gesture moves no
  // item.
  EXPECT_EQ(heard, (std::vector<std::string>{"select Slot 1", "down Slot 1", "begin Slot 1", "drag Slot 1",
                                             "drag Slot 1", "up Slot 1", "end Slot 1", "refreshed Slot 3"}));
}

// The scene has already bound the hotbar, so this is a second set-up over the same six slots. If
// it subscribed to them again, one Refresh would count as 2.
TEST(ItemContainerRelays, ASetUpAgainRelaysEachEventOnce) {
  InventoryScene scene;
  ItemContainer& hotbar = scene.Container("Hotbar");
  hotbar.Setup(MakeHolders(6));
  int refreshed = 0;
  hotbar.Slot_Refreshed.AddListener([&refreshed](Slot&) { ++refreshed; });
  hotbar.Slots()[0]->Refresh();
  EXPECT_EQ(refreshed, 1);
}

// ---------------------------------------------------------------- quick transfer

TEST(ItemContainerQuickTransfer, AShiftPressMovesTheItemToTheOtherCollection) {
  struct Case {
    const char* name;
    const char* from;
    bool lootOpen;
    bool shift;
    hearth::PointerButton button;
    const char* to;  // null: nothing moves
  };
  // The target depends on the source and on whether Loot is open: the inventory sends to Loot if
  // it is open and otherwise to the hotbar, while the hotbar and Loot send to the inventory.
  const Case cases[] = {
      {"from the inventory to the hotbar", "Inventory", false, true, hearth::PointerButton::Left, "Hotbar"},
      {"from the inventory to an open loot", "Inventory", true, true, hearth::PointerButton::Left, "Loot"},
      {"from the hotbar to the inventory", "Hotbar", true, true, hearth::PointerButton::Left, "Inventory"},
      {"from the loot to the inventory", "Loot", true, true, hearth::PointerButton::Left, "Inventory"},
      {"without shift nothing moves", "Inventory", false, false, hearth::PointerButton::Left, nullptr},
      {"another button moves nothing", "Inventory", false, true, hearth::PointerButton::Right, nullptr},
  };
  for (const Case& c : cases) {
    InventoryScene scene;
    // Clears key state that an earlier case or test may have left, since a new scene does not do
    // so.
    InventoryKeys::Reset();
    Holders lootHolders = MakeHolders(4);
    // Setting Loot up is enough to open it, because its window is open from the start. The four
    // holders also bind slot 2, which the case that starts from Loot uses as its source.
    if (c.lootOpen) scene.Container("Loot").Setup(lootHolders);
    Slot& source = scene.SlotOf(c.from, 2);
    scene.Put(*source.ItemHolder(), "Stone", 6);
    InventoryKeys::LeftShift = c.shift;
    hearth::Vector2 centre;
    ASSERT_TRUE(hearth::WidgetScreenCenter(source.GetGameObject(), centre));
    std::string error;
    ASSERT_TRUE(hearth::PointerDownAt(centre, c.button, error)) << error;
    ASSERT_TRUE(hearth::PointerUpAt(centre, c.button, error)) << error;
    InventoryKeys::Reset();

    if (c.to == nullptr) {
      EXPECT_EQ(InventoryScene::Describe(*source.ItemHolder()), "Stone 6") << c.name;
      continue;
    }
    EXPECT_FALSE(source.HasItem()) << c.name;
    // Stone was put nowhere else in this new scene, so a count of 6 means the whole stack arrived.
    EXPECT_EQ(scene.Container(c.to).GetItemCount("Stone"), 6) << c.name;
  }
}

// The hotbar has room only for 3 stones on its stack of 7. Of the 9 in the source 3 move and 6
// stay, so a transfer may split a stack.
TEST(ItemContainerQuickTransfer, WhatTheTargetHasNoRoomForStaysInTheSource) {
  InventoryScene scene;
  ItemContainer& hotbar = scene.Container("Hotbar");
  for (int i = 0; i < 5; ++i) scene.Put(*hotbar.ItemHolders()[static_cast<std::size_t>(i)], "Fibre", 20);
  scene.Put(*hotbar.ItemHolders()[5], "Stone", 7);
  Slot& source = scene.SlotOf("Inventory", 0);
  scene.Put(*source.ItemHolder(), "Stone", 9);

  InventoryKeys::LeftShift = true;
  std::string error;
  // The result is stored and asserted only after the reset. A failing ASSERT_TRUE returns at once
  // and would leave shift held down for later tests.
  const bool clicked = hearth::ClickWidget(source.GetGameObject(), error);
  InventoryKeys::Reset();
  ASSERT_TRUE(clicked) << error;

  EXPECT_EQ(InventoryScene::Describe(*hotbar.ItemHolders()[5]), "Stone 10");
  EXPECT_EQ(InventoryScene::Describe(*source.ItemHolder()), "Stone 6");
}

}  // namespace
}  // namespace Emberwild

namespace Emberwild {
namespace {

// ---------------------------------------------------------------- the hotbar's refusal

// Every way into the hotbar: the refused items stay where they were, and a tool still goes in.
TEST(HotbarRefusal, JewelsAndGeneBoxesFindNoWayIntoTheHotbar) {
  // A plain function pointer is enough because the lambdas capture nothing; everything they need
  // comes from the scene. True means the item got in or would be let in, whichever way the attempt
  // reports it.
  struct Way {
    const char* name;
    // Tries to bring `item` (in inventory holder 0) into the hotbar; answers whether it said yes.
    bool (*tryIt)(InventoryScene& scene);
  };
  const Way ways[] = {
      {"an add to the Hotbar collection",
       [](InventoryScene& scene) {
         // This way adds one new item by name and leaves holder 0 untouched. Testing `added` as
         // well catches a call that answers false but has still put something in.
         int added = 0;
         const std::string name = scene.Inventory().m_InventoryCollection[0]->CurrentItem()->Name();
         return scene.Inventory().AddItemToCollection(name, 1, "Hotbar", added) || added != 0;
       }},
      {"an add of the item itself",
       [](InventoryScene& scene) {
         return scene.Container("Hotbar").TryAddItem(scene.Inventory().m_InventoryCollection[0]->CurrentItem());
       }},
      {"a shift-click quick transfer",
       [](InventoryScene& scene) {
         InventoryKeys::LeftShift = true;
         std::string error;
         // The click itself must succeed even for a refused item, so its result says nothing about
         // the transfer. That is read from whether the source holder was emptied.
         const bool clicked = hearth::ClickWidget(scene.SlotOf("Inventory", 0).GetGameObject(), error);
         InventoryKeys::Reset();
         EXPECT_TRUE(clicked) << error;
         return !scene.Inventory().m_InventoryCollection[0]->HasItem();
       }},
      {"moving a whole container",
       [](InventoryScene& scene) {
         scene.Container("Hotbar").AddAllFrom(scene.Container("Inventory"));
         return !scene.Inventory().m_InventoryCollection[0]->HasItem();
       }},
      {"a hotbar slot's check of a drop",
       [](InventoryScene& scene) {
         // AllowsItem only answers the question; unlike the transfers, it moves nothing.
         return scene.SlotOf("Hotbar", 0).AllowsItem(scene.Inventory().m_InventoryCollection[0]->CurrentItem().get());
       }},
  };
  // Stone is the control: each way must let it through, which shows that a refusal of the other
  // two comes from the item and not from a way that never works.
  for (const Way& way : ways)
    for (const char* item : {"Jewel", "Gene Box", "Stone"}) {
      SCOPED_TRACE(std::string(way.name) + ", " + item);
      InventoryScene scene;
      scene.Put(*scene.Inventory().m_InventoryCollection[0], item, 2);
      const bool refused = std::string(item) != "Stone";
      EXPECT_EQ(way.tryIt(scene), !refused);
      // Contents are compared only for refused items. For Stone the ways end differently: a
      // transfer empties holder 0, while the slot check leaves it full.
      if (refused) {
        EXPECT_EQ(InventoryScene::Describe(*scene.Inventory().m_InventoryCollection[0]), std::string(item) + " 2");
        EXPECT_EQ(scene.Container("Hotbar").GetItemCount(item), 0);
      }
    }
}

// Asks Accepts directly, without moving anything, to show that the refusal belongs to the hotbar
// and not to the items. Loot answers although it has not been set up here.
TEST(HotbarRefusal, OtherContainersStillTakeJewelsAndGeneBoxes) {
  InventoryScene scene;
  for (const char* item : {"Jewel", "Gene Box"}) {
    EXPECT_TRUE(scene.Container("Inventory").Accepts(scene.Item(item))) << item;
    EXPECT_TRUE(scene.Container("Loot").Accepts(scene.Item(item))) << item;
    EXPECT_FALSE(scene.Container("Hotbar").Accepts(scene.Item(item))) << item;
  }
}

}  // namespace
}  // namespace Emberwild
