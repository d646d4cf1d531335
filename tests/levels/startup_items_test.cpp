/*
 * Loads real levels over a store that was filled beforehand and checks what the start makes of it:
 * bag, hotbar, equipment, stations, anvil, vitals, hour, buildings and the wallet's jewels. A test
 * writes its keys, calls Load, may then replace the starting lists, and calls Run, because the
 * restoring happens while the world steps; later changes to keys or lists come too late. Holders
 * are reduced to Held values so that whole rows can be compared and printed. The wallet and the
 * screen are static and are reset around every test, while each test has a world of its own.
 */
#include "levels/startup_items.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "atmosphere/time_of_day.h"
#include "crafting/anvil.h"
#include "crafting/smelting_station.h"
#include "hearth/log.h"
#include "hearth/resources.h"
#include "hearth/screen.h"
#include "hearth/ui_driver.h"
#include "hearth/world.h"
#include "hub/player_event_handler.h"
#include "inventory/gui_controller.h"
#include "inventory/inventory_controller.h"
#include "inventory/inventory_keys.h"
#include "inventory/item_container.h"
#include "items/item_database.h"
#include "persistence/level_save.h"
#include "player/player_movement.h"
#include "rewards/gametask.h"
#include "rewards/main_ui.h"
#include "storage/pref_arrays.h"

namespace {

using Emberwild::InventoryController;
using Emberwild::ItemHolder;
using Emberwild::ItemToAdd;
using Emberwild::PrefArrays;
using Emberwild::StartupItems;
namespace Keys = Emberwild::LevelKeys;

// One holder as the tests compare it: name ("" when empty), count, current durability (-1 without one).
struct Held {
  std::string name;
  int count = 0;
  float durability = -1;
  // Compares the durability exactly, with no tolerance, so a value such as 40 must come back from
  // the store unchanged.
  bool operator==(const Held&) const = default;
};

// Lets the test framework print a Held in a failure message. It stands in the same namespace as
// Held, which is how argument-dependent lookup finds it.
std::ostream& operator<<(std::ostream& out, const Held& held) {
  return out << "{" << held.name << " x" << held.count << " d" << held.durability << "}";
}

// A null holder and an empty one both give the default Held. HasItem is asked first because the
// current item is dereferenced right after. An item without the property, such as Wood, gets -1,
// which is different from a worn-out tool at 0.
Held Of(const std::shared_ptr<ItemHolder>& holder) {
  if (holder == nullptr || !holder->HasItem()) return {};
  const Emberwild::SavableItem& item = *holder->CurrentItem();
  const Emberwild::ItemProperty::Value* durability = item.GetPropertyValue("Durability");
  return {item.Name(), item.CurrentInStack(), durability != nullptr ? durability->Float().Current() : -1.0f};
}

// Keeps the order but drops the gaps, so equal results do not prove equal places. Tests that care
// about a place use Of on that holder.
std::vector<Held> Occupied(const std::vector<std::shared_ptr<ItemHolder>>& holders) {
  std::vector<Held> held;
  for (const std::shared_ptr<ItemHolder>& holder : holders)
    if (holder != nullptr && holder->HasItem()) held.push_back(Of(holder));
  return held;
}

// A real level of the game, loaded from its scene with a store the test fills first.
class StartupTest : public ::testing::Test {
 protected:
  // The empty device model matches no device, so the resolution set here stays in force unless a
  // test names one.
  void SetUp() override {
    Emberwild::MainUi::myJewels = 0;
    hearth::Screen::SetResolution(1280, 720, false);
    hearth::Screen::SetDeviceModel("");
  }
  // Repeats the reset so that static values changed by the last test do not reach other tests in
  // the same program.
  void TearDown() override {
    hearth::Screen::SetResolution(1280, 720, false);
    hearth::Screen::SetDeviceModel("");
    Emberwild::MainUi::myJewels = 0;
  }

  hearth::Preferences& Prefs() { return world->Prefs(); }
  // Builds the key from the level member, so a test for another level has to change that member
  // before it writes anything.
  std::string Key(std::string_view suffix) const { return Keys::Level(level, suffix); }
  // The assertion is inside a helper: a failed write is recorded and leaves this function, but the
  // test itself continues. The same holds for the two helpers below.
  void Texts(std::string_view suffix, const std::vector<std::string>& values) {
    ASSERT_TRUE(PrefArrays::SetStringArray(Key(suffix), values, Prefs()));
  }
  void Ints(std::string_view suffix, const std::vector<int>& values) {
    ASSERT_TRUE(PrefArrays::SetIntArray(Key(suffix), values, Prefs()));
  }
  void Floats(std::string_view suffix, const std::vector<float>& values) {
    ASSERT_TRUE(PrefArrays::SetFloatArray(Key(suffix), values, Prefs()));
  }

  // Loads the scene without running a frame, so the test may still change the starting lists.
  void Load(const std::string& scene) {
    ASSERT_TRUE(world->LoadSceneNow(scene)) << scene;
    startup = hearth::FindObjectOfType<StartupItems>(true);
    // A scene that does not carry its start object yet gets the level's template, as the scene will.
    if (startup == nullptr) {
      // Only the scene named "snow" gets the snow template here; every other name gets the forest
      // one.
      const hearth::ObjectTemplate* made =
          world->GetResources().LoadTemplate(scene == "snow" ? "Levels/SnowStartup" : "Levels/ForestStartup");
      ASSERT_NE(made, nullptr);
      hearth::GameObject* object = world->Instantiate(*made);
      ASSERT_NE(object, nullptr);
      startup = object->GetComponent<StartupItems>();
    }
    // Fetched after the load because both pointers belong to the scene just loaded. A test that
    // leaves and loads again gets fresh ones here and must not keep using pointers from the
    // earlier visit.
    inventory = InventoryController::Instance();
    ASSERT_NE(startup, nullptr);
    ASSERT_NE(inventory, nullptr);
  }
  // Past both stepped routines.
  void Run(double seconds = 1.0) {
    // The frame count is cut to a whole number: Run() makes 60 frames, Run(0.15) makes 9 and
    // Run(0.1) makes 6.
    for (int frame = 0; frame < static_cast<int>(seconds * 60); ++frame) world->Step(1.0 / 60);
  }

