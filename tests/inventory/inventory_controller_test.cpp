/*
 * Exercises the inventory controller on small scenes: the timed state gate, container set-up,
 * adding and removing, dropping, wear, death and save requests. A test puts items straight into
 * holders, makes one controller call or sends one player event, then reads holders, slots,
 * windows, the log and any DropProbe objects in the world. State changes depend on the game clock,
 * so the scene has to be run past half a second before a change can be accepted. Wear and death
 * arrive through the player's events, for which the fixture installs a tryer on ChangeHealth. Save
 * requests go through a static event, so the test that listens to it also unsubscribes.
 */
#include "inventory/inventory_controller.h"

#include <gtest/gtest.h>

#include <functional>

#include "framework/tipsys.h"
#include "framework/window.h"
#include "hearth/collider.h"
#include "hearth/physics.h"
#include "hearth/preferences.h"
#include "hearth/rigidbody.h"
#include "hearth/ui_event_system.h"
#include "inventory/inventory_scene.h"

namespace Emberwild {
namespace {

using inventory_test::ContainerSpec;
using inventory_test::DropProbe;
using inventory_test::InventoryScene;
using inventory_test::SceneOptions;
using State = ET::InventoryState;

// Describes all holders, then keeps the first count lines so a test can ignore the empty tail. If
// count were larger than the collection, resize would pad with empty strings, which differ from
// the "-" of an empty holder and so fail the comparison.
std::vector<std::string> Lines(const std::vector<std::shared_ptr<ItemHolder>>& holders, std::size_t count) {
  std::vector<std::string> lines = InventoryScene::Describe(holders);
  lines.resize(count);
  return lines;
}

// ---------------------------------------------------------------- the state gate

TEST(InventoryControllerState, ASecondRequestWithinHalfASecondIsRefusedWhateverItAsks) {
  struct Request {
    // Absolute time on the scene's clock, not the delay since the previous request.
    double at;
    State state;
    bool accepted;
  };
  struct Case {
    const char* name;
    std::vector<Request> requests;
    State final;
  };
  // The wait is measured from the last accepted request. In the fourth case 0.9 is refused, being
  // 0.3 s after 0.6, while 1.15 is accepted because it is 0.55 s after 0.6, although only 0.25 s
  // after the refusal. If a refusal restarted the wait, that last request would fail.
  const Case cases[] = {
      {"nothing before half a second of game clock",
       {{0.1, State::Normal, false}, {0.45, State::Loot, false}},
       State::Closed},
      {"0.4 s apart the second is refused", {{0.6, State::Normal, true}, {1.0, State::Closed, false}}, State::Normal},
      {"0.6 s apart the second is accepted", {{0.6, State::Normal, true}, {1.2, State::Closed, true}}, State::Closed},
      {"a refused request does not restart the wait",
       {{0.6, State::Normal, true}, {0.9, State::Closed, false}, {1.15, State::Loot, true}},
       State::Loot},
      {"any state may follow any other", {{0.6, State::Anvil, true}, {1.2, State::Campfire, true}}, State::Campfire},
  };
  for (const Case& c : cases) {
    // The times in each case start low again, so each case needs a scene with a new clock and no
    // earlier accepted change.
    InventoryScene scene;
    for (const Request& request : c.requests) {
      scene.RunUntil(request.at);
      EXPECT_EQ(scene.Inventory().SetState.Try(request.state), request.accepted) << c.name << " at " << request.at;
    }
    EXPECT_EQ(scene.Inventory().State.Get(), c.final) << c.name;
    // IsClosed has to agree with the stored state, whether the last request was accepted or
    // refused.
    EXPECT_EQ(scene.Inventory().IsClosed(), c.final == State::Closed) << c.name;
  }
}

TEST(InventoryControllerState, AnAcceptedChangeClearsTheWidgetSelection) {
  InventoryScene scene;
  // Something must be selected beforehand, or the null check at the end would pass without the
  // state change doing anything.
  hearth::EventSystem::Current()->SetSelectedGameObject(&scene.SlotOf("Hotbar", 0).GetGameObject());
  scene.RunUntil(0.6);
  ASSERT_TRUE(scene.Inventory().SetState.Try(State::Normal));
  EXPECT_EQ(hearth::EventSystem::Current()->CurrentSelectedGameObject(), nullptr);
}

// The handler is looked up by name on the static type and receives its argument as text, so both
// "Loot" and "0" have to be parsed into a state; "0" gives Closed.
TEST(InventoryControllerState, TheBoundHandlerTakesAStateByNameOrNumber) {
  InventoryScene scene;
  const hearth::HandlerInfo* handler = InventoryController::StaticType().FindHandler("SetState");
  ASSERT_NE(handler, nullptr);
  std::string error;
  scene.RunUntil(0.6);
  ASSERT_TRUE(handler->invoke(&scene.Inventory(), {"Loot"}, error)) << error;
  EXPECT_EQ(scene.Inventory().State.Get(), State::Loot);
  scene.RunUntil(1.2);
  ASSERT_TRUE(handler->invoke(&scene.Inventory(), {"0"}, error)) << error;
  EXPECT_EQ(scene.Inventory().State.Get(), State::Closed);
  // 1.8 is 0.6 s after the last accepted change, so the half-second wait can't be the reason for
  // the two refusals that follow. They come from the text itself, and the state stays Closed.
  scene.RunUntil(1.8);
  EXPECT_FALSE(scene.Inventory().TrySetState("5"));
  EXPECT_FALSE(scene.Inventory().TrySetState("Open"));
  EXPECT_EQ(scene.Inventory().State.Get(), State::Closed);
  EXPECT_TRUE(scene.log.Contains(hearth::LogLevel::Warning, "no inventory state 'Open'"));
}

TEST(InventoryControllerState, EachWindowOpensByItsTriggerOnEveryChange) {
  SceneOptions options;
  options.windowsOpen = false;
  // This window is bound to a trigger that none of the steps below fires, and unlike the others it
  // starts open even though windowsOpen is false.
  options.containers.push_back({"Notes", 1, {}, "Manual", 0, true});
  InventoryScene scene(options);
  Window* inventory = scene.Container("Inventory").m_Window.Get();
  Window* loot = scene.Container("Loot").m_Window.Get();
  Window* notes = scene.Container("Notes").m_Window.Get();
  ASSERT_TRUE(inventory && loot && notes);
  // Without an open window at the start, the expected false in the first step would prove nothing.
  // With it, the step shows that a change also closes windows whose trigger doesn't match.
  ASSERT_TRUE(notes->IsOpen());
  struct Step {
    State state;
    bool inventory, loot, notes;
  };
  // Loot opens two windows at once, and it is entered both from Normal, where the inventory window
  // is already open, and from Closed, where neither is. Furnace closes the loot window but leaves
  // the inventory open.
  const Step steps[] = {
      {State::Normal, true, false, false},  {State::Loot, true, true, false}, {State::Furnace, true, false, false},
      {State::Closed, false, false, false}, {State::Loot, true, true, false}, {State::Closed, false, false, false},
  };
  double at = 0.6;
  for (const Step& step : steps) {
    scene.RunUntil(at);
    // A spacing of 0.6 s keeps every step clear of the half-second wait, so the steps run at 0.6,
    // 1.2 and so on up to 3.6.
    at += 0.6;
    ASSERT_TRUE(scene.Inventory().SetState.Try(step.state)) << ToString(step.state);
    EXPECT_EQ(inventory->IsOpen(), step.inventory) << ToString(step.state);
    EXPECT_EQ(loot->IsOpen(), step.loot) << ToString(step.state);
    EXPECT_EQ(notes->IsOpen(), step.notes) << ToString(step.state);
  }
}

// ---------------------------------------------------------------- creation

TEST(InventoryControllerCreation, EveryContainerShowsItsHoldersInOrder) {
  InventoryScene scene;
  InventoryController& inventory = scene.Inventory();
  ASSERT_EQ(inventory.m_InventoryCollection.size(), 24u);
  ASSERT_EQ(inventory.m_HotbarCollection.size(), 6u);
  ASSERT_EQ(inventory.GetEquipmentHolders().size(), 2u);
  // The comparison below is between shared pointers, so a slot has to show the controller's own
  // holder object at the same index. A slot bound to a different holder with equal contents would
  // fail.
  const std::pair<const char*, const std::vector<std::shared_ptr<ItemHolder>>*> bound[] = {
      {"Inventory", &inventory.m_InventoryCollection}, {"Hotbar", &inventory.m_HotbarCollection}};
  for (const auto& [name, holders] : bound) {
    for (std::size_t i = 0; i < holders->size(); ++i)
      EXPECT_EQ(scene.SlotOf(name, static_cast<int>(i)).ItemHolder(), (*holders)[i]) << name << " " << i;
  }
  // Equipment holders are found by position: index 0 belongs to the head container and index 1 to
  // the torso. The wear and death tests rely on this order.
  EXPECT_EQ(scene.SlotOf("Head Equipment", 0).ItemHolder(), inventory.m_EquipmentHolders[0]);
  EXPECT_EQ(scene.SlotOf("Torso Equipment", 0).ItemHolder(), inventory.m_EquipmentHolders[1]);
  // A complete scene must be set up silently, which is why errors and warnings are summed and
  // compared with zero.
  EXPECT_EQ(scene.log.Count(hearth::LogLevel::Error) + scene.log.Count(hearth::LogLevel::Warning), 0u);
}

TEST(InventoryControllerCreation, WithoutADatabaseTheInventoryRefusesEverything) {
  SceneOptions options;
  options.database = false;
  InventoryScene scene(options);
  InventoryController& inventory = scene.Inventory();
  EXPECT_EQ(scene.log.Count(hearth::LogLevel::Error, "No ItemDatabase specified, the inventory will be disabled!"), 1u);
  EXPECT_FALSE(inventory.IsEnabled());
  // Starts at a value that can't be the answer, so the zero checked afterwards must have been
  // written by the refused call. Callers may therefore read the count even when the result is
  // false.
  int added = 7;
  EXPECT_FALSE(inventory.AddItemToCollection("Wood", 1, "Inventory", added));
  EXPECT_EQ(added, 0);
  EXPECT_FALSE(inventory.TryRemoveItem(std::make_shared<SavableItem>(ItemData{}, 1)));
  // Moves past the half-second wait, so that the refusal of Normal is due to the disabled
  // inventory and not to the clock.
  scene.RunUntil(0.6);
  EXPECT_FALSE(inventory.SetState.Try(State::Normal));
  EXPECT_TRUE(inventory.m_InventoryCollection.empty());
}

TEST(InventoryControllerCreation, MissingContainersAreReportedAndTheirHoldersStillExist) {
  SceneOptions options;
  // Leaves out the hotbar and the feet container while the equipment list below still names the
  // feet, giving one missing container of each kind. The two are reported differently: a warning
  // for the hotbar, an error for the equipment.
  options.containers = {{"Inventory", 24}, {"Head Equipment", 1, {"Head Equipment"}}};
  options.equipmentList = {"Head Equipment", "Feet Equipment"};
  InventoryScene scene(options);
  EXPECT_EQ(scene.log.Count(hearth::LogLevel::Warning, "No container with the name Hotbar found!"), 1u);
  EXPECT_EQ(scene.log.Count(hearth::LogLevel::Error, "No GUI collection with the name 'Feet Equipment' was found!"),
            1u);
  // The number of holders doesn't depend on the containers: the hotbar still gets six, and the
  // equipment gets one for each listed name. Items can be held there although no slot shows them.
  EXPECT_EQ(scene.Inventory().m_HotbarCollection.size(), 6u);
  ASSERT_EQ(scene.Inventory().m_EquipmentHolders.size(), 2u);
  EXPECT_EQ(scene.SlotOf("Head Equipment", 0).ItemHolder(), scene.Inventory().m_EquipmentHolders[0]);
}

// ---------------------------------------------------------------- adding, counting, removing

TEST(InventoryControllerItems, AddingToACollectionFillsOnlyThatCollection) {
  struct Case {
    const char* name;
    std::function<void(InventoryScene&)> before;
    std::string item;
    int amount;
    std::string collection;
    bool result;
    int added;
    // Null means the case must log no warning at all, so a full collection and an unknown item are
    // both refused silently.
    const char* warning;
  };
  // Leaves only holder 0 empty and puts stacks of ten Stone in the rest, so Wood can't merge into
  // them. Of 15 Wood, one full stack of 10 goes in and 5 find no place.
  const auto fillButOne = [](InventoryScene& s) {
    for (std::size_t i = 1; i < s.Inventory().m_InventoryCollection.size(); ++i)
      s.Put(*s.Inventory().m_InventoryCollection[i], "Stone", 10);
  };
  const auto fillAll = [](InventoryScene& s) {
    for (const auto& holder : s.Inventory().m_InventoryCollection) s.Put(*holder, "Stone", 10);
  };
  const Case cases[] = {
      {"room for ten of fifteen", fillButOne, "Wood", 15, "Inventory", true, 10, nullptr},
      {"no room at all", fillAll, "Wood", 15, "Inventory", false, 0, nullptr},
      {"into the hotbar", nullptr, "Wood", 4, "Hotbar", true, 4, nullptr},
      {"an item the database lacks", nullptr, "Unobtainium", 4, "Inventory", false, 0, nullptr},
      {"a collection no container is named after", nullptr, "Wood", 4, "Backpack", false, 0,
       "No collection with the name 'Backpack' was found! No item added."},
  };
  for (const Case& c : cases) {
    InventoryScene scene;
    if (c.before) c.before(scene);
    // The -1 can't be mistaken for a result, so an expected zero shows that the call set it.
    int added = -1;
    // The result is true as soon as anything was added, even if part of the amount didn't fit. A
    // caller that must not lose the remainder has to compare added with the amount: 10 of 15 still
    // returns true.
    EXPECT_EQ(scene.Inventory().AddItemToCollection(c.item, c.amount, c.collection, added), c.result) << c.name;
    EXPECT_EQ(added, c.added) << c.name;
    EXPECT_EQ(scene.log.Count(hearth::LogLevel::Warning), c.warning != nullptr ? 1u : 0u) << c.name;
    if (c.warning != nullptr) {
      EXPECT_EQ(scene.log.Count(hearth::LogLevel::Warning, c.warning), 1u) << c.name;
    }
    // What doesn't fit is not thrown into the world; it is left to the caller.
    EXPECT_TRUE(hearth::FindObjectsOfType<DropProbe>().empty()) << c.name << ": nothing is dropped";
  }
}

TEST(InventoryControllerItems, AddingByIdFindsTheSameDefinition) {
  InventoryScene scene;
  int added = 0;
  ASSERT_TRUE(scene.Inventory().AddItemToCollection(scene.Item("Stone").m_Id, 3, "Inventory", added));
  EXPECT_EQ(added, 3);
  EXPECT_EQ(InventoryScene::Describe(*scene.Inventory().m_InventoryCollection[0]), "Stone 3");
  // No definition has this id, so nothing is added, and added goes from the 3 of the first call
  // back to 0.
  EXPECT_FALSE(scene.Inventory().AddItemToCollection(9999, 3, "Inventory", added));
  EXPECT_EQ(added, 0);
}

// Only the main collection counts: 4 + 3 gives 7, while the 5 in the hotbar and the 1 worn are
// left out. Removing 6 works from the front, taking all 4 from holder 2 and then 2 from holder 5,
// which leaves 1.
TEST(InventoryControllerItems, CountingAndRemovingSeeTheInventoryOnly) {
  InventoryScene scene;
  InventoryController& inventory = scene.Inventory();
  scene.Put(*inventory.m_HotbarCollection[0], "Wood", 5);
  EXPECT_EQ(inventory.GetItemCount("Wood"), 0);
  scene.Put(*inventory.m_InventoryCollection[2], "Wood", 4);
  scene.Put(*inventory.m_InventoryCollection[5], "Wood", 3);
  scene.Put(*inventory.m_EquipmentHolders[0], "Wood", 1);
  EXPECT_EQ(inventory.GetItemCount("Wood"), 7);

  inventory.RemoveItems("Wood", 6);

  EXPECT_EQ(Lines(inventory.m_InventoryCollection, 6), (std::vector<std::string>{"-", "-", "-", "-", "-", "Wood 1"}));
  EXPECT_EQ(InventoryScene::Describe(*inventory.m_HotbarCollection[0]), "Wood 5");
  EXPECT_EQ(InventoryScene::Describe(*inventory.m_EquipmentHolders[0]), "Wood 1");
}

TEST(InventoryControllerItems, RemovingAnItemTakesThatVeryInstanceFromAnyContainer) {
  InventoryScene scene;
  InventoryController& inventory = scene.Inventory();
  scene.Put(*inventory.m_InventoryCollection[0], "Revolver", 1);
  scene.Put(*inventory.m_HotbarCollection[3], "Revolver", 1);
  // Two revolvers share a name, so only the instance can tell them apart. This shared pointer also
  // keeps the removed one alive, which lets the last check ask for it again and get false because
  // no container holds it any more.
  const std::shared_ptr<SavableItem> held = inventory.m_HotbarCollection[3]->CurrentItem();

  EXPECT_TRUE(inventory.TryRemoveItem(held));
  EXPECT_FALSE(inventory.m_HotbarCollection[3]->HasItem());
  EXPECT_TRUE(inventory.m_InventoryCollection[0]->HasItem());
  EXPECT_FALSE(inventory.TryRemoveItem(held));
}

// ---------------------------------------------------------------- dropping

TEST(InventoryControllerDrop, RefusedItemsStayWhereTheyAre) {
  struct Case {
    const char* name;
    std::string item;
    const char* language;  // null: no "Language" key
    const char* tip;       // null: no tip shown
  };
  // Only the gene box explains its refusal. Its tip is English when the "Language" key says
  // English, and Chinese both for "Chinese" and when the key is absent. The buildable item and the
  // one without a world object are refused without a tip.
  const Case cases[] = {
      {"the gene box, in English", "Gene Box", "English", "You shouldn't throw it away."},
      {"the gene box, in Chinese", "Gene Box", "Chinese", "你不应该丢弃它"},
      {"the gene box without a language", "Gene Box", nullptr, "你不应该丢弃它"},
      {"a buildable item", "Wooden Wall", "English", nullptr},
      {"an item without a world object", "Fibre", "English", nullptr},
  };
  for (const Case& c : cases) {
    InventoryScene scene;
    if (c.language != nullptr) scene.world->Prefs().SetString("Language", c.language);
    Slot& slot = scene.SlotOf("Inventory", 3);
    scene.Put(*slot.ItemHolder(), c.item, 2);
    // Kept to compare by pointer after the call: the refused item must be the same instance in the
    // same slot, not a replacement of equal name and amount.
    const std::shared_ptr<SavableItem> item = slot.CurrentItem();

    EXPECT_FALSE(scene.Inventory().Try_DropItem(item, &slot)) << c.name;

    EXPECT_EQ(slot.CurrentItem(), item) << c.name;
    EXPECT_TRUE(hearth::FindObjectsOfType<DropProbe>().empty()) << c.name;
    Tipsys* tips = Tipsys::Instance();
    // The tip window must also stay hidden in the cases without a tip, so a stray message for a
    // buildable item would fail here.
    EXPECT_EQ(tips->Tipwindow->ActiveSelf(), c.tip != nullptr) << c.name;
    if (c.tip != nullptr) {
      EXPECT_EQ(tips->tipText->m_Text, c.tip) << c.name;
    }
  }
}

TEST(InventoryControllerDrop, ADroppedItemTravelsAsTheSameInstanceInFrontOfTheCamera) {
  InventoryScene scene;
  Slot& slot = scene.SlotOf("Hotbar", 1);
  scene.Put(*slot.ItemHolder(), "Revolver", 1);
  const std::shared_ptr<SavableItem> item = slot.CurrentItem();
  // An unusual durability marks this revolver. A drop that built a new item from the definition
  // would lose the 42, so the check below covers the state as well as the pointer.
  item->GetPropertyValue("Durability")->SetValue(ItemProperty::Type::Float, ItemProperty::Float(42, 100));

  ASSERT_TRUE(scene.Inventory().Try_DropItem(item, &slot));

  EXPECT_FALSE(slot.HasItem());
  const std::vector<DropProbe*> dropped = hearth::FindObjectsOfType<DropProbe>();
  ASSERT_EQ(dropped.size(), 1u);
  EXPECT_EQ(dropped[0]->item, item);
  EXPECT_EQ(dropped[0]->item->GetPropertyValue("Durability")->Float().Current(), 42);
  EXPECT_EQ(dropped[0]->GetGameObject().Name(), "Dropped(Clone)");
  // The copy appears at height 1.6 and 0.8 ahead along z, the direction in which this scene's
  // camera looks.
  const hearth::Vector3 at = dropped[0]->GetTransform().Position();
  EXPECT_NEAR(at.x, 0, 1e-5);
  EXPECT_NEAR(at.y, 1.6, 1e-5);
  EXPECT_NEAR(at.z, 0.8, 1e-5);
}

// With a null slot the controller has no holder to clear: the drop succeeds, yet the holder still
// shows Wood 6. A caller that passes null has to take the item out of its holder itself, or it
// stays there as well as in the world.
TEST(InventoryControllerDrop, DroppingWithoutASlotLeavesTheHoldersAlone) {
  InventoryScene scene;
  Slot& slot = scene.SlotOf("Inventory", 0);
  scene.Put(*slot.ItemHolder(), "Wood", 6);
  ASSERT_TRUE(scene.Inventory().Try_DropItem(slot.CurrentItem(), nullptr));
  EXPECT_EQ(InventoryScene::Describe(*slot.ItemHolder()), "Wood 6");
}

// Each of the four items takes a different path. The wall vanishes without a world object, Wood is
// thrown, Fibre stays because it has nothing to throw, and the gene box stays because dropping it
// is refused. Buildables differ here from Try_DropItem, which leaves them in their slot.
TEST(InventoryControllerDrop, DroppingACollectionDestroysBuildablesAndKeepsWhatCannotBeDropped) {
  InventoryScene scene;
  InventoryController& inventory = scene.Inventory();
  scene.Put(*inventory.m_HotbarCollection[0], "Wooden Wall", 3);
  scene.Put(*inventory.m_HotbarCollection[1], "Wood", 4);
  scene.Put(*inventory.m_HotbarCollection[2], "Fibre", 9);
  scene.Put(*inventory.m_HotbarCollection[3], "Gene Box", 1);

  inventory.DropItemsFromCollection("Hotbar");

  EXPECT_EQ(Lines(inventory.m_HotbarCollection, 4), (std::vector<std::string>{"-", "-", "Fibre 9", "Gene Box 1"}));
  const std::vector<DropProbe*> dropped = hearth::FindObjectsOfType<DropProbe>();
  ASSERT_EQ(dropped.size(), 1u);
  EXPECT_EQ(dropped[0]->item->Name(), "Wood");
}

// ---------------------------------------------------------------- wear and death

class InventoryControllerPlayer : public ::testing::Test {
 protected:
  InventoryControllerPlayer() {
    // The vitals accept every change; they are the tryer in a level.
    scene.Player().ChangeHealth.SetTryer([](const HealthEventData&) { return true; });
  }
  // Sends a health change through the player's event, negative for damage and positive for
  // healing. The ASSERT leaves only this function, so a refused change is recorded as a failure
  // while the calling test goes on.
  void Hit(float delta) {
    HealthEventData data;
    data.Delta = delta;
    ASSERT_TRUE(scene.Player().ChangeHealth.Try(data));
  }
  // Returns -1 for an empty place, a value no worn piece has, so a broken piece can be told from
  // one at zero. An item held there must have the "Durability" property, as the value is read
  // without a check.
  float Durability(std::size_t equipment) {
    const auto& item = scene.Inventory().m_EquipmentHolders[equipment]->CurrentItem();
    return item ? item->GetPropertyValue("Durability")->Float().Current() : -1;
  }
  InventoryScene scene;
};

TEST_F(InventoryControllerPlayer, EveryHitWearsEachWornPieceByOnePoint) {
  struct Case {
    const char* name;
    std::vector<float> deltas;
    float hat, jacket;  // -1: the place is empty
  };
  // The hat starts at 3 and the jacket at 50. Damage costs one point whatever its size, so -0.1
  // and -80 give the same result, and healing or a zero change costs nothing. Three hits take the
  // hat from 3 through 2 and 1 to broken, and the jacket to 47.
  const Case cases[] = {
      {"a small hit", {-0.1f}, 2, 49},
      {"a large hit", {-80}, 2, 49},
      {"healing", {25}, 3, 50},
      {"no change", {0}, 3, 50},
      {"the third hit breaks the hat", {-1, -1, -1}, -1, 47},
  };
  for (const Case& c : cases) {
    // The cases share the fixture's scene, so new pieces are put on each time; otherwise wear from
    // the previous case would carry over.
    scene.Put(*scene.Inventory().m_EquipmentHolders[0], "Cloth Hat", 1);
    scene.Put(*scene.Inventory().m_EquipmentHolders[1], "Jacket", 1);
    for (float delta : c.deltas) Hit(delta);
    EXPECT_EQ(Durability(0), c.hat) << c.name;
    EXPECT_EQ(Durability(1), c.jacket) << c.name;
  }
}

TEST_F(InventoryControllerPlayer, APieceWithDurabilityOneBreaksOnAnyHitAndItemsWithoutDurabilityAreSpared) {
  scene.Put(*scene.Inventory().m_EquipmentHolders[0], "Cloth Hat", 1);
  // Sets the hat to 1 of 3, so the next point of wear uses it up and the hit has to empty its
  // place.
  scene.Inventory()
      .m_EquipmentHolders[0]
      ->CurrentItem()
      ->GetPropertyValue("Durability")
      ->SetValue(ItemProperty::Type::Float, ItemProperty::Float(1, 3));
  scene.Put(*scene.Inventory().m_EquipmentHolders[1], "Wood", 2);
  scene.Put(*scene.Inventory().m_InventoryCollection[0], "Jacket", 1);

  Hit(-0.01f);

  EXPECT_FALSE(scene.Inventory().m_EquipmentHolders[0]->HasItem());
  // The slot is checked as well as the holder, since the display has to follow when a piece
  // breaks.
  EXPECT_FALSE(scene.SlotOf("Head Equipment", 0).HasItem());
  EXPECT_EQ(InventoryScene::Describe(*scene.Inventory().m_EquipmentHolders[1]), "Wood 2");
  EXPECT_EQ(
      scene.Inventory().m_InventoryCollection[0]->CurrentItem()->GetPropertyValue("Durability")->Float().Current(), 50)
      << "only worn pieces wear";
}

TEST_F(InventoryControllerPlayer, DeathKeepsOnlyTheKeptNamesWhereTheyWere) {
  InventoryController& inventory = scene.Inventory();
  const char* kept[] = {"Jewel", "Stone Hatchet", "Medicine", "Revolver"};
  scene.Put(*inventory.m_InventoryCollection[0], "Revolver", 1);
  scene.Put(*inventory.m_InventoryCollection[1], "Wood", 7);
  scene.Put(*inventory.m_InventoryCollection[2], "Jewel", 5);
  scene.Put(*inventory.m_InventoryCollection[4], "Gene Box", 2);
  scene.Put(*inventory.m_HotbarCollection[0], "Stone Hatchet", 1);
  scene.Put(*inventory.m_HotbarCollection[1], "Fibre", 9);
  scene.Put(*inventory.m_HotbarCollection[5], "Medicine", 3);
  scene.Put(*inventory.m_EquipmentHolders[0], "Cloth Hat", 1);
  scene.Put(*inventory.m_EquipmentHolders[1], "Jacket", 1);
  // Marks the revolver, so the check after death shows that a kept item retains its state and
  // isn't replaced by a new one.
  inventory.m_InventoryCollection[0]
      ->CurrentItem()
      ->GetPropertyValue("Durability")
      ->SetValue(ItemProperty::Type::Float, ItemProperty::Float(12, 100));

  scene.Player().Death.Send();

  // Kept items are not moved together: Jewel stays at index 2 although index 1 before it was
  // emptied. The gene box at index 4 is lost, so being refused by a drop doesn't protect an item
  // on death.
  EXPECT_EQ(Lines(inventory.m_InventoryCollection, 5),
            (std::vector<std::string>{"Revolver 1", "-", "Jewel 5", "-", "-"}));
  EXPECT_EQ(InventoryScene::Describe(inventory.m_HotbarCollection),
            (std::vector<std::string>{"Stone Hatchet 1", "-", "-", "-", "-", "Medicine 3"}));
  EXPECT_EQ(InventoryScene::Describe(inventory.m_EquipmentHolders), (std::vector<std::string>{"-", "-"}));
  EXPECT_EQ(inventory.m_InventoryCollection[0]->CurrentItem()->GetPropertyValue("Durability")->Float().Current(), 12);
  EXPECT_TRUE(hearth::FindObjectsOfType<DropProbe>().empty()) << "nothing is dropped into the world";
  for (const char* name : kept) {
    EXPECT_TRUE(IsKeptOnDeath(name)) << name;
  }
  // These names are never put into the scene, so only the name check itself covers them.
  for (const char* name : {"Assault Rifle", "Shotgun", "Hunting Rifle"}) {
    EXPECT_TRUE(IsKeptOnDeath(name)) << name;
  }
  // Names must match exactly: a different case, a trailing space or an empty name is not kept.
  for (const char* name : {"revolver", "Jewel ", "Gene Box", ""}) {
    EXPECT_FALSE(IsKeptOnDeath(name)) << name;
  }
}

TEST_F(InventoryControllerPlayer, DeathClosesTheInventoryUnlessItWasJustOpened) {
  scene.RunUntil(0.6);
  ASSERT_TRUE(scene.Inventory().SetState.Try(State::Normal));
  scene.Player().Death.Send();
  EXPECT_EQ(scene.Inventory().State.Get(), State::Normal) << "opened less than half a second before";
  scene.RunUntil(1.2);
  scene.Player().Death.Send();
  EXPECT_EQ(scene.Inventory().State.Get(), State::Closed);
}

}  // namespace
}  // namespace Emberwild

