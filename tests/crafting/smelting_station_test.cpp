/*
 * Drives smelting stations through their holders and the game clock. Arriving fuel lights the
 * fire; each tenth of a second a step then takes 0.1 from the fuel's clock and from the input's,
 * both stored in the stacks themselves. A clock that runs out uses up one unit, and a smelted unit
 * adds its result to the loot. The fire goes out when the fuel or the last smelting input is used
 * up, when the fuel is taken out, or by hand. The later tests cover the effects, the damage, the
 * opening attempts and the station order.
 */
#include "crafting/smelting_station.h"

#include <gtest/gtest.h>

#include <functional>

#include "crafting/firelight.h"
#include "crafting/smelting_scene.h"
#include "hearth/audio.h"
#include "hearth/game_object.h"
#include "hearth/light.h"
#include "hearth/particle_system.h"
#include "hearth/resources.h"
#include "hub/damage_area.h"
#include "items/collection_utils.h"

namespace Emberwild {
namespace {

using crafting_test::SmeltingScene;

constexpr const char* kFuelTime = "Fuel Time";
constexpr const char* kBurnTime = "Burn Time";

int Count(const SmeltingStation& station, const char* name) {
  // Counts units, not slots: six loot slots with 3 Ingots each give 18.
  return CollectionUtils::GetItemCount(name, station.LootSlots());
}

// Runs frame by frame until `done` holds or `seconds` pass; answers whether it held.
bool RunUntil(const SmeltingScene& scene, double seconds, const std::function<bool()>& done) {
  const double end = scene.Now() + seconds;
  while (scene.Now() < end) {
    // The condition is tested after each step and not before the first, so one that already holds
    // still costs a frame.
    scene.world->Step(SmeltingScene::kFrame);
    if (done()) return true;
  }
  return false;
}

// ---------------------------------------------------------------- first frame

TEST(SmeltingStation, MakesItsHoldersOnItsFirstFrameAndStartsDark) {
  SmeltingScene scene;
  SmeltingStation& furnace = scene.Station("Furnace");
  ASSERT_NE(furnace.FuelSlot(), nullptr);
  ASSERT_NE(furnace.InputSlot(), nullptr);
  EXPECT_EQ(furnace.LootSlots().size(), 6u);
  EXPECT_FALSE(furnace.IsBurning.Get());
  EXPECT_FALSE(furnace.m_Fire->IsPlaying());
  EXPECT_FALSE(furnace.m_DamageArea->Active);
  EXPECT_FALSE(furnace.IsBurnRoutineRunning());
}

// ---------------------------------------------------------------- burning

TEST(SmeltingStation, OneFuelItemLightsAtOnceAndBurnsOutAHundredStepsLater) {
  SmeltingScene scene;
  SmeltingStation& furnace = scene.Station("Furnace");
  auto log = scene.Stack("Log", 1);
  int writes = 0;
  // Attached before the stack enters the holder, so that no write is missed. A Log has no property
  // but its fuel clock, so each notification is one burning step.
  log->PropertyChanged.AddListener([&](ItemProperty::Value&) { ++writes; });
  furnace.FuelSlot()->SetItem(log);
  EXPECT_TRUE(furnace.IsBurning.Get()) << "lit by the fuel's arrival";
  const double lit = scene.Now();

  ASSERT_TRUE(RunUntil(scene, 12, [&] { return !furnace.IsBurning.Get(); }));

  EXPECT_EQ(writes, 100) << "one write of the fuel clock per step";
  // A hundred steps of 0.1 s make 10 s. The tolerance of one frame allows for steps that fall due
  // between two frames.
  EXPECT_NEAR(scene.Now() - lit, 10.0, SmeltingScene::kFrame);
  EXPECT_FALSE(furnace.FuelSlot()->HasItem());
  EXPECT_FALSE(furnace.IsBurnRoutineRunning());
}

TEST(SmeltingStation, ClocksRunOutAfterExactlyTheirTenthsWhateverTheirLength) {
  // Tenths subtracted in float drift; a clock of 5 must not need a 51st step.
  struct Case {
    float fuelTime;
    int steps;
  };
  for (const Case c : {Case{10, 100}, Case{5, 50}, Case{60, 600}, Case{2.5f, 25}, Case{0.3f, 3}}) {
    SmeltingScene scene;
    SmeltingStation& furnace = scene.Station("Furnace");
    auto log = scene.Stack("Log", 1);
    // Both values of the clock take the new length, as they do for an item read from the database.
    log->GetPropertyValue(kFuelTime)->SetValue(ItemProperty::Type::Float, ItemProperty::Float(c.fuelTime, c.fuelTime));
    int writes = 0;
    log->PropertyChanged.AddListener([&](ItemProperty::Value&) { ++writes; });
    furnace.FuelSlot()->SetItem(log);
    // The extra second leaves room for up to ten surplus steps, so a clock that overruns shows up
    // as a wrong count of writes and not as a timeout.
    ASSERT_TRUE(RunUntil(scene, c.fuelTime + 1, [&] { return !furnace.IsBurning.Get(); })) << c.fuelTime;
    EXPECT_EQ(writes, c.steps) << c.fuelTime;
  }
}

TEST(SmeltingStation, ThreeInputUnitsGiveThreeResultsFiveSecondsApartThenTheFireGoesOutWithFuelLeft) {
  SmeltingScene scene;
  SmeltingStation& furnace = scene.Station("Furnace");
  scene.Put(*furnace.InputSlot(), "Ore", 3);
  scene.Put(*furnace.FuelSlot(), "Coal", 5);
  const double lit = scene.Now();
  std::vector<double> results;
  int last = 0;
  RunUntil(scene, 20, [&] {
    // Notes the frame in which the count rises. With a Burn Time of 5 the results are due 5, 10
    // and 15 s after lighting, so each new unit must start with a full clock and without a pause.
    if (Count(furnace, "Ingot") > last) {
      last = Count(furnace, "Ingot");
      results.push_back(scene.Now() - lit);
    }
    return !furnace.IsBurning.Get();
  });
  ASSERT_EQ(results.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(results[i], 5.0 * static_cast<double>(i + 1), SmeltingScene::kFrame);
  EXPECT_FALSE(furnace.IsBurning.Get());
  EXPECT_FALSE(furnace.InputSlot()->HasItem());
  ASSERT_TRUE(furnace.FuelSlot()->HasItem()) << "the fire went out with fuel left";
  // Fifteen seconds use only half of the first Coal's 30, so no unit of the stack has gone.
  EXPECT_EQ(furnace.FuelSlot()->CurrentItem()->CurrentInStack(), 5);
  EXPECT_EQ(furnace.Progress.Get(), 0);
}

TEST(SmeltingStation, FuelWithoutInputBurnsDownUnitByUnit) {
  SmeltingScene scene;
  SmeltingStation& furnace = scene.Station("Furnace");
  auto logs = scene.Put(*furnace.FuelSlot(), "Log", 2);
  // This is 603 frames. The first Log burns out at 10 s and the next step is due at 10.1 s, so the
  // new unit's clock can be read while it is still full.
  scene.Run(10.05);
  EXPECT_TRUE(furnace.IsBurning.Get()) << "an empty input does not stop the fire";
  EXPECT_EQ(logs->CurrentInStack(), 1);
  EXPECT_FLOAT_EQ(SmeltingScene::Clock(*logs, kFuelTime), 10) << "the next unit starts from its default";
  scene.Run(10);
  EXPECT_FALSE(furnace.IsBurning.Get());
}

TEST(SmeltingStation, TakingTheFuelOutPutsTheFireOutAtOnceAndTheInputKeepsItsProgress) {
  SmeltingScene scene;
  SmeltingStation& furnace = scene.Station("Furnace");
  auto ore = scene.Put(*furnace.InputSlot(), "Ore", 1);
  scene.Put(*furnace.FuelSlot(), "Log", 1);
  scene.Run(2.0);
  // Twenty steps have taken 2 of the Ore's 5 seconds, and 2 / 5 is 0.4.
  EXPECT_NEAR(furnace.Progress.Get(), 0.4f, 1e-4);

  // No frame runs between this and the checks, so the fire has to go out in response to the
  // holder's change and not at the next step.
  furnace.FuelSlot()->SetItem(nullptr);

  EXPECT_FALSE(furnace.IsBurning.Get());
  EXPECT_EQ(furnace.Progress.Get(), 0);
  EXPECT_FALSE(furnace.IsBurnRoutineRunning());
  EXPECT_NEAR(SmeltingScene::Clock(*ore, kBurnTime), 3.0f, 1e-4) << "the progress stays in the item";
  // Moved elsewhere and back, the stack keeps it too.
  furnace.InputSlot()->SetItem(nullptr);
  scene.Run(1);
  furnace.InputSlot()->SetItem(ore);
  scene.Put(*furnace.FuelSlot(), "Log", 1);
  const double relit = scene.Now();
  ASSERT_TRUE(RunUntil(scene, 5, [&] { return Count(furnace, "Ingot") == 1; }));
  // Only the 3 s left in the Ore are needed. A clock kept by the station, or reset when the stack
  // moved, would take 5.
  EXPECT_NEAR(scene.Now() - relit, 3.0, SmeltingScene::kFrame);
}

TEST(SmeltingStation, RelitByHandAfterPuttingOutMidSmeltTheUnitStillGivesItsResult) {
  SmeltingScene scene;
  SmeltingStation& furnace = scene.Station("Furnace");
  scene.Put(*furnace.InputSlot(), "Ore", 1);
  auto log = scene.Put(*furnace.FuelSlot(), "Log", 1);
  scene.Run(2.0);
  furnace.StopBurning();
  EXPECT_FALSE(furnace.IsBurning.Get());
  // Putting the fire out clears the result's name while the half-smelted Ore stays in place.
  // Relighting must therefore read the name from the input again, or the unit would finish with
  // nothing to give.
  EXPECT_EQ(furnace.ItemResult(), "");
  scene.Run(1.0);
  EXPECT_NEAR(SmeltingScene::Clock(*log, kFuelTime), 8.0f, 1e-4) << "nothing burns while out";

  furnace.setFire();

  EXPECT_TRUE(furnace.IsBurning.Get());
  EXPECT_EQ(furnace.ItemResult(), "Ingot");
  // The Ore has 3 s to go, so the limit of 4 s is met only if the earlier 2 s still count.
  ASSERT_TRUE(RunUntil(scene, 4, [&] { return Count(furnace, "Ingot") == 1; }));
  EXPECT_FALSE(furnace.InputSlot()->HasItem());
}

TEST(SmeltingStation, LightingByHandNeedsFuelAndAFireThatIsOut) {
  SmeltingScene scene;
  SmeltingStation& furnace = scene.Station("Furnace");
  furnace.setFire();
  EXPECT_FALSE(furnace.IsBurning.Get()) << "no fuel";
  // A Pebble fills the holder but has no Fuel Time, so a full fuel slot alone is not enough to
  // light the fire.
  scene.Put(*furnace.FuelSlot(), "Pebble", 1);
  furnace.setFire();
  EXPECT_FALSE(furnace.IsBurning.Get()) << "not a fuel";
  auto log = scene.Put(*furnace.FuelSlot(), "Log", 1);
  scene.Run(1.0);
  furnace.setFire();
  // Read without another frame, so a tenth taken by the call itself would show. The expected value
  // is 10 - 1 = 9.
  EXPECT_NEAR(SmeltingScene::Clock(*log, kFuelTime), 9.0f, 1e-4) << "lighting a lit fire changes nothing";
}

TEST(SmeltingStation, TheFuelClockLosesExactlyATenthPerStepWhateverHolderChangesHappen) {
  struct Case {
    const char* name;
    std::function<void(SmeltingScene&, SmeltingStation&)> change;
  };
  const Case cases[] = {
      {"the input stack grows",
       [](SmeltingScene&, SmeltingStation& s) {
         auto sand = s.InputSlot()->CurrentItem();
         // Units are used up while this runs, so the stack may be gone or full. It is raised only
         // while it exists and is below its limit of 10.
         if (sand && sand->CurrentInStack() < 10) sand->SetCurrentInStack(sand->CurrentInStack() + 1);
       }},
      {"the same input is set again", [](SmeltingScene&, SmeltingStation& s) { s.InputSlot()->SetItem(s.InputSlot()->CurrentItem()); }},
      {"the input is swapped", [](SmeltingScene& scene, SmeltingStation& s) { scene.Put(*s.InputSlot(), "Sand", 5); }},
      {"the fuel stack is topped up",
       [](SmeltingScene&, SmeltingStation& s) {
         auto coal = s.FuelSlot()->CurrentItem();
         // At the limit of 20 the count drops by one, so that every call is a real change: 3
         // climbs to 20 and then alternates between 19 and 20.
         coal->SetCurrentInStack(coal->CurrentInStack() == 20 ? 19 : coal->CurrentInStack() + 1);
       }},
  };
  for (const Case& c : cases) {
    SmeltingScene scene;
    SmeltingStation& furnace = scene.Station("Furnace");
    scene.Put(*furnace.InputSlot(), "Sand", 5);
    auto coal = scene.Put(*furnace.FuelSlot(), "Coal", 3);
    // Changes every fourth frame: more often than the steps, never in step with them.
    for (int frame = 1; frame <= 180; ++frame) {
      scene.world->Step(SmeltingScene::kFrame);
      // Four frames are about 0.067 s, less than the tenth a step needs. If each change restarted
      // the wait, the fuel would never burn; if each change took a step of its own, the 45 changes
      // would cost 4.5 s too much.
      if (frame % 4 == 0) c.change(scene, furnace);
    }
    EXPECT_TRUE(furnace.IsBurning.Get()) << c.name;
    EXPECT_NEAR(SmeltingScene::Clock(*coal, kFuelTime), 27.0f, 1e-4) << c.name << ": 30 steps in 3 s";
  }
}

TEST(SmeltingStation, AnotherFuelStackBringsItsOwnClockAndTheOldOneIsLeftAlone) {
  SmeltingScene scene;
  SmeltingStation& furnace = scene.Station("Furnace");
  auto first = scene.Put(*furnace.FuelSlot(), "Log", 1);
  scene.Run(2.0);
  // Replaces the stack in one call. Burning must move over to the new item's clock, giving 10 - 2
  // = 8 for the old Log and 10 - 3 = 7 for the new one.
  auto second = scene.Put(*furnace.FuelSlot(), "Log", 1);
  EXPECT_TRUE(furnace.IsBurning.Get());
  scene.Run(3.0);
  EXPECT_NEAR(SmeltingScene::Clock(*first, kFuelTime), 8.0f, 1e-4) << "the stack taken out stops burning";
  EXPECT_NEAR(SmeltingScene::Clock(*second, kFuelTime), 7.0f, 1e-4);
}

TEST(SmeltingStation, ProgressIsZeroWheneverTheStationIsOut) {
  SmeltingScene scene;
  SmeltingStation& furnace = scene.Station("Furnace");
  int seen = 0;
  int violations = 0;
  // Runs inside the change notifications, so it also sees states that last only from one write to
  // the next. Going out, Progress must be zero before IsBurning turns false; lighting up,
  // IsBurning must be true before Progress rises.
  const auto check = [&] {
    ++seen;
    if (!furnace.IsBurning.Get() && furnace.Progress.Get() != 0) ++violations;
  };
  furnace.Progress.AddChangeListener(check);
  furnace.IsBurning.AddChangeListener(check);
  scene.Put(*furnace.InputSlot(), "Sand", 2);
  scene.Put(*furnace.FuelSlot(), "Log", 1);
  scene.Run(1.0);
  furnace.StopBurning();  // by hand
  EXPECT_EQ(furnace.Progress.Get(), 0);
  furnace.setFire();
  scene.Run(1.0);
  furnace.FuelSlot()->SetItem(nullptr);  // fuel taken out
  EXPECT_EQ(furnace.Progress.Get(), 0);
  scene.Put(*furnace.FuelSlot(), "Log", 1);
  // Two Sands need 4 s, of which 2 have passed, so the second is finished after 2 more. The new
  // Log still has fuel then, which makes the missing input the cause of the fire going out.
  scene.Run(5.0);  // the last input unit is used up
  EXPECT_FALSE(furnace.IsBurning.Get());
  EXPECT_EQ(furnace.Progress.Get(), 0);
  // Makes sure the listener really ran: 4 s of smelting are 40 steps, and Progress moves with
  // them.
  EXPECT_GT(seen, 20);
  EXPECT_EQ(violations, 0);
}

TEST(SmeltingStation, AnUnknownBurnResultIsWarnedAndTheUnitIsUsedUpWithoutAResult) {
  SmeltingScene scene;
  SmeltingStation& furnace = scene.Station("Furnace");
  auto ore = scene.Stack("Ore", 2);
  // The test database has no item of this name, so the lookup fails when the unit is finished.
  ore->GetPropertyValue("Burn Result")->SetValue(ItemProperty::Type::String, "Moonstone");
  furnace.InputSlot()->SetItem(ore);
  scene.Put(*furnace.FuelSlot(), "Coal", 1);
  // Drops what was logged during loading, so that the count covers the smelting alone.
  scene.log.Clear();
  // Just past the first unit's 5 s. Exactly one warning means it is given when a unit finishes and
  // not on each step.
  scene.Run(5.05);
  EXPECT_EQ(scene.log.Count(hearth::LogLevel::Warning, SmeltingStation::kNoResultWarning), 1u);
  EXPECT_EQ(ore->CurrentInStack(), 1) << "the unit is used up";
  for (const auto& loot : furnace.LootSlots()) EXPECT_FALSE(loot->HasItem());
  // The second Ore is still in the input, so a failed result must not end the fire.
  EXPECT_TRUE(furnace.IsBurning.Get());
}

TEST(SmeltingStation, AResultWithoutRoomInTheLootIsLostAndTheSmeltingGoesOn) {
  struct Case {
    const char* name;
    const char* filler;
    int count;
  };
  // The two ways to have no room: slots taken by a different item, and slots that hold the result
  // but are already at its stack limit of 3.
  for (const Case c : {Case{"other items", "Pebble", 1}, Case{"full stacks of the result", "Ingot", 3}}) {
    SmeltingScene scene;
    SmeltingStation& furnace = scene.Station("Furnace");
    for (const auto& loot : furnace.LootSlots()) scene.Put(*loot, c.filler, c.count);
    auto ore = scene.Put(*furnace.InputSlot(), "Ore", 2);
    scene.Put(*furnace.FuelSlot(), "Coal", 1);
    scene.Run(5.05);
    EXPECT_EQ(ore->CurrentInStack(), 1) << c.name << ": the unit is used up";
    EXPECT_EQ(Count(furnace, "Ingot"), c.count == 3 ? 18 : 0) << c.name << ": no result was added";
    EXPECT_TRUE(furnace.IsBurning.Get()) << c.name;

    // Opens one slot before the second unit finishes at 10 s. In the Ingot case this leaves 5 x 3
    // = 15, and the total then becomes 16: the first unit's lost result is not made up for later.
    furnace.LootSlots()[4]->SetItem(nullptr);
    scene.Run(5.0);
    EXPECT_EQ(Count(furnace, "Ingot"), (c.count == 3 ? 15 : 0) + 1) << c.name << ": the next unit finds room";
    EXPECT_FALSE(furnace.InputSlot()->HasItem()) << c.name;
    // The Coal has about 20 s left, so the fire goes out because the last input unit is used up.
    EXPECT_FALSE(furnace.IsBurning.Get()) << c.name;
  }
}

TEST(SmeltingStation, AnInputThatDoesNotSmeltLeavesTheFuelBurningWithNothingToSmelt) {
  SmeltingScene scene;
  SmeltingStation& furnace = scene.Station("Furnace");
  scene.Put(*furnace.InputSlot(), "Pebble", 4);
  auto log = scene.Put(*furnace.FuelSlot(), "Log", 1);
  scene.Run(1.0);
  EXPECT_TRUE(furnace.IsBurning.Get());
  // A Pebble has no Burn Time, so the station treats it much like an empty input: the fuel clock
  // runs, nothing progresses and the stack of 4 stays whole.
  EXPECT_EQ(furnace.Progress.Get(), 0);
  EXPECT_EQ(furnace.InputSlot()->CurrentItem()->CurrentInStack(), 4);
  EXPECT_NEAR(SmeltingScene::Clock(*log, kFuelTime), 9.0f, 1e-4);
}

// ---------------------------------------------------------------- what burning shows

TEST(SmeltingStation, BurningPlaysTheFireFadesTheSoundLightsTheLightAndArmsTheDamageArea) {
  // Audio is reached through static calls and not through the scene, so it is reset before the
  // scene is made and again at the end to keep tests apart.
  hearth::Audio::Reset();
  SmeltingScene scene;
  SmeltingStation& campfire = scene.Station("Campfire");
  // Smoke is a separate particle system below the fire in the object tree, so it shows whether
  // playing and stopping reach the children.
  hearth::ParticleSystem* smoke = campfire.m_Fire->GetGameObject().GetTransform().Find("Smoke")->GetGameObject().GetComponent<hearth::ParticleSystem>();
  hearth::Light* light = campfire.m_FireLight->GetGameObject().GetComponent<hearth::Light>();

  scene.Put(*campfire.FuelSlot(), "Coal", 1);
  EXPECT_TRUE(campfire.m_Fire->IsPlaying());
  EXPECT_TRUE(smoke->IsPlaying()) << "with its children";
  EXPECT_TRUE(campfire.m_DamageArea->Active);
  EXPECT_TRUE(campfire.m_FireSource->IsPlaying());
  // The two fades differ in length. By now the light is at full range and flickering, while the
  // sound has covered 1.5 of its 3 s: 0.6 x 1.5 / 3 = 0.3.
  scene.Run(1.5);
  EXPECT_NEAR(campfire.m_FireSource->m_Volume, 0.3f, 0.01f) << "half way to 0.6 over 3 s";
  EXPECT_GE(light->m_Intensity, 1.0f);
  EXPECT_FLOAT_EQ(light->m_Range, 2.0f);
  scene.Run(2.0);
  EXPECT_FLOAT_EQ(campfire.m_FireSource->m_Volume, 0.6f);

  campfire.StopBurning();
  // Particles and damage must stop within the call, as no frame has run. Sound and light fade out
  // instead, and are checked after 3.1 s, just past the sound's 3 s.
  EXPECT_FALSE(campfire.m_Fire->IsPlaying());
  EXPECT_FALSE(smoke->IsPlaying());
  EXPECT_FALSE(campfire.m_DamageArea->Active);
  scene.Run(3.1);
  EXPECT_FLOAT_EQ(campfire.m_FireSource->m_Volume, 0.0f);
  EXPECT_FLOAT_EQ(light->m_Intensity, 0.0f);
  EXPECT_FLOAT_EQ(light->m_Range, 0.0f);
  hearth::Audio::Reset();
}

TEST(SmeltingStation, TheDamageAreaHurtsAPlayerStandingInTheFireOnlyWhileItBurns) {
  SmeltingScene scene;
  SmeltingStation& campfire = scene.Station("Campfire");
  PlayerEventHandler& player = scene.Player();
  float taken = 0;
  // Takes the place of whatever would change the player's health and adds up the deltas, which are
  // negative for damage.
  player.ChangeHealth.SetTryer([&](const HealthEventData& data) {
    taken += data.Delta;
    return true;
  });
  // The player is in place before the fire is lit. The first second shows that standing there is
  // harmless, and the second that lighting alone is enough, without entering the area again.
  player.GetTransform().SetPosition(campfire.GetTransform().Position());
  scene.Run(1.0);
  EXPECT_EQ(taken, 0) << "a cold campfire hurts nobody";
  scene.Put(*campfire.FuelSlot(), "Coal", 1);
  scene.Run(1.0);
  // The total has to lie between -5.25 and -2.85. Even two hits of the smallest size accepted, 5.7
  // together, would fall outside, so repeated damage within this second fails the test.
  EXPECT_LE(taken, -3.0f * 0.95f);
  EXPECT_GE(taken, -5.0f * 1.05f);
}

// ---------------------------------------------------------------- interaction and order

TEST(SmeltingStation, EachKindTriesItsOwnAttemptWithItself) {
  // The windows are left out because this test sets its own tryers on both attempts.
  SmeltingScene scene({.windows = false});
  std::vector<std::string> tried;
  scene.Inventory().OpenFurnace.SetTryer([&](const hearth::Ref<SmeltingStation>& s) {
    tried.push_back("furnace:" + s->GetGameObject().Name());
    return true;
  });
  scene.Inventory().OpenCampfire.SetTryer([&](const hearth::Ref<SmeltingStation>& s) {
    tried.push_back("campfire:" + s->GetGameObject().Name());
    return true;
  });
  scene.Station("Furnace").OnInteract(scene.Player());
  scene.Station("Campfire").OnInteract(scene.Player());
  // Comparing the whole list also checks that each interaction makes one attempt, of its own kind
  // only, with the station itself as the argument.
  EXPECT_EQ(tried, (std::vector<std::string>{"furnace:Furnace", "campfire:Campfire"}));
}

TEST(SmeltingStation, StationsAreNumberedInSceneOrderThenInTheOrderTheyWereMade) {
  SmeltingScene scene({.windows = false});
  const hearth::ObjectTemplate* furnace = scene.world->GetResources().LoadTemplate("Crafting/Furnace");
  ASSERT_NE(furnace, nullptr);
  // These two are made after the scene was loaded, and no frame runs before the search, so
  // stations must be found even before their first frame.
  hearth::GameObject* first = scene.world->Instantiate(*furnace);
  hearth::GameObject* second = scene.world->Instantiate(*furnace);
  std::vector<hearth::GameObject*> order;
  for (SmeltingStation* station : FindSmeltingStations(*scene.world)) order.push_back(&station->GetGameObject());
  ASSERT_EQ(order.size(), 4u);
  EXPECT_EQ(order[0]->Name(), "Furnace");
  EXPECT_EQ(order[1]->Name(), "Campfire");
  // Both objects come from one template, so their identity is compared here and not their names.
  EXPECT_EQ(order[2], first);
  EXPECT_EQ(order[3], second);
}

}  // namespace
}  // namespace Emberwild
