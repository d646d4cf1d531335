/*
 * Checks how a chest gets its contents, how it opens and what it stores, on a small inventory
 * level built in code. The entry tests make items straight from the level's database. The chest
 * tests set up a LootObject on an inactive object, activate it, step the world so that its first
 * frame runs, then interact with it and read the inventory's state, the places or the stored
 * preferences. That order matters, because the first frame turns capacity and starting entries
 * into filled places.
 */
#include "world/loot_object.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "building/building_holder.h"
#include "hearth/game_object.h"
#include "hearth/preferences.h"
#include "inventory/inventory_scene.h"
#include "items/savable_item.h"
#include "storage/pref_arrays.h"
#include "world/loot_container_opener.h"

namespace {

using Emberwild::ItemToGenerate;
using Emberwild::LootObject;
using Emberwild::ET::InventoryState;

// The leading false makes this a named entry; the random test passes true there instead.
ItemToGenerate Named(const std::string& name, int stack) { return {false, name, stack}; }

// The inventory test level with the loot screen's opener on its "Loot" panel.
class LootScene : public inventory_test::InventoryScene {
 public:
  // The opener's object stays inactive until its panel is set, so the component has it by the time
  // it goes active. The step then gives the opener a frame of its own before a chest is made.
  LootScene() {
    hearth::GameObject& object = world->CreateGameObject("Loot Opener");
    object.SetActive(false);
    opener = object.AddComponent<Emberwild::GUISystem::LootContainerOpener>();
    opener->m_ItemContainer = &Container("Loot");
    object.SetActive(true);
    world->Step(1.0 / 60);
  }
  // A chest with a lid; its first frame runs at the next step.
  LootObject& Chest(int capacity, std::vector<ItemToGenerate> items, bool lid = true) {
    hearth::GameObject& object = world->CreateGameObject("Chest");
    // Capacity, entries and lid are assigned while the object is inactive, since the step below is
    // already the chest's first frame and reads them.
    object.SetActive(false);
    auto* chest = object.AddComponent<LootObject>();
    chest->m_Capacity = capacity;
    chest->m_InitialItems = std::move(items);
    if (lid) {
      hearth::GameObject& cover = world->CreateGameObject("Lid");
      cover.GetTransform().SetParent(&object.GetTransform(), false);
      chest->m_Cover = &cover.GetTransform();
    }
    object.SetActive(true);
    world->Step(1.0 / 60);
    return *chest;
  }
  // RunUntil takes a time on the world's clock, so the seconds are added to now and calls build on
  // each other: Run(0.6) and then Run(2) end about 2.6 seconds after the start.
  void Run(double seconds) { RunUntil(world->GetClock().now + seconds); }