namespace Emberwild {
namespace {

TEST(InventoryControllerDrop, AThrownCopyFliesAlongTheViewSpinningAtItsLimitAndMissesThePlayer) {
  inventory_test::InventoryScene scene;
  Slot& slot = scene.SlotOf("Inventory", 0);
  scene.Put(*slot.ItemHolder(), "Stone", 3);
  ASSERT_TRUE(scene.Inventory().Try_DropItem(slot.CurrentItem(), &slot));

  std::vector<inventory_test::DropProbe*> dropped = hearth::FindObjectsOfType<inventory_test::DropProbe>();
  ASSERT_EQ(dropped.size(), 1u);
  auto* body = dropped[0]->GetGameObject().GetComponent<hearth::Rigidbody>();
  ASSERT_NE(body, nullptr);
  // Read straight after the drop, before the scene's clock is run on, so this is the launch
  // velocity.
  const hearth::Vector3 velocity = body->Velocity();
  EXPECT_NEAR(velocity.x, 0, 1e-4);
  EXPECT_NEAR(velocity.z, 8, 1e-4) << "the drop speed along the camera's forward, mass ignored";
  // The spin must be present as well as limited, since a copy that didn't turn at all would
  // satisfy the upper bound alone. The small tolerance on that bound allows for rounding.
  EXPECT_GT(body->AngularVelocity().Magnitude(), 0);
  EXPECT_LE(body->AngularVelocity().Magnitude(), body->MaxAngularVelocity() + 1e-3f);
  auto* playerCollider = hearth::FindObjectOfType<PlayerEventHandler>()->GetComponent<hearth::Collider>();
  auto* copyCollider = dropped[0]->GetGameObject().GetComponent<hearth::Collider>();
  // The exemption is set for this pair of colliders, so the copy can't push the player as it
  // leaves.
  EXPECT_TRUE(hearth::Physics::GetIgnoreCollision(*playerCollider, *copyCollider));
}

}  // namespace
}  // namespace Emberwild

