/*
 * Checks what a level save leaves in the preferences, key by key and value by value. Most tests
 * follow one path: build a level, put items into its holders, call the controller's full save or
 * its bag save, then read the preferences back through the small helpers at the top. Tests that
 * save twice compare the two states to show which keys a later save may overwrite and which it has
 * to leave alone. The last ones cover saves that must write nothing and the deletion of all data.
 */
#include "persistence/level_save.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "atmosphere/time_of_day.h"
#include "hearth/preferences.h"
#include "inventory/inventory_scene.h"
#include "persistence/level_save_scene.h"
#include "rewards/main_ui.h"
#include "storage/pref_arrays.h"

namespace Emberwild {
namespace {

using level_save_test::LevelOptions;
using level_save_test::LevelSaveScene;
using Strings = std::vector<std::string>;
using Ints = std::vector<int>;
using Floats = std::vector<float>;

// Level-wide keys are the level name followed by the suffix: "playerPos" becomes
// "ForestplayerPos".
std::string Key(std::string_view suffix) { return LevelKeys::Level("Forest", suffix); }
// The station number is part of the key, so the same suffix can be stored once for each station.
std::string Key(int station, std::string_view suffix) { return LevelKeys::Station("Forest", station, suffix); }

Strings Names(const hearth::Preferences& prefs, const std::string& key) { return PrefArrays::GetStringArray(key, prefs); }
Ints Counts(const hearth::Preferences& prefs, const std::string& key) { return PrefArrays::GetIntArray(key, prefs); }
Floats Durabilities(const hearth::Preferences& prefs, const std::string& key) {
  return PrefArrays::GetFloatArray(key, prefs);
}

// Takes a snapshot of keys with their typed values. Comparing two snapshots therefore catches a
// key that was added, removed, changed or stored as another kind. Find returns an optional, which
// can be dereferenced here because the key has just come from Keys().
std::map<std::string, hearth::PreferenceValue> Everything(const hearth::Preferences& prefs) {
  std::map<std::string, hearth::PreferenceValue> all;
  for (const std::string& key : prefs.Keys()) all.emplace(key, *prefs.Find(key));
  return all;
}

// A set makes the comparison independent of the order in which Keys() lists the entries.
std::set<std::string> KeySet(const hearth::Preferences& prefs) {
  const Strings keys = prefs.Keys();
  return {keys.begin(), keys.end()};
}

// The full save writes these only when there is a living player, and the bag save leaves them out.
// The hour, "Forestcurtime", belongs to this group although it comes from the clock and not from
// the player.
const std::set<std::string> kPlayerKeys = {"ForestplayerPos", "ForestplayerThirsty", "ForestplayerHealth",
                                           "ForestplayerHunger", "Forestcurtime", "ForestplayerSleepPos"};

// The dropped items lying in the world go with the bag, in both saves.
std::set<std::string> CollectionAndAnvilKeys() {
  // "ForestanvinputDur" is left out on purpose, because it is written only when the anvil input
  // holds an item. Tests that fill the input add it themselves.
  return {"ForestinventoryItme", "ForestinventoryItmeCounts", "ForestinventoryItmedur", "Forestmyhotbaritem",
          "ForestmyhotbaritemCount", "ForestmyhotbaritemDur", "Forestmyequipment", "Forestmyequipmentdur",
          "Forestanvinputname", "Forestanvresultname", "ForestdroppedItems", "ForestdroppedItemCounts",
          "ForestdroppedItemDur", "ForestdroppedItemPos", "ForestdroppedItemRot"};
}

// Each station has six keys: name and count for input, fuel and loot. None of them stores a
// durability.
std::set<std::string> StationKeys(int station) {
  std::set<std::string> keys;
  for (std::string_view suffix : {LevelKeys::SmeltInputName, LevelKeys::SmeltInputCount, LevelKeys::SmeltFuelName,
                                  LevelKeys::SmeltFuelCount, LevelKeys::SmeltLootNames, LevelKeys::SmeltLootCounts})
    keys.insert(Key(station, suffix));
  return keys;
}

// A level with something in every kind of place.
void Fill(LevelSaveScene& scene) {
  InventoryController& inventory = scene.Inventory();
  // Holders 1, 2 and 4 stay empty between the filled ones, which shows whether the save skips gaps
  // in the bag. Station 1 gets nothing at all, so one save covers both a used and an unused
  // station.
  scene.Put(*inventory.m_InventoryCollection[0], "Wood", 7);
  scene.Put(*inventory.m_InventoryCollection[3], "Stone Hatchet", 1, 42);
  scene.Put(*inventory.m_InventoryCollection[5], "Stone", 3);
  scene.Put(*inventory.m_HotbarCollection[1], "Revolver", 1, 77);
  scene.Put(*inventory.m_EquipmentHolders[0], "Cloth Hat", 1, 2);
  scene.Put(*scene.Anvil().InputHolder(), "Jacket", 1, 50);
  scene.Put(*scene.Anvil().ResultHolder(), "Stone Hatchet", 1);
  scene.Put(*scene.Station(0).InputSlot(), "Stone", 4);
  scene.Put(*scene.Station(0).FuelSlot(), "Wood", 9);
  scene.Put(*scene.Station(0).LootSlots()[1], "Stone", 2);
  scene.Player().GetTransform().SetLocalPosition({4, 5, 6});
  // Three different numbers, so that vitals saved under each other's keys would be noticed.
  scene.Player().Health.Set(80);
  scene.Player().Thirst.Set(60);
  scene.Player().Hunger.Set(40);
  // Half of the day is saved as hour 12, which differs from the scene's starting hour of 15.
  hearth::FindObjectOfType<TimeOfDay>(true)->SetNormalizedTime(0.5f);
}

// ---------------------------------------------------------------- the full save

TEST(LevelSave, FullSaveWritesEveryKeyOfTheTableWithItsKindAndContent) {
  LevelSaveScene scene;
  Fill(scene);
  scene.Inventory().GetInventoryItem();
  const hearth::Preferences& prefs = scene.Prefs();

  std::set<std::string> expectedKeys = CollectionAndAnvilKeys();
  expectedKeys.insert("ForestanvinputDur");
  expectedKeys.insert(kPlayerKeys.begin(), kPlayerKeys.end());
  for (int station : {0, 1}) {
    const std::set<std::string> keys = StationKeys(station);
    expectedKeys.insert(keys.begin(), keys.end());
  }
  // The sets must be equal, so an unexpected extra key fails the test just as a missing one does.
  EXPECT_EQ(KeySet(prefs), expectedKeys);

  // Holders 0, 3 and 5: three entries, in holder order, 0 for an item without durability.
  EXPECT_EQ(Names(prefs, Key("inventoryItme")), (Strings{"Wood", "Stone Hatchet", "Stone"}));
  EXPECT_EQ(Counts(prefs, Key("inventoryItmeCounts")), (Ints{7, 1, 3}));
  EXPECT_EQ(Durabilities(prefs, Key("inventoryItmedur")), (Floats{0, 42, 0}));
  // Unlike the bag, the hotbar keeps its empty holders, as "null" with count 0 and durability 0.
  // The index in the array is the index of the holder, which is how the Revolver stays at position
  // 1.
  EXPECT_EQ(Names(prefs, Key("myhotbaritem")), (Strings{"null", "Revolver", "null", "null", "null", "null"}));
  EXPECT_EQ(Counts(prefs, Key("myhotbaritemCount")), (Ints{0, 1, 0, 0, 0, 0}));
  EXPECT_EQ(Durabilities(prefs, Key("myhotbaritemDur")), (Floats{0, 77, 0, 0, 0, 0}));
  // The order is that of the controller's equipment list, head first and torso second. Equipment
  // has no count array.
  EXPECT_EQ(Names(prefs, Key("myequipment")), (Strings{"Cloth Hat", "null"}));
  EXPECT_EQ(Durabilities(prefs, Key("myequipmentdur")), (Floats{2, 0}));

  // PreferenceValue carries its kind, so these comparisons check the stored type too: 50.0f has to
  // be a float, and the station counts further down have to be ints.
  EXPECT_EQ(prefs.Find(Key("anvinputname")), hearth::PreferenceValue(std::string("Jacket")));
  EXPECT_EQ(prefs.Find(Key("anvinputDur")), hearth::PreferenceValue(50.0f));
  // The result hatchet has a durability, yet only its name is saved; the expected key set has no
  // durability key for it.
  EXPECT_EQ(prefs.Find(Key("anvresultname")), hearth::PreferenceValue(std::string("Stone Hatchet")));

  EXPECT_EQ(prefs.Find(Key(0, "smeltInputName")), hearth::PreferenceValue(std::string("Stone")));
  EXPECT_EQ(prefs.Find(Key(0, "smeltInputCount")), hearth::PreferenceValue(4));
  EXPECT_EQ(prefs.Find(Key(0, "smeltFuelName")), hearth::PreferenceValue(std::string("Wood")));
  EXPECT_EQ(prefs.Find(Key(0, "smeltFuelCount")), hearth::PreferenceValue(9));
  // Loot slots keep their positions as well, but an empty one is stored as an empty name and not
  // as "null" like in the hotbar.
  EXPECT_EQ(Names(prefs, Key(0, "smeltLootNames")), (Strings{"", "Stone", ""}));
  EXPECT_EQ(Counts(prefs, Key(0, "smeltLootCount")), (Ints{0, 2, 0}));
  // An unused station still gets its keys, with empty names and zero counts.
  EXPECT_EQ(prefs.Find(Key(1, "smeltInputName")), hearth::PreferenceValue(std::string()));
  EXPECT_EQ(prefs.Find(Key(1, "smeltFuelCount")), hearth::PreferenceValue(0));
  // Four entries here against three for station 0, because the scene gives station 1 a loot size
  // of 3 + 1.
  EXPECT_EQ(Names(prefs, Key(1, "smeltLootNames")), (Strings{"", "", "", ""}));
  EXPECT_EQ(Counts(prefs, Key(1, "smeltLootCount")), (Ints{0, 0, 0, 0}));

  // The position is a plain Float array of three, as every single 3-vector is.
  EXPECT_EQ(Durabilities(prefs, Key("playerPos")), (Floats{4, 5, 6}));
  EXPECT_EQ(prefs.Find(Key("playerThirsty")), hearth::PreferenceValue(60.0f));
  EXPECT_EQ(prefs.Find(Key("playerHealth")), hearth::PreferenceValue(80.0f));
  EXPECT_EQ(prefs.Find(Key("playerHunger")), hearth::PreferenceValue(40.0f));
  EXPECT_EQ(prefs.Find(Key("curtime")), hearth::PreferenceValue(12));
}

TEST(LevelSave, AnEmptyLevelSavesPlaceholdersAndEmptyInventoryArrays) {
  LevelSaveScene scene;
  scene.Inventory().GetInventoryItem();
  const hearth::Preferences& prefs = scene.Prefs();

  // Present though empty: the restore must not give the starting items again.
  EXPECT_TRUE(prefs.HasKey(Key("inventoryItme")));
  EXPECT_TRUE(prefs.HasKey(Key("inventoryItmeCounts")));
  // The bag writes no placeholders, so with no items its arrays have length zero, while the hotbar
  // below still has one entry for each of its six holders.
  EXPECT_EQ(Names(prefs, Key("inventoryItme")), Strings{});
  EXPECT_EQ(Durabilities(prefs, Key("inventoryItmedur")), Floats{});
  EXPECT_EQ(Names(prefs, Key("myhotbaritem")), Strings(6, "null"));
  EXPECT_EQ(Counts(prefs, Key("myhotbaritemCount")), Ints(6, 0));
  EXPECT_EQ(Durabilities(prefs, Key("myhotbaritemDur")), Floats(6, 0));
  EXPECT_EQ(Names(prefs, Key("myequipment")), (Strings{"null", "null"}));
  EXPECT_EQ(Durabilities(prefs, Key("myequipmentdur")), (Floats{0, 0}));
  EXPECT_EQ(prefs.Find(Key("anvinputname")), hearth::PreferenceValue(std::string()));
  EXPECT_EQ(prefs.Find(Key("anvresultname")), hearth::PreferenceValue(std::string()));
  // Nothing was ever in the input, so no save has written this key.
  EXPECT_FALSE(prefs.HasKey(Key("anvinputDur")));
}

// Two saves in a row: the first stores the Jacket with 33, the second finds the input empty. It
// clears the name but does not touch the durability, so the durability key means something only
// while the name is not empty.
TEST(LevelSave, AnEmptyAnvilInputKeepsTheDurabilitySavedBefore) {
  LevelSaveScene scene;
  scene.Put(*scene.Anvil().InputHolder(), "Jacket", 1, 33);
  scene.Inventory().GetInventoryItem();
  scene.Anvil().InputHolder()->SetItem(nullptr);
  scene.Inventory().GetInventoryItem();

  EXPECT_EQ(scene.Prefs().Find(Key("anvinputname")), hearth::PreferenceValue(std::string()));
  EXPECT_EQ(scene.Prefs().Find(Key("anvinputDur")), hearth::PreferenceValue(33.0f));
}

TEST(LevelSave, StationKeysArePerStationAndNoneWithoutStations) {
  struct Case {
    int stations;
    std::set<std::string> smeltKeys;
  };
  // Three stations with six keys each make 18 expected keys.
  std::set<std::string> three;
  for (int station : {0, 1, 2}) {
    const std::set<std::string> keys = StationKeys(station);
    three.insert(keys.begin(), keys.end());
  }
  const Case cases[] = {{0, {}}, {3, three}};
  for (const Case& c : cases) {
    // A new scene for each case, so keys saved with one number of stations cannot show up in the
    // next.
    LevelSaveScene scene(LevelOptions{.stations = c.stations});
    scene.Inventory().GetInventoryItem();
    std::set<std::string> smeltKeys;
    // Filtering by "smelt" works because none of the player, collection or anvil keys contains
    // that text.
    for (const std::string& key : scene.Prefs().Keys())
      if (key.find("smelt") != std::string::npos) smeltKeys.insert(key);
    EXPECT_EQ(smeltKeys, c.smeltKeys) << c.stations << " stations";
  }
}

TEST(LevelSave, StationsAreNumberedInSceneOrderInactiveOnesIncludedAndNewOnesLast) {
  LevelSaveScene scene;
  hearth::GameObject* first = scene.world->Find("Furnace 0");
  hearth::GameObject* second = scene.world->Find("Furnace 1");
  ASSERT_TRUE(first != nullptr && second != nullptr);
  hearth::GameObject* built = scene.world->Instantiate(*second);
  ASSERT_NE(built, nullptr);
  scene.world->Step(1.0 / 60);  // its first frame makes its holders
  // Switched off only after the frame has run. Its holders already exist, so an item can still be
  // put into it below.
  first->SetActive(false);
  scene.Put(*scene.Station(0).InputSlot(), "Stone", 5);
  // The copy is reached through its own pointer, because Station() searches by the names the scene
  // file gave.
  scene.Put(*built->GetComponent<SmeltingStation>()->InputSlot(), "Wood", 6);

  const std::vector<SmeltingStation*> stations = FindSmeltingStations(*scene.world);
  ASSERT_EQ(stations.size(), 3u);
  EXPECT_EQ(&stations[0]->GetGameObject(), first);
  EXPECT_EQ(&stations[1]->GetGameObject(), second);
  EXPECT_EQ(&stations[2]->GetGameObject(), built);

  scene.Inventory().GetInventoryItem();
  // The inactive furnace keeps number 0 and the copy gets number 2. If inactive stations were
  // skipped, the others would move down and their items would be saved under another station's
  // keys.
  EXPECT_EQ(scene.Prefs().GetInt(Key(0, "smeltInputCount")), 5);
  EXPECT_EQ(scene.Prefs().GetString(Key(2, "smeltInputName")), "Wood");
}

// ---------------------------------------------------------------- the bag save and the player

TEST(LevelSave, TheBagSaveWritesEverythingButThePlayerAndTheHour) {
  // The player is alive with health 80 here, so the missing player keys come from the kind of save
  // and not from a death.
  LevelSaveScene scene;
  Fill(scene);
  scene.Inventory().SavebagItem();

  std::set<std::string> expectedKeys = CollectionAndAnvilKeys();
  expectedKeys.insert("ForestanvinputDur");
  for (int station : {0, 1}) {
    const std::set<std::string> keys = StationKeys(station);
    expectedKeys.insert(keys.begin(), keys.end());
  }
  EXPECT_EQ(KeySet(scene.Prefs()), expectedKeys);
  EXPECT_EQ(Names(scene.Prefs(), Key("inventoryItme")), (Strings{"Wood", "Stone Hatchet", "Stone"}));
}

// The first save is made alive, then everything the player keys depend on is changed and a second
// save is made at health 0. Position, thirst and hour all have new values by then, so an
// overwritten key would differ from the snapshot.
TEST(LevelSave, ADeadPlayerLeavesPositionVitalsAndHourOfTheLastSave) {
  LevelSaveScene scene;
  Fill(scene);
  scene.Inventory().GetInventoryItem();
  const std::map<std::string, hearth::PreferenceValue> before = Everything(scene.Prefs());

  scene.Player().Health.Set(0);
  scene.Player().GetTransform().SetLocalPosition({9, 9, 9});
  scene.Player().Thirst.Set(1);
  hearth::FindObjectOfType<TimeOfDay>(true)->SetNormalizedTime(0.9f);
  // Emptying holder 0 gives proof that the second save really ran: the Wood is gone from the bag
  // array at the end, while the player keys are unchanged.
  scene.Inventory().m_InventoryCollection[0]->SetItem(nullptr);
  scene.Inventory().GetInventoryItem();

  const std::map<std::string, hearth::PreferenceValue> after = Everything(scene.Prefs());
  for (const std::string& key : kPlayerKeys) {
    // at() throws for a missing key, so a player key that the second save deleted would fail the
    // test too.
    EXPECT_EQ(after.at(key), before.at(key)) << key;
  }
  EXPECT_EQ(Names(scene.Prefs(), Key("inventoryItme")), (Strings{"Stone Hatchet", "Stone"}));
}

TEST(LevelSave, ThePlayerIsTheObjectWithThePlayersVitalsWhenNoReferenceIsSet) {
  {
    LevelSaveScene scene;
    // Guards the premise: if the scene had already set the reference, the check after the save
    // would not show a lookup.
    ASSERT_FALSE(scene.Inventory().player);
    scene.Inventory().GetInventoryItem();
    // The save also stores the object it found in the controller's player field.
    EXPECT_EQ(scene.Inventory().player.Get(), &scene.Player().GetGameObject());
    EXPECT_EQ(PrefArrays::GetVector3(Key("playerPos"), scene.Prefs()), hearth::Vector3(1, 2, 3));
  }
  {
    // Without a player, even the hour is not saved although the clock is in the scene. The
    // collections are saved as usual.
    LevelSaveScene scene(LevelOptions{.player = false});
    scene.Inventory().GetInventoryItem();
    for (const std::string& key : kPlayerKeys) {
      EXPECT_FALSE(scene.Prefs().HasKey(key)) << key;
    }
    EXPECT_TRUE(scene.Prefs().HasKey(Key("inventoryItme")));
  }
}

// The real death: the controller strips the collections, then saves while health is 0.
TEST(LevelSave, TheDeathSaveKeepsOnlyWhatSurvivedAndThePlayerKeysOfTheLastLivingSave) {
  // This scene comes from the inventory tests, and its level keys start with "Camp" instead of
  // "Forest".
  inventory_test::InventoryScene scene;
  InventoryController& inventory = scene.Inventory();
  inventory.player = &scene.Player().GetGameObject();
  scene.Put(*inventory.m_InventoryCollection[0], "Wood", 4);
  scene.Put(*inventory.m_InventoryCollection[1], "Revolver", 1);
  scene.Put(*inventory.m_HotbarCollection[0], "Stone", 2);
  scene.Put(*inventory.m_EquipmentHolders[1], "Jacket", 1);
  inventory.GetInventoryItem();
  const hearth::Preferences& prefs = scene.world->Prefs();
  const auto healthBefore = prefs.Find("CampplayerHealth");
  // Needed for the last comparison, since two empty optionals would also be equal.
  ASSERT_TRUE(healthBefore.has_value());

  // Health has to reach 0 before the death is sent, because the save that the death sets off looks
  // at the health at that moment. No frame is run in between, so the results are expected as soon
  // as Send returns.
  scene.Player().Health.Set(0);
  scene.Player().Death.Send();

  // The Revolver was in holder 1 and the lost Wood in holder 0; as the bag skips empty holders,
  // the array has a single entry.
  EXPECT_EQ(Names(prefs, "CampinventoryItme"), (Strings{"Revolver"}));
  EXPECT_EQ(Names(prefs, "Campmyhotbaritem"), Strings(6, "null"));
  EXPECT_EQ(Names(prefs, "Campmyequipment"), (Strings{"null", "null"}));
  EXPECT_EQ(prefs.Find("CampplayerHealth"), healthBefore);
}

// ---------------------------------------------------------------- whole saves only

TEST(LevelSave, ARefusedValueLeavesThePreviousSaveWhole) {
  LevelSaveScene scene;
  Fill(scene);
  scene.Inventory().GetInventoryItem();
  const std::map<std::string, hearth::PreferenceValue> before = Everything(scene.Prefs());

  // Too long for a stored string array: the inventory key would be refused alone.
  scene.Put(*scene.Inventory().m_InventoryCollection[1], LevelSaveScene::LongName(), 1);
  // These two changes would be valid on their own. They must stay unsaved as well, which shows
  // that one refused value holds back the whole save and not just its own key.
  scene.Player().Health.Set(55);
  scene.Put(*scene.Station(1).InputSlot(), "Wood", 8);
  scene.Inventory().GetInventoryItem();

  EXPECT_EQ(Everything(scene.Prefs()), before);
  EXPECT_TRUE(scene.log.Contains(hearth::LogLevel::Error, "The level Forest was not saved"));
}

TEST(LevelSave, AnInventoryWithoutItemDatabaseSavesNothing) {
  LevelSaveScene scene(LevelOptions{.database = false});
  // A value that is there beforehand shows that the saves neither overwrite nor remove anything,
  // and both kinds of save are tried against it.
  scene.Prefs().SetString("ForestinventoryItme", "kept");
  scene.Inventory().GetInventoryItem();
  scene.Inventory().SavebagItem();

  EXPECT_EQ(scene.Prefs().Keys(), Strings{"ForestinventoryItme"});
  EXPECT_EQ(scene.Prefs().GetString("ForestinventoryItme"), "kept");
}

// ---------------------------------------------------------------- deleting

TEST(LevelSave, DelDataDeletesEveryKeyOfEveryLevelAndOfTheGame) {
  LevelSaveScene scene;
  Fill(scene);
  scene.Inventory().GetInventoryItem();
  hearth::Preferences& prefs = scene.Prefs();
  // Besides the saved Forest level, the preferences get a key of another level, the jewels, two
  // settings and a task entry, so that deleting by level name alone would leave some behind.
  prefs.SetString("SnowinventoryItme", "AwA=|");
  prefs.SetInt("myJewels", 12);
  prefs.SetString("Language", "English");
  prefs.SetFloat("TouchSensitivity", 2);
  prefs.SetString("ForestGameTasks", "AgUAAAAf");
  // This is a static value in memory, apart from the stored "myJewels", so clearing the
  // preferences alone would not reset it. It starts at 12 so that the final 0 can only come from
  // DelData.
  MainUi::myJewels = 12;

  scene.Inventory().DelData();

  EXPECT_EQ(prefs.Keys(), Strings{});
  EXPECT_EQ(MainUi::myJewels, 0);
}

}  // namespace
}  // namespace Emberwild