  Emberwild::GUISystem::LootContainerOpener* opener = nullptr;
};

TEST(ItemToGenerate, ANamedEntryGivesItsItemAndAnUnknownOneNothing) {
  LootScene scene;
  const Emberwild::ItemDatabase& database = *scene.Inventory().Database();
  const auto wood = Named("Wood", 4).TryGenerate(database);
  ASSERT_NE(wood, nullptr);
  EXPECT_EQ(wood->Name(), "Wood");
  EXPECT_EQ(wood->CurrentInStack(), 4);
  EXPECT_EQ(Named("Wood", 500).TryGenerate(database)->CurrentInStack(), 10) << "held to the stack";
  EXPECT_EQ(Named("Moonstone", 1).TryGenerate(database), nullptr);
  EXPECT_EQ(Named("", 1).TryGenerate(database), nullptr);
}

TEST(ItemToGenerate, ARandomEntryNeverDrawsTheHighestIdAndTakesATenthOfTheStackPlusOne) {
  LootScene scene;
  const Emberwild::ItemDatabase& database = *scene.Inventory().Database();
  const int count = database.GetItemCount();
  // Ids 0 to count - 2 can be drawn. With only two items that would be id 0 alone, and the checks
  // of both ends would say little.
  ASSERT_GE(count, 3);
  std::set<int> drawn;
  // There are this many draws so that both ends of the range turn up, which the last two checks
  // depend on.
  for (int i = 0; i < 2000; ++i) {
    const auto item = ItemToGenerate{true, "", 1}.TryGenerate(database);
    if (item == nullptr) continue;
    drawn.insert(item->Id());
    // The division drops the remainder: a stack size of 50 gives 6, 10 gives 2 and 1 gives 1. The
    // outer min changes the result only for a size below 1.
    EXPECT_EQ(item->CurrentInStack(), std::min(item->ItemData().StackSize() / 10 + 1, item->ItemData().StackSize()))
        << item->Name();
  }
  // An empty set has no first or last element to read, so this has to stop the test before the two
  // lines below.
  ASSERT_FALSE(drawn.empty());
  EXPECT_EQ(*drawn.begin(), 0);
  EXPECT_EQ(*drawn.rbegin(), count - 2) << "the highest id is never drawn";
}

TEST(LootObject, TheFirstFrameMakesThePlacesAndFillsThoseWithAnEntry) {
  struct Case {
    int capacity;
    std::size_t places;
  };
  // The last two cases show the limits: a capacity of -4 makes no places and one of 100000 makes
  // 64.
  for (const Case& c : {Case{8, 8}, Case{2, 2}, Case{0, 0}, Case{-4, 0}, Case{100000, 64}}) {
    LootScene scene;
    LootObject& chest = scene.Chest(c.capacity, {{false, "Wood", 3}, {false, "Moonstone", 1}, {false, "Stone", 2}});
    const auto& holders = chest.ItemHolders();
    ASSERT_EQ(holders.size(), c.places) << c.capacity;
    // The unknown Moonstone leaves its own place empty and does not move Stone forward, so an
    // entry's index is also its place.
    std::vector<std::string> want = {"Wood 3", "-", "Stone 2"};
    // Only places that have an entry are compared. At capacity 2 Stone falls away and "Wood 3",
    // "-" remain; at 8 the five places after the third are cut from the other list.
    want.resize(std::min<std::size_t>(c.places, 3));
    std::vector<std::string> got = inventory_test::InventoryScene::Describe(holders);
    got.resize(want.size());
    EXPECT_EQ(got, want) << c.capacity;
  }
}

TEST(LootObject, OpeningShowsItsPlacesInTheLootPanelAndTheLidFollowsTheInventory) {
  LootScene scene;
  LootObject& chest = scene.Chest(4, {{false, "Wood", 3}});
  scene.Run(0.6);
  chest.Interact();
  ASSERT_TRUE(scene.Inventory().State.Is(InventoryState::Loot));
  EXPECT_EQ(scene.opener->CurrentLootObject(), &chest);
  // The lists hold pointers, so equality means that the panel shows the chest's own places and not
  // copies of them.
  EXPECT_EQ(scene.Container("Loot").ItemHolders(), chest.ItemHolders());
  scene.Run(2);
  EXPECT_NEAR(chest.m_CurrentRotation, 60, 0.1f);

  chest.Interact();
  EXPECT_TRUE(scene.Inventory().State.Is(InventoryState::Loot)) << "not while the inventory is open";
  // Only the inventory's state changes here; the lid turns back to 0 without a further call on the
  // chest.
  ASSERT_TRUE(scene.Inventory().TrySetState("Closed"));
  scene.Run(2);
  EXPECT_NEAR(chest.m_CurrentRotation, 0, 0.1f);
  EXPECT_FALSE(chest.LidMoving());
}

TEST(LootObject, PlacesAskedForBeforeTheFirstFrameStillGetTheirStartingItems) {
  LootScene scene;
  hearth::GameObject& object = scene.world->CreateGameObject("Chest");
  object.SetActive(false);
  auto* chest = object.AddComponent<LootObject>();
  chest->m_Capacity = 2;
  chest->m_InitialItems = {Named("Stone", 2)};
  // Asking for the places makes them while the object is still inactive. A first frame that took
  // existing places for filled ones would leave Stone out.
  ASSERT_EQ(chest->ItemHolders().size(), 2u);
  object.SetActive(true);
  scene.world->Step(1.0 / 60);
  EXPECT_EQ(inventory_test::InventoryScene::Describe(chest->ItemHolders()), (std::vector<std::string>{"Stone 2", "-"}));
}

TEST(LootObject, RestoredContentsReplaceTheStartingOnes) {
  LootScene scene;
  hearth::GameObject& object = scene.world->CreateGameObject("Chest");
  object.SetActive(false);
  auto* chest = object.AddComponent<LootObject>();
  chest->m_Capacity = 3;
  chest->m_InitialItems = {{false, "Wood", 3}};
  auto stone = std::make_shared<Emberwild::SavableItem>(scene.Item("Stone"), 5);
  // Four contents meet three places: the fourth is dropped and a null leaves its place empty. The
  // first frame comes after this call and still must not bring the starting Wood back.
  chest->RestoreContents({nullptr, stone, nullptr, stone});
  object.SetActive(true);
  scene.world->Step(1.0 / 60);
  EXPECT_EQ(inventory_test::InventoryScene::Describe(chest->ItemHolders()),
            (std::vector<std::string>{"-", "Stone 5", "-"}));
}

TEST(LootObject, ClosingABuildingsChestStoresItWithTheBagAndALooseOneStoresNothing) {
  for (const bool built : {true, false}) {
    LootScene scene;
    hearth::GameObject& object = scene.world->CreateGameObject("Chest");
    object.SetActive(false);
    // The two runs differ only in this parent, whose BuildingHolder makes the chest part of a
    // building. It is attached before activation, so the first frame already finds it.
    if (built) {
      hearth::GameObject& building = scene.world->CreateGameObject("Building");
      building.AddComponent<Emberwild::Building::BuildingHolder>();
      object.GetTransform().SetParent(&building.GetTransform(), false);
    }
    auto* chest = object.AddComponent<LootObject>();
    chest->m_Capacity = 2;
    object.SetActive(true);
    scene.Put(*scene.Inventory().m_InventoryCollection[0], "Wood", 6);
    scene.Run(0.6);
    chest->Interact();
    ASSERT_TRUE(scene.Inventory().State.Is(InventoryState::Loot));
    // The stack moved from the bag into the chest, as a shift-click does.
    chest->ItemHolders()[1]->SetItem(scene.Inventory().m_InventoryCollection[0]->CurrentItem());
    // The chest now holds the very item the bag held, so the bag's place has to be emptied or the
    // wood would be stored in both.
    scene.Inventory().m_InventoryCollection[0]->SetItem(nullptr);
    scene.Run(0.6);
    ASSERT_TRUE(scene.Inventory().TrySetState("Closed"));
    const hearth::Preferences& prefs = scene.world->Prefs();
    // The keys must match the stored ones letter for letter, unusual spelling included.
    EXPECT_EQ(prefs.HasKey("Camp0buildLootNames"), built);
    EXPECT_EQ(prefs.HasKey("CampinventoryItme"), built);
    if (!built) continue;
    // An empty place is stored as the word "null", which keeps each name at the index of its
    // place: Wood was put into place 1.
    EXPECT_EQ(Emberwild::PrefArrays::GetStringArray("Camp0buildLootNames", prefs),
              (std::vector<std::string>{"null", "Wood"}));
    EXPECT_EQ(Emberwild::PrefArrays::GetStringArray("CampinventoryItme", prefs), std::vector<std::string>{})
        << "the wood is in the chest only";
  }
}

TEST(LootOnDeath, ABodyCannotBeOpenedBeforeItsCreatureDies) {
  LootScene scene;
  hearth::GameObject& creature = scene.world->CreateGameObject("Wolf");
  creature.SetActive(false);
  auto* entity = creature.AddComponent<Emberwild::EntityEventHandler>();
  auto* body = creature.AddComponent<LootObject>();
  body->m_Capacity = 2;
  body->m_InitialItems = {{false, "Fibre", 4}};
  creature.AddComponent<Emberwild::LootOnDeath>()->m_LootContainer = body;
  creature.SetActive(true);
  scene.Run(0.6);

  body->Interact();
  EXPECT_TRUE(scene.Inventory().IsClosed());
  // No step runs between the death and the next Interact, so the body has to become openable as
  // the message is sent, not a frame later.
  entity->Death.Send();
  body->Interact();
  EXPECT_TRUE(scene.Inventory().State.Is(InventoryState::Loot));
  EXPECT_EQ(inventory_test::InventoryScene::Describe(*scene.Container("Loot").ItemHolders()[0]), "Fibre 4");
}

}  // namespace