  // Declared before the world, so it is already capturing while the world is built and still
  // exists while the world is destroyed.
  hearth::LogCapture log;
  std::unique_ptr<hearth::World> world = std::make_unique<hearth::World>();
  std::string level = "Forest";
  StartupItems* startup = nullptr;
  InventoryController* inventory = nullptr;
};

TEST_F(StartupTest, FirstVisitWithoutJewelsGivesExactlyTheStartingItems) {
  Load("forest2");
  // Both lists are copied before the frames run, so the comparison uses what the start was given
  // and not what it may have left in them.
  const std::vector<ItemToAdd> inventoryItems = startup->m_InventoryItems;
  const std::vector<ItemToAdd> hotbarItems = startup->m_HotbarItems;
  ASSERT_FALSE(inventoryItems.empty());
  Run();
  const std::vector<Held> held = Occupied(inventory->m_InventoryCollection);
  // The sizes are asserted first because the loop indexes both lists together. Equal sizes also
  // rule out extra items in the bag.
  ASSERT_EQ(held.size(), inventoryItems.size());
  for (std::size_t i = 0; i < held.size(); ++i) {
    EXPECT_EQ(held[i].name, inventoryItems[i].Name()) << i;
    EXPECT_EQ(held[i].count, inventoryItems[i].Count()) << i;
  }
  const std::vector<Held> hotbar = Occupied(inventory->m_HotbarCollection);
  ASSERT_EQ(hotbar.size(), hotbarItems.size());
  for (std::size_t i = 0; i < hotbar.size(); ++i) EXPECT_EQ(hotbar[i].name, hotbarItems[i].Name()) << i;
  EXPECT_EQ(inventory->GetItemCount("Jewel"), 0);
  EXPECT_TRUE(startup->Report().firstVisit);
}

TEST_F(StartupTest, FirstVisitGivesTheJewelsBeforeTheStartingItems) {
  // The wallet goes into the store before the load, while the starting lists are replaced after
  // it; both are in place before the first frame runs. The jewels have to take the first holder,
  // ahead of Wood, and the new hatchet has its full durability of 100.
  ASSERT_TRUE(Prefs().SetInt("myJewels", 7));
  Load("forest2");
  startup->m_InventoryItems = {{"Wood", 4}, {"Stone Hatchet", 1}};
  Run();
  EXPECT_EQ(Occupied(inventory->m_InventoryCollection),
            (std::vector<Held>{{"Jewel", 7, -1}, {"Wood", 4, -1}, {"Stone Hatchet", 1, 100}}));
}

// A death save in which nothing survived: the keys exist, so the starting inventory is not given again.
TEST_F(StartupTest, LaterVisitAfterAnEmptyDeathSaveGivesOnlyJewelsAndTheHotbarItems) {
  world->Step(1.0 / 60);
  Texts(Keys::InventoryItems, {});
  Ints(Keys::InventoryCounts, {});
  Floats(Keys::InventoryDurabilities, {});
  // A free hotbar place is saved as the name "null" with count 0, so the array keeps one entry for
  // each of the six places.
  Texts(Keys::HotbarItems, std::vector<std::string>(6, "null"));
  Ints(Keys::HotbarCounts, std::vector<int>(6, 0));
  Floats(Keys::HotbarDurabilities, std::vector<float>(6, 0));
  ASSERT_TRUE(Prefs().SetInt("myJewels", 4));
  Load("forest2");
  startup->m_InventoryItems = {{"Wood", 4}};
  startup->m_HotbarItems = {{"Torch", 1}};
  Run();
  // The Wood in the starting list does not appear, as this is no first visit, but the wallet's 4
  // jewels and the starting Torch are still given.
  EXPECT_EQ(Occupied(inventory->m_InventoryCollection), (std::vector<Held>{{"Jewel", 4, -1}}));
  EXPECT_EQ(Occupied(inventory->m_HotbarCollection), (std::vector<Held>{{"Torch", 1, 60}}));
  EXPECT_FALSE(startup->Report().firstVisit);
}

// Each restored item gets the durability saved with it, wherever it lands: a skipped "Jewel",
// an entry with no stack or an unknown name, or a stack that merged moves later items down.
struct DurabilityCase {
  const char* label;
  // Names, counts and durabilities belong together by index. The arrays may differ in length,
  // which some cases use on purpose.
  std::vector<std::string> names;
  std::vector<int> counts;
  std::vector<float> durabilities;  // empty: the key is absent
  std::vector<Held> expected;
};

class InventoryDurability : public StartupTest, public ::testing::WithParamInterface<DurabilityCase> {};

// The durability has to be paired with its item before anything is skipped or merged; pairing by
// the holder's position afterwards would give tools their neighbours' wear.
TEST_P(InventoryDurability, GoesToTheItemItWasSavedWith) {
  const DurabilityCase& c = GetParam();
  Texts(Keys::InventoryItems, c.names);
  Ints(Keys::InventoryCounts, c.counts);
  if (!c.durabilities.empty()) Floats(Keys::InventoryDurabilities, c.durabilities);
  Load("forest2");
  Run();
  EXPECT_EQ(Occupied(inventory->m_InventoryCollection), c.expected);
  // Applies when the first expected item is a tool, which is then in holder 0. The expected list
  // must not be empty, since front() is called on it. Restoring wear may change only the current
  // value, or the item would take its worn state for its full one.
  if (c.expected.front().durability >= 0) {
    const auto* value = inventory->m_InventoryCollection[0]->CurrentItem()->GetPropertyValue("Durability");
    EXPECT_EQ(value->Float().Default(), 100.0f) << "the default stays the item's own";
  }
}

// In mergedStackThenTool, 4 and 5 Wood become one stack of 9, so the third saved entry lands in
// the second holder and must still get 35, not 0. In unknownAndShortCounts, Moonstone is unknown
// and Wood has no count, so only the hatchet at index 1 remains, with the 25 stored at index 1.
// Without the durability key, a tool keeps its own 100.
INSTANTIATE_TEST_SUITE_P(
    Cases, InventoryDurability,
    ::testing::Values(
        DurabilityCase{"inPlace", {"Stone Hatchet", "Wood", "Stone Pickaxe"}, {1, 6, 1}, {40, 0, 30},
                       {{"Stone Hatchet", 1, 40}, {"Wood", 6, -1}, {"Stone Pickaxe", 1, 30}}},
        DurabilityCase{"jewelFirst", {"Jewel", "Stone Pickaxe"}, {5, 1}, {0, 40}, {{"Stone Pickaxe", 1, 40}}},
        DurabilityCase{"jewelFirstThenTwo",
                       {"Jewel", "Stone Hatchet", "Stone Pickaxe"},
                       {5, 1, 1},
                       {0, 40, 30},
                       {{"Stone Hatchet", 1, 40}, {"Stone Pickaxe", 1, 30}}},
        DurabilityCase{"mergedStackThenTool", {"Wood", "Wood", "Stone Pickaxe"}, {4, 5, 1}, {0, 0, 35},
                       {{"Wood", 9, -1}, {"Stone Pickaxe", 1, 35}}},
        DurabilityCase{"negativeCount", {"Wood", "Stone Hatchet"}, {-5, 1}, {0, 40}, {{"Stone Hatchet", 1, 40}}},
        DurabilityCase{"noDurabilityKey", {"Stone Hatchet"}, {1}, {}, {{"Stone Hatchet", 1, 100}}},
        DurabilityCase{"unknownAndShortCounts", {"Moonstone", "Stone Hatchet", "Wood"}, {1, 1}, {0, 25, 0},
                       {{"Stone Hatchet", 1, 25}}}),
    [](const ::testing::TestParamInfo<DurabilityCase>& param) { return std::string(param.param.label); });

// A stored vital outside 0..100 comes back at the nearer end, each through its own key.
struct VitalCase {
  const char* label;
  std::string_view key;
  float stored;
  // A pointer to the member, so that one test body can read whichever vital the row names.
  Emberwild::Value<float> Emberwild::PlayerEventHandler::*vital;
  float expected;
};

class StoredVital : public StartupTest, public ::testing::WithParamInterface<VitalCase> {};

TEST_P(StoredVital, ComesBackWithinItsRange) {
  const VitalCase& c = GetParam();
  ASSERT_TRUE(Prefs().SetFloat(Key(c.key), c.stored));
  Load("forest2");
  // Just past the player's restore, before the needs drain or health regenerates by a whole point.
  Run(0.15);
  auto* hub = hearth::FindObjectOfType<Emberwild::PlayerEventHandler>(true);
  ASSERT_NE(hub, nullptr);
  // The tolerance of 0.5 covers what the vitals drift in the nine frames just run.
  EXPECT_NEAR((hub->*c.vital).Get(), c.expected, 0.5f);
  // The quotes belong to the search text, so a longer key that merely contains this one does not
  // count.
  EXPECT_TRUE(log.Contains(hearth::LogLevel::Warning, "'" + Key(c.key) + "'")) << "warned of the key";
}

using Emberwild::PlayerEventHandler;
// Each vital is pushed past both ends. The -0.5 row lies within the tolerance of 0 anyway, so
// there the warning is what shows that the value was brought into range.
INSTANTIATE_TEST_SUITE_P(
    Cases, StoredVital,
    ::testing::Values(VitalCase{"healthAbove", Keys::PlayerHealth, 500, &PlayerEventHandler::Health, 100},
                      VitalCase{"healthBelow", Keys::PlayerHealth, -20, &PlayerEventHandler::Health, 0},
                      VitalCase{"thirstBelow", Keys::PlayerThirst, -40, &PlayerEventHandler::Thirst, 0},
                      VitalCase{"thirstAbove", Keys::PlayerThirst, 1e30f, &PlayerEventHandler::Thirst, 100},
                      VitalCase{"hungerAbove", Keys::PlayerHunger, 1000, &PlayerEventHandler::Hunger, 100},
                      VitalCase{"hungerBelow", Keys::PlayerHunger, -0.5f, &PlayerEventHandler::Hunger, 0}),
    [](const ::testing::TestParamInfo<VitalCase>& param) { return std::string(param.param.label); });

TEST_F(StartupTest, SavedHotbarKeepsItsPlacesBeforeTheStartingHotbarItems) {
  // The hatchet is saved in the middle with a gap on either side, so a restore that closed gaps
  // would put it into holder 0.
  Texts(Keys::HotbarItems, {"null", "Stone Hatchet", "null"});
  Ints(Keys::HotbarCounts, {0, 1, 0});
  Floats(Keys::HotbarDurabilities, {0, 55, 0});
  Load("forest2");
  startup->m_HotbarItems = {{"Torch", 1}};
  Run();
  const auto& hotbar = inventory->m_HotbarCollection;
  EXPECT_EQ(Of(hotbar[1]), (Held{"Stone Hatchet", 1, 55}));
  // The starting item takes the first holder the saved hotbar left empty.
  EXPECT_EQ(Of(hotbar[0]), (Held{"Torch", 1, 60}));
  // One starting item fills one gap, and the second free place stays free.
  EXPECT_EQ(Of(hotbar[2]), Held{});
}

// The world comes back on the first frame too: the saved building stands again.
TEST_F(StartupTest, StartRebuildsTheSavedBuildings) {
  // Building 0 has its own keys with the index in front. Its names, positions and rotations are
  // matched by position in their arrays, one entry for each part.
  ASSERT_TRUE(Prefs().SetInt(Key("buildingCount"), 1));
  Texts("0buildName", {"Foundation", "Pillar"});
  ASSERT_TRUE(PrefArrays::SetVector3Array(Key("0buildPos"),
                                          std::vector<hearth::Vector3>{{40, 1, 40}, {40, 2, 40}}, Prefs()));
  ASSERT_TRUE(PrefArrays::SetQuaternionArray(
      Key("0buildRot"), std::vector<hearth::Quaternion>{hearth::Quaternion(), hearth::Quaternion()}, Prefs()));
  Load("forest2");
  Run(0.1);
  // The report counts buildings, not parts: two parts of one building give 1. Both parts must then
  // be children of the one holder object, which the child count of 2 shows.
  EXPECT_EQ(startup->Report().buildings, 1);
  hearth::GameObject* holder = world->Find("Building_bk");
  ASSERT_NE(holder, nullptr);
  EXPECT_EQ(holder->GetTransform().ChildCount(), 2);
}

// A damaged count once made a million empty holders, or never ended at the largest int.
TEST_F(StartupTest, AHugeStoredBuildingCountRebuildsOnlyTheSavedBuilding) {
  // The count claims the largest int, but only building 0 has a key. A loop trusting the count
  // would run for ages, and one testing i <= count could never end, since no int is larger. Only
  // the names are stored, so the building is made without saved positions or rotations.
  ASSERT_TRUE(Prefs().SetInt(Key("buildingCount"), 2147483647));
  Texts("0buildName", {"Foundation"});
  Load("forest2");
  Run(0.1);
  EXPECT_EQ(startup->Report().buildings, 1);
  // The full sentence is matched and must occur once: one summary for the whole count, not a
  // warning for every missing building.
  EXPECT_EQ(log.Count(hearth::LogLevel::Warning,
                      "[StartupItems] - The stored 'ForestbuildingCount' claims 2147483647 buildings; 1 had their keys "
                      "within the limit of 4096 and were made."),
            1u);
}

// The quick transfer once put the wallet's jewels into the hotbar; the save kept them there and
// the next start added the wallet on top: 2 in the hotbar and 2 in the bag for a wallet of 2.
TEST_F(StartupTest, JewelsShiftClickedTowardsTheHotbarAreNotDoubledByALeaveAndAnEntry) {
  ASSERT_TRUE(Prefs().SetInt("myJewels", 2));
  Load("forest2");
  Run();
  // Asserted before the click, because a bag without jewels would make the later checks pass
  // without testing anything.
  ASSERT_EQ(inventory->GetItemCount("Jewel"), 2);
  // The inventory is opened first and given half a second, since the click below goes through a
  // widget of the bag.
  ASSERT_TRUE(inventory->SetState.Try(Emberwild::ET::InventoryState::Normal));
  Run(0.5);
  auto* bag = Emberwild::GUIController::Instance()->GetContainer("Inventory");
  ASSERT_NE(bag, nullptr);
  Emberwild::Slot* jewels = nullptr;
  for (const hearth::Ref<Emberwild::Slot>& slot : bag->Slots())
    if (slot && slot->HasItem() && slot->CurrentItem()->Name() == "Jewel") jewels = slot.Get();
  ASSERT_NE(jewels, nullptr);
  // The shift key is a static flag. It is reset straight after the click and before the result is
  // asserted, as a failed assertion would leave the test with shift still held down for the tests
  // that follow.
  Emberwild::InventoryKeys::LeftShift = true;
  std::string error;
  const bool clicked = hearth::ClickWidget(jewels->GetGameObject(), error);
  Emberwild::InventoryKeys::Reset();
  ASSERT_TRUE(clicked) << error;
  EXPECT_EQ(Emberwild::GUIController::Instance()->GetContainer("Hotbar")->GetItemCount("Jewel"), 0);
  // The save is taken after the click, so jewels that had moved to the hotbar would be written
  // there and added to the wallet's on the next entry.
  ASSERT_TRUE(Emberwild::WriteLevelSave(*inventory, Emberwild::LevelSaveKind::Full, Prefs()));

  ASSERT_TRUE(world->LoadSceneNow("select"));
  Run(0.1);
  Load("forest2");
  Run();
  // Load has fetched the new inventory by now. The hotbar is added up holder by holder, and bag
  // and wallet must both still say 2: neither doubled nor lost.
  int inHotbar = 0;
  for (const auto& holder : inventory->m_HotbarCollection)
    if (Of(holder).name == "Jewel") inHotbar += Of(holder).count;
  EXPECT_EQ(inHotbar, 0);
  EXPECT_EQ(inventory->GetItemCount("Jewel"), 2);
  EXPECT_EQ(Emberwild::MainUi::myJewels, 2);
}

// A save written before the hotbar refused them: the jewels are the wallet's, the gene box is kept.
TEST_F(StartupTest, AStoredHotbarJewelOrGeneBoxDoesNotComeBackThere) {
  // The wallet holds 2 and the saved hotbar another 2. The bag must end with 2 jewels and not 4,
  // so the hotbar's are dropped. The gene box has no such second source and moves to the bag
  // instead.
  ASSERT_TRUE(Prefs().SetInt("myJewels", 2));
  Texts(Keys::HotbarItems, {"Jewel", "Gene Box", "Stone Hatchet"});
  Ints(Keys::HotbarCounts, {2, 1, 1});
  Floats(Keys::HotbarDurabilities, {0, 0, 40});
  Texts(Keys::InventoryItems, {"Wood"});
  Ints(Keys::InventoryCounts, {3});
  Load("forest2");
  // With no starting hotbar items the refused places 0 and 1 stay visibly empty; a Torch would
  // otherwise take the first of them.
  startup->m_HotbarItems = {};
  Run();
  const auto& hotbar = inventory->m_HotbarCollection;
  EXPECT_EQ(Of(hotbar[0]), Held{});
  EXPECT_EQ(Of(hotbar[1]), Held{});
  EXPECT_EQ(Of(hotbar[2]), (Held{"Stone Hatchet", 1, 40}));
  EXPECT_EQ(inventory->GetItemCount("Jewel"), 2);
  EXPECT_EQ(inventory->GetItemCount("Gene Box"), 1);
  // Only the hatchet counts as a restored hotbar entry. The dropped jewels and the moved gene box
  // do not.
  EXPECT_EQ(startup->Report().hotbarEntries, 1);
}

// The wallet's jewels are one stack, whatever the count: added as items, a wallet above the stack
// size filled the bag with full stacks.
TEST_F(StartupTest, AWalletAboveTheStackSizeIsOneStackInTheBag) {
  // The largest int leaves no room for arithmetic: adding even one to it would overflow. The full
  // count has to arrive in a single holder and in the wallet alike.
  ASSERT_TRUE(Prefs().SetInt("myJewels", 2147483647));
  Load("forest2");
  Run();
  int stacks = 0;
  for (const auto& holder : inventory->m_InventoryCollection)
    if (Of(holder).name == "Jewel") {
      ++stacks;
      EXPECT_EQ(Of(holder).count, 2147483647);
    }
  EXPECT_EQ(stacks, 1);
  EXPECT_EQ(Emberwild::MainUi::myJewels, 2147483647);
}

// ---------------------------------------------------------------- hostile stored values

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
// Infinity passes a test for NaN, so the durability cases use both.
constexpr float kInf = std::numeric_limits<float>::infinity();
// Any sum with a positive number overflows from here, so a restore must limit the count before it
// adds to it.
constexpr int kLargest = std::numeric_limits<int>::max();

// One kind of damage in the store: what is written, what the level holds after the start, and the
// keys that are warned of (each exactly once).
struct HostileCase {
  // The label becomes part of the test's name, so it may contain only letters, digits and
  // underscores.
  const char* label;
  // Runs before the scene loads, while check runs after a full second of frames. Both receive what
  // they need as arguments, because the lambdas are built outside any fixture.
  std::function<void(hearth::Preferences&)> write;
  std::function<void(hearth::World&, InventoryController&)> check;
  // Full keys with the level in front, spelled exactly as they are stored, including the odd
  // spellings.
  std::vector<std::string> warned;
};

// The overloads are chosen by element type, which is why the cases below name their vector types:
// a bare brace list could fit more than one. The level is fixed to Forest because these free
// functions cannot reach the fixture's Key.
void Store(hearth::Preferences& prefs, std::string_view suffix, const std::vector<std::string>& values) {
  ASSERT_TRUE(PrefArrays::SetStringArray(Keys::Level("Forest", suffix), values, prefs));
}
void Store(hearth::Preferences& prefs, std::string_view suffix, const std::vector<int>& values) {
  ASSERT_TRUE(PrefArrays::SetIntArray(Keys::Level("Forest", suffix), values, prefs));
}
void Store(hearth::Preferences& prefs, std::string_view suffix, const std::vector<float>& values) {
  ASSERT_TRUE(PrefArrays::SetFloatArray(Keys::Level("Forest", suffix), values, prefs));
}

class HostileStore : public StartupTest, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(HostileStore, BringsEachStoredValueIntoRangeAndWarnsOncePerKey) {
  const HostileCase& c = GetParam();
  c.write(Prefs());
  Load("forest2");
  // Starting items would fill free hotbar places and hide what was restored.
  startup->m_HotbarItems = {};
  Run();
  c.check(*world, *inventory);
  // Counts every warning about a stored value and compares the total with the list, so a warning
  // for a key that no case names fails the test as well.
  std::size_t warnings = 0;
  for (const hearth::LogEntry& line : log.Lines())
    if (line.level == hearth::LogLevel::Warning && line.text.find("] - The stored '") != std::string::npos) ++warnings;
  EXPECT_EQ(warnings, c.warned.size());
  for (const std::string& key : c.warned) {
    // The closing quote in the search keeps keys apart: "Forestmyhotbaritem" would otherwise also
    // match the warnings for "ForestmyhotbaritemCount" and "ForestmyhotbaritemDur".
    std::size_t lines = 0;
    for (const hearth::LogEntry& line : log.Lines())
      if (line.level == hearth::LogLevel::Warning && line.text.find("The stored '" + key + "'") != std::string::npos)
        ++lines;
    EXPECT_EQ(lines, 1u) << key;
  }
}

INSTANTIATE_TEST_SUITE_P(
    StoredValues, HostileStore,
    ::testing::Values(
        HostileCase{"bagCountsAboveTheStackSize",
                    [](hearth::Preferences& prefs) {
                      // A count above the stack size is cut to one full stack: 1000000 Wood
                      // becomes 30 and the largest int of Iron Ore becomes 20. The excess is not
                      // spread over further holders. Both counts are wrong, yet their shared key
                      // is warned of once.
                      Store(prefs, Keys::InventoryItems, std::vector<std::string>{"Wood", "Iron Ore"});
                      Store(prefs, Keys::InventoryCounts, std::vector<int>{1000000, kLargest});
                    },
                    [](hearth::World&, InventoryController& inventory) {
                      EXPECT_EQ(Occupied(inventory.m_InventoryCollection),
                                (std::vector<Held>{{"Wood", 30, -1}, {"Iron Ore", 20, -1}}));
                    },
                    {"ForestinventoryItmeCounts"}},
        HostileCase{"moreBagEntriesThanHolders",
                    [](hearth::Preferences& prefs) {
                      // The bag has 24 holders, so six of the thirty hatchets find no place. The
                      // counts are fine by themselves, so the warning names the key of the items.
                      Store(prefs, Keys::InventoryItems, std::vector<std::string>(30, "Stone Hatchet"));
                      Store(prefs, Keys::InventoryCounts, std::vector<int>(30, 1));
                    },
                    [](hearth::World&, InventoryController& inventory) {
                      EXPECT_EQ(Occupied(inventory.m_InventoryCollection).size(), 24u);
                      EXPECT_EQ(inventory.GetItemCount("Stone Hatchet"), 24);
                    },
                    {"ForestinventoryItme"}},
        HostileCase{"bagDurabilitiesOutOfRange",
                    [](hearth::Preferences& prefs) {
                      Store(prefs, Keys::InventoryItems,
                            std::vector<std::string>{"Stone Hatchet", "Stone Hatchet", "Stone Hatchet"});
                      Store(prefs, Keys::InventoryCounts, std::vector<int>{1, 1, 1});
                      // A value above the range goes to the item's 100 and one below it to 0. NaN
                      // is neither, and the item keeps its own 100.
                      Store(prefs, Keys::InventoryDurabilities, std::vector<float>{kNaN, 500, -3});
                    },
                    [](hearth::World&, InventoryController& inventory) {
                      EXPECT_EQ(Occupied(inventory.m_InventoryCollection),
                                (std::vector<Held>{{"Stone Hatchet", 1, 100}, {"Stone Hatchet", 1, 100},
                                                   {"Stone Hatchet", 1, 0}}));
                    },
                    {"ForestinventoryItmedur"}},
        HostileCase{"hotbarCountsAndPlaces",
                    [](hearth::Preferences& prefs) {
                      // Eight entries are saved for six places. The last two Wood entries must not
                      // turn up in the hotbar, not even in the free places in the middle.
                      Store(prefs, Keys::HotbarItems,
                            std::vector<std::string>{"Wood", "Stone Hatchet", "null", "null", "null", "null", "Wood",
                                                     "Wood"});
                      // The first count is cut to a stack of 30. Together with the surplus names
                      // and the infinite durability this damages all three hotbar arrays, and each
                      // is warned of under its own key.
                      Store(prefs, Keys::HotbarCounts, std::vector<int>{kLargest, 1, 0, 0, 0, 0, 5, 5});
                      Store(prefs, Keys::HotbarDurabilities, std::vector<float>{0, kInf, 0, 0, 0, 0, 0, 0});
                    },
                    [](hearth::World&, InventoryController& inventory) {
                      EXPECT_EQ(Occupied(inventory.m_HotbarCollection),
                                (std::vector<Held>{{"Wood", 30, -1}, {"Stone Hatchet", 1, 100}}));
                    },
                    {"Forestmyhotbaritem", "ForestmyhotbaritemCount", "ForestmyhotbaritemDur"}},
        HostileCase{"playerPositionAndVitals",
                    [](hearth::Preferences& prefs) {
                      // One component that is no number makes the whole position unusable; the
                      // player has to stand somewhere finite.
                      ASSERT_TRUE(PrefArrays::SetVector3("ForestplayerPos", {kNaN, 2, 3}, prefs));
                      ASSERT_TRUE(prefs.SetFloat("ForestplayerHealth", 1e9f));
                      ASSERT_TRUE(prefs.SetFloat("ForestplayerThirsty", -50));
                      ASSERT_TRUE(prefs.SetFloat("ForestplayerHunger", kNaN));
                    },
                    [](hearth::World&, InventoryController&) {
                      auto* hub = hearth::FindObjectOfType<Emberwild::PlayerEventHandler>(true);
                      ASSERT_NE(hub, nullptr);
                      const hearth::Vector3 at = hub->GetTransform().Position();
                      EXPECT_TRUE(std::isfinite(at.x) && std::isfinite(at.y) && std::isfinite(at.z));
                      // A whole second has run since the restore, so the vitals have drifted and
                      // are checked against bounds. Thirst came back at 0 and may have moved by at
                      // most 1.
                      EXPECT_LE(hub->Health.Get(), 100.0f);
                      EXPECT_GE(hub->Thirst.Get(), 0.0f);
                      EXPECT_LE(hub->Thirst.Get(), 1.0f);
                      EXPECT_TRUE(std::isfinite(hub->Hunger.Get()));
                      // Hunger was stored as NaN, which has no nearer end, so the value is ignored
                      // and not turned into 0.
                      EXPECT_GT(hub->Hunger.Get(), 90.0f) << "the hub's own";
                    },
                    {"ForestplayerPos", "ForestplayerHealth", "ForestplayerThirsty", "ForestplayerHunger"}},
        HostileCase{"sleepPositionNoNumber",
                    [](hearth::Preferences& prefs) {
                      ASSERT_TRUE(PrefArrays::SetVector3("ForestplayerSleepPos", {1, kNaN, 3}, prefs));
                    },
                    [](hearth::World&, InventoryController&) {
                      auto* hub = hearth::FindObjectOfType<Emberwild::PlayerEventHandler>(true);
                      ASSERT_NE(hub, nullptr);
                      // The position is dropped whole, with its valid 1 and 3, and the zero vector
                      // stands for no sleeping place.
                      EXPECT_EQ(hub->LastSleepPosition.Get(), hearth::Vector3::Zero()) << "the spawn points serve";
                    },
                    {"ForestplayerSleepPos"}},
        HostileCase{"hourAboveTheDay",
                    [](hearth::Preferences& prefs) { ASSERT_TRUE(prefs.SetInt("Forestcurtime", 99)); },
                    [](hearth::World&, InventoryController&) {
                      // 24 o'clock is midnight again.
                      EXPECT_EQ(Emberwild::TimeOfDay::Instance()->CurrentHour(), 0);
                    },
                    {"Forestcurtime"}},
        HostileCase{"hourBelowTheDay",
                    [](hearth::Preferences& prefs) { ASSERT_TRUE(prefs.SetInt("Forestcurtime", -2147483647 - 1)); },
                    [](hearth::World&, InventoryController&) {
                      // Zero shows that the hour is limited and not wrapped: the lowest int leaves
                      // a remainder of -8 by 24, which would wrap to 16, just as 99 would give 3.
                      EXPECT_EQ(Emberwild::TimeOfDay::Instance()->CurrentHour(), 0);
                    },
                    {"Forestcurtime"}},
        HostileCase{"stationCountsAndLootPlaces",
                    [](hearth::Preferences& prefs) {
                      // The number in the key is the station's index in the list from
                      // FindSmeltingStations, so index 0 has to be the same station on writing and
                      // on reading.
                      ASSERT_TRUE(prefs.SetString("Forest0smeltInputName", "Iron Ore"));
                      ASSERT_TRUE(prefs.SetInt("Forest0smeltInputCount", kLargest));
                      ASSERT_TRUE(prefs.SetString("Forest0smeltFuelName", "Charcoal"));
                      // A negative count does not become a stack of one: the fuel slot stays empty
                      // although its name is valid.
                      ASSERT_TRUE(prefs.SetInt("Forest0smeltFuelCount", -4));
                      ASSERT_TRUE(PrefArrays::SetStringArray("Forest0smeltLootNames",
                                                             std::vector<std::string>(40, "Iron Ingot"), prefs));
                      // More loot entries than slots, each far above the stack size. Every slot
                      // must hold 20, and the surplus names and the large counts are warned of
                      // separately.
                      ASSERT_TRUE(PrefArrays::SetIntArray("Forest0smeltLootCount", std::vector<int>(40, 500), prefs));
                    },
                    [](hearth::World& world, InventoryController&) {
                      const std::vector<Emberwild::SmeltingStation*> stations = Emberwild::FindSmeltingStations(world);
                      ASSERT_FALSE(stations.empty());
                      EXPECT_EQ(Of(stations[0]->InputSlot()), (Held{"Iron Ore", 20, -1}));
                      EXPECT_EQ(Of(stations[0]->FuelSlot()), Held{});
                      for (const auto& loot : stations[0]->LootSlots()) EXPECT_EQ(Of(loot), (Held{"Iron Ingot", 20, -1}));
                    },
                    {"Forest0smeltInputCount", "Forest0smeltFuelCount", "Forest0smeltLootNames",
                     "Forest0smeltLootCount"}},
        HostileCase{"equipmentPlacesAndWear",
                    [](hearth::Preferences& prefs) {
                      // Six entries meet four equipment holders, so the last two hats have no
                      // place. The first hat must still be worn.
                      Store(prefs, Keys::EquipmentItems,
                            std::vector<std::string>{"Fur Hat", "null", "null", "null", "Fur Hat", "Fur Hat"});
                      // Negative infinity is below every range but is no usable number. The check
                      // asks only for a finite durability and leaves open which one.
                      Store(prefs, Keys::EquipmentDurabilities, std::vector<float>{-kInf, 0, 0, 0, 0, 0});
                    },
                    [](hearth::World&, InventoryController& inventory) {
                      // Asserted because the lines below index the first holder.
                      ASSERT_EQ(inventory.m_EquipmentHolders.size(), 4u);
                      EXPECT_EQ(Of(inventory.m_EquipmentHolders[0]).name, "Fur Hat");
                      EXPECT_TRUE(std::isfinite(Of(inventory.m_EquipmentHolders[0]).durability));
                    },
                    {"Forestmyequipment", "Forestmyequipmentdur"}},
        HostileCase{"anvilWear",
                    [](hearth::Preferences& prefs) {
                      // The anvil stores a single name and wear, not arrays, and no count is
                      // written: its input comes back as one item. The unreadable wear leaves the
                      // hatchet at its own 100.
                      ASSERT_TRUE(prefs.SetString("Forestanvinputname", "Stone Hatchet"));
                      ASSERT_TRUE(prefs.SetFloat("ForestanvinputDur", kNaN));
                    },
                    [](hearth::World&, InventoryController&) {
                      auto* anvil = hearth::FindObjectOfType<Emberwild::Anvil>(true);
                      ASSERT_NE(anvil, nullptr);
                      EXPECT_EQ(Of(anvil->InputHolder()), (Held{"Stone Hatchet", 1, 100}));
                    },
                    {"ForestanvinputDur"}}),
    [](const ::testing::TestParamInfo<HostileCase>& param) { return std::string(param.param.label); });

struct DeviceCase {
  const char* model;
  bool halved;
};

class DeviceCheck : public StartupTest, public ::testing::WithParamInterface<DeviceCase> {};

// The odd size shows the rounding: 1281 by 721 halves to 640 by 360, cut to whole pixels. Full
// screen is switched on in the same step, so the other devices must keep both their size and their
// window.
TEST_P(DeviceCheck, HalvesTheResolutionOnlyOnAnIpad) {
  hearth::Screen::SetResolution(1281, 721, false);
  // Set before the load, so it is already in place when the level starts.
  hearth::Screen::SetDeviceModel(GetParam().model);
  Load("forest2");
  Run(0.1);
  if (GetParam().halved) {
    EXPECT_EQ(hearth::Screen::Width(), 640);
    EXPECT_EQ(hearth::Screen::Height(), 360);
    EXPECT_TRUE(hearth::Screen::FullScreen());
  } else {
    EXPECT_EQ(hearth::Screen::Width(), 1281);
    EXPECT_EQ(hearth::Screen::Height(), 721);
    EXPECT_FALSE(hearth::Screen::FullScreen());
  }
}

// The model must begin with the name, ignoring case and surrounding spaces: "  IPAD6,3 " counts,
// but "MyiPad" does not, and an empty model is no match.
INSTANTIATE_TEST_SUITE_P(Models, DeviceCheck,
                         ::testing::Values(DeviceCase{"iPad8,1", true}, DeviceCase{"  IPAD6,3 ", true},
                                           DeviceCase{"iPhone12,1", false}, DeviceCase{"", false},
                                           DeviceCase{"MyiPad", false}));

TEST_F(StartupTest, SnowShowsTheHeldPathogensOnTheTaskList) {
  // Has to come before the arrays are written, because Texts and Ints build their keys from it.
  level = "Snow";
  Texts(Keys::InventoryItems, {"Pathogen", "Wood"});
  Ints(Keys::InventoryCounts, {3, 2});
  Load("snow");
  Run(0.1);
  auto* tasks = Emberwild::Gametask::Instance();
  ASSERT_TRUE(tasks != nullptr && tasks->genboxCount);
  // The label shows the 3 Pathogens alone; the 2 Wood beside them are not added. Six frames after
  // the load are enough for it.
  EXPECT_EQ(tasks->genboxCount->m_Text, "3");
}

TEST_F(StartupTest, SnowWithoutPathogensKeepsTheLabelsSceneText) {
  level = "Snow";
  Texts(Keys::InventoryItems, {"Wood"});
  Ints(Keys::InventoryCounts, {2});
  Load("snow");
  auto* tasks = Emberwild::Gametask::Instance();
  ASSERT_TRUE(tasks != nullptr && tasks->genboxCount);
  // Copied before any frame runs, as the label is the very thing that might change. Holding no
  // Pathogen must leave it alone and not write "0".
  const std::string sceneText = tasks->genboxCount->m_Text;
  Run(0.1);
  EXPECT_EQ(tasks->genboxCount->m_Text, sceneText);
}

// Everything the full save writes comes back after leaving the level and entering it again.
TEST_F(StartupTest, FullSaveLeaveAndEnterRestoresTheLevel) {
  Load("forest2");
  Run();
  // Builds an item from the database and puts it into a holder. A negative durability leaves the
  // item's own; any other value sets the current one and keeps the default. The property is used
  // without a null check, so a durability may be given only for items that have one. A failed
  // assertion leaves just this lambda.
  auto put = [&](const std::shared_ptr<ItemHolder>& holder, const std::string& name, int count, float durability) {
    const Emberwild::ItemData* data = nullptr;
    ASSERT_TRUE(inventory->Database()->FindItemByName(name, data)) << name;
    auto item = std::make_shared<Emberwild::SavableItem>(*data, count);
    if (durability >= 0) {
      Emberwild::ItemProperty::Value* value = item->GetPropertyValue("Durability");
      value->SetValue(Emberwild::ItemProperty::Type::Float,
                      Emberwild::ItemProperty::Float(durability, value->Float().Default()));
    }
    holder->SetItem(item);
  };
  // Refers to the first visit's inventory, so it may be used only until the level is left. The
  // checks at the end go through the inventory pointer that Load has renewed.
  auto& bag = inventory->m_InventoryCollection;
  // The pickaxe and the ore go to places 2 and 7, but the bag is later compared without its gaps,
  // so their order counts and not their exact holder.
  put(bag[2], "Stone Pickaxe", 1, 35);
  put(bag[7], "Iron Ore", 9, -1);
  auto& hotbar = inventory->m_HotbarCollection;
  put(hotbar[3], "Machete", 1, 12);
  put(inventory->m_EquipmentHolders[0], "Fur Hat", 1, 20);
  put(inventory->m_EquipmentHolders[3], "Leather Boots", 1, 64);
  auto* anvil = hearth::FindObjectOfType<Emberwild::Anvil>(true);
  ASSERT_NE(anvil, nullptr);
  put(anvil->InputHolder(), "Stone Hatchet", 1, 30);
  put(anvil->ResultHolder(), "Iron Pickaxe", 1, -1);
  std::vector<Emberwild::SmeltingStation*> stations = Emberwild::FindSmeltingStations(*world);
  ASSERT_FALSE(stations.empty());
  put(stations[0]->InputSlot(), "Iron Ore", 4, -1);
  put(stations[0]->FuelSlot(), "Charcoal", 2, -1);
  put(stations[0]->LootSlots()[1], "Iron Ingot", 3, -1);
  auto* hub = hearth::FindObjectOfType<Emberwild::PlayerEventHandler>(true);
  ASSERT_NE(hub, nullptr);
  // Moves the player away from where the level put them, so that a restored position cannot be
  // confused with the usual starting place.
  hub->GetComponent<Emberwild::PlayerMovement>()->Teleport(hub->GetTransform().Position() + hearth::Vector3{3, 0, 2}, 0);
  Run();
  // The vitals are set after that second of frames, directly before the save. Set earlier, they
  // would have drifted from 63, 41 and 72 by the time they were written.
  hub->Health.Set(63);
  hub->Thirst.Set(41);
  hub->Hunger.Set(72);
  // The time is a fraction of the day: 20 of 24 hours, which the last checks read back as hour 20.
  Emberwild::TimeOfDay::Instance()->SetNormalizedTime(20.0f / 24.0f);

  // Kept as plain values, because the holders go away with the scene while the comparison comes
  // after the second load.
  const std::vector<Held> savedBag = Occupied(bag);
  std::vector<Held> savedHotbar;
  // Unlike the bag, the hotbar is kept with its empty places, since each item has to return to its
  // own.
  for (const auto& holder : hotbar) savedHotbar.push_back(Of(holder));
  const hearth::Vector3 position = hub->GetTransform().LocalPosition();
  ASSERT_TRUE(Emberwild::WriteLevelSave(*inventory, Emberwild::LevelSaveKind::Full, Prefs()));

  ASSERT_TRUE(world->LoadSceneNow("select"));
  Run(0.1);
  Load("forest2");
  // Just past the player's restore: health regenerates and thirst and hunger drain from then on.
  Run(0.15);
  // The player object of the first visit is gone, so the hub is looked up again before it is read;
  // the anvil and the stations are treated the same way below.
  hub = hearth::FindObjectOfType<Emberwild::PlayerEventHandler>(true);
  EXPECT_NEAR(hub->GetTransform().LocalPosition().x, position.x, 0.05f);
  EXPECT_NEAR(hub->GetTransform().LocalPosition().z, position.z, 0.05f);
  EXPECT_NEAR(hub->GetTransform().LocalPosition().y, position.y, 0.2f);
  EXPECT_NEAR(hub->Health.Get(), 63, 1.0f);
  EXPECT_NEAR(hub->Thirst.Get(), 41, 1.0f);
  EXPECT_NEAR(hub->Hunger.Get(), 72, 1.0f);
  // The nine frames so far cover the player only. This further second lets the stepped routines
  // finish before the items are compared.
  Run();

  EXPECT_EQ(Occupied(inventory->m_InventoryCollection), savedBag);
  std::vector<Held> expectedHotbar = savedHotbar;
  // The starting hotbar items come at every start, into the first free holder.
  for (const ItemToAdd& entry : startup->m_HotbarItems)
    for (Held& held : expectedHotbar)
      if (held.name.empty()) {
        // The -1 is a placeholder: the loop below compares only name and count. Leaving after the
        // first free place gives each starting item one holder, in list order.
        held = {entry.Name(), entry.Count(), -1};
        break;
      }
  for (std::size_t i = 0; i < expectedHotbar.size(); ++i) {
    EXPECT_EQ(Of(inventory->m_HotbarCollection[i]).name, expectedHotbar[i].name) << i;
    EXPECT_EQ(Of(inventory->m_HotbarCollection[i]).count, expectedHotbar[i].count) << i;
  }
  // Durability is checked here for a place the starting items could not have taken, since it was
  // occupied when saved.
  EXPECT_EQ(Of(inventory->m_HotbarCollection[3]), (Held{"Machete", 1, 12}));
  EXPECT_EQ(Of(inventory->m_EquipmentHolders[0]), (Held{"Fur Hat", 1, 20}));
  // The holders between the hat and the boots were empty, and an empty equipment place must not be
  // closed up.
  EXPECT_EQ(Of(inventory->m_EquipmentHolders[1]), Held{});
  EXPECT_EQ(Of(inventory->m_EquipmentHolders[3]), (Held{"Leather Boots", 1, 64}));
  anvil = hearth::FindObjectOfType<Emberwild::Anvil>(true);
  EXPECT_EQ(Of(anvil->InputHolder()), (Held{"Stone Hatchet", 1, 30}));
  EXPECT_EQ(Of(anvil->ResultHolder()).name, "Iron Pickaxe");
  stations = Emberwild::FindSmeltingStations(*world);
  EXPECT_EQ(Of(stations[0]->InputSlot()), (Held{"Iron Ore", 4, -1}));
  EXPECT_EQ(Of(stations[0]->FuelSlot()), (Held{"Charcoal", 2, -1}));
  EXPECT_EQ(Of(stations[0]->LootSlots()[1]), (Held{"Iron Ingot", 3, -1}));
  // The ingots were put into loot slot 1 and must not slide down into the free slot 0.
  EXPECT_EQ(Of(stations[0]->LootSlots()[0]), Held{});
  EXPECT_EQ(Emberwild::TimeOfDay::Instance()->CurrentHour(), 20);
  // This report comes from the second entry: the saved keys alone make it a later visit, with
  // player and equipment both restored.
  EXPECT_FALSE(startup->Report().firstVisit);
  EXPECT_TRUE(startup->Report().playerRestored);
  EXPECT_TRUE(startup->Report().equipmentRestored);
}

}  // namespace