namespace Emberwild {
namespace {

// ---------------------------------------------------------------- save requests

struct HeardRequest {
  // The controller is compared by address, so a request sent with another controller would not be
  // equal.
  InventoryController* inventory;
  LevelSaveRequest request;
  bool operator==(const HeardRequest&) const = default;
};

// Hear is a free function bound at compile time and carries no state of its own, so what it hears
// has to go into a variable at namespace scope. The test clears it first in case it runs more than
// once in a process.
std::vector<HeardRequest> s_Heard;
void Hear(InventoryController& inventory, LevelSaveRequest request) { s_Heard.push_back({&inventory, request}); }

TEST(InventoryControllerSaves, EachSaveHandlerSendsItsOwnRequestWithItsController) {
  InventoryScene scene;
  using Listener = Callback<void(InventoryController&, LevelSaveRequest)>;
  s_Heard.clear();
  InventoryController::SaveRequested().AddListener(Listener::Bind<&Hear>());
  InventoryController& inventory = scene.Inventory();
  inventory.GetInventoryItem();
  inventory.SavebagItem();
  inventory.DelData();
  inventory.SaveBuildData();
  inventory.saveStonesData();
  // The event is static and outlives the scene, so the listener must be removed here. Binding the
  // same function again yields an equal listener, which is what lets the removal find it.
  InventoryController::SaveRequested().RemoveListener(Listener::Bind<&Hear>());
  // Sent after the removal, this request must not be heard, so the list below still has five
  // entries rather than six.
  inventory.GetInventoryItem();
  // Order matters in this comparison, so each handler is tied to its own request;
  // GetInventoryItem, for one, asks for a full save.
  EXPECT_EQ(s_Heard, (std::vector<HeardRequest>{{&inventory, LevelSaveRequest::Full},
                                                {&inventory, LevelSaveRequest::Bag},
                                                {&inventory, LevelSaveRequest::DeleteAll},
                                                {&inventory, LevelSaveRequest::Buildings},
                                                {&inventory, LevelSaveRequest::Stones}}));
}

}  // namespace
}  // namespace Emberwild
