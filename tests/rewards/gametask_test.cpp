/*
 * Runs the Gametask component in a built scene and checks what the player sees against what lands
 * in the preferences. The tests set up a TaskScene and run one frame, which brings the stored
 * flags to the markers; then they complete or refresh tasks and compare the markers, the stored
 * flags, the wallet and the tip. The wallet is the static MainUi::myJewels, so a test that needs a
 * certain start value writes it by hand. The last group takes away a marker, the inventory, the
 * collectible or the main screen and checks which part of a completion still happens.
 */
#include "rewards/gametask.h"

#include <gtest/gtest.h>

#include <limits>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "framework/tipsys.h"
#include "hearth/preferences.h"
#include "rewards/main_ui.h"
#include "rewards/task_scene.h"
#include "storage/pref_arrays.h"

namespace Emberwild {
namespace {

using rewards_test::TaskScene;
using rewards_test::TaskSceneOptions;
using Flags = std::vector<bool>;

constexpr bool T = true;
constexpr bool F = false;

// GetInt returns a plain int and cannot express absence, so the key is looked up first. Comparing
// the result with a number therefore also fails when nothing was stored.
std::optional<int> StoredJewels(const TaskScene& scene) {
  if (!scene.world->Prefs().HasKey("myJewels")) return std::nullopt;
  return scene.world->Prefs().GetInt("myJewels");
}

// ---------------------------------------------------------------- first frame

TEST(GametaskLoad, StoredFlagsShowAndHideTheMarkers) {
  struct Case {
    const char* name;
    std::optional<Flags> stored;
    std::vector<int> shownByScene;
    Flags markers;
  };
  // A stored flag overrides the scene in both directions, but only for the indexes the array has.
  // In the last case {T, F} turns marker 0 on and marker 1 off, while markers 2 to 4 keep the
  // scene's state, so 4 stays shown.
  const Case cases[] = {
      {"true, false, true, false, false shows markers 0 and 2 only", Flags{T, F, T, F, F}, {}, {T, F, T, F, F}},
      {"a stored false hides a marker the scene shows", Flags{F, F, F, F, F}, {1, 3}, {F, F, F, F, F}},
      {"a missing key leaves the scene's markers", std::nullopt, {1, 3}, {F, T, F, T, F}},
      {"a shorter array leaves the markers past its end", Flags{T, F}, {1, 4}, {T, F, F, F, T}},
  };
  for (const Case& c : cases) {
    TaskScene scene({.shownByScene = c.shownByScene, .storedFlags = c.stored});
    scene.Frame();
    EXPECT_EQ(scene.Markers(), c.markers) << c.name;
    // An absent key must still be absent after the frame, and the two-element array must not be
    // padded to five.
    EXPECT_EQ(scene.Stored(), c.stored) << c.name << ": loading does not write";
    EXPECT_EQ(scene.Tasks().SceneName, "Forest") << c.name;
  }
}

TEST(GametaskLoad, AStoredValueOfAnotherKindLeavesTheScenesMarkersAndIsReported) {
  TaskScene scene({.shownByScene = {2}, .storedText = "AQEAAAACAAAA"});  // an integer array
  scene.Frame();
  // The unusable value counts as no flags at all: marker 2 stays as the scene shows it instead of
  // being cleared.
  EXPECT_EQ(scene.Markers(), (Flags{F, F, T, F, F}));
  EXPECT_TRUE(scene.log.Contains(hearth::LogLevel::Error, "ForestGameTasks is not a boolean array"));
}

TEST(GametaskLoad, ShowsTheCollectibleCountOnlyWhenTheInventoryHoldsSome) {
  struct Case {
    const char* level;
    std::vector<std::pair<std::string, int>> items;
    const char* count;
  };
  const Case cases[] = {
      {"Forest", {{"Gene Box", 3}, {"Pathogen", 5}}, "3"},
      {"Snow", {{"Gene Box", 3}, {"Pathogen", 70}}, "70"},
      {"Forest", {{"Pathogen", 5}}, "-"},  // none of the level's own: left as the scene has it
      {"Camp", {{"Gene Box", 3}}, "-"},    // no collectible
  };
  for (const Case& c : cases) {
    TaskScene scene({.level = c.level, .items = c.items});
    // The label gets a text the component would not write itself, before the first frame runs. A
    // "-" afterwards proves the label was left alone, which an initial "0" could not show.
    scene.world->FindIncludingInactive("/Canvas/Task List/Task 4/Count")->GetComponent<hearth::Text>()->m_Text = "-";
    scene.Frame();
    EXPECT_EQ(scene.Count(), c.count) << c.level;
  }
}

// ---------------------------------------------------------------- completing

TEST(GametaskComplete, EachTaskPaysTipsAndStoresOnce) {
  struct Case {
    const char* level;
    GameTaskId task;
    int jewels;
    const char* tip;
  };
  const Case cases[] = {
      {"Forest", GameTaskId::Water, 2, "非常棒，完成寻找水源任务，奖励2个钻石"},
      {"Forest", GameTaskId::Sanctuary, 3, "Well done! Completion of the sanctuary task! You got 3 jewels"},
      {"Forest", GameTaskId::Collection, 5, "Well done! The collection task has been completed.You got 5 jewels"},
      {"Snow", GameTaskId::Collection, 10, "Well done! The collection task has been completed.You got 10 jewels"},
  };
  for (const Case& c : cases) {
    // The language is English for every case, yet the Water case expects its Chinese tip, because
    // that tip does not follow the language.
    TaskScene scene({.level = c.level, .language = "English"});
    scene.Frame();
    const int index = static_cast<int>(c.task);
    Flags expected(5, F);
    // The task's number is also its index in the flag array, so exactly one element may differ
    // from a fresh level.
    expected[static_cast<std::size_t>(index)] = T;

    EXPECT_TRUE(scene.Tasks().CompleteTask(c.task)) << c.level << " " << index;
    EXPECT_EQ(scene.Markers(), expected) << c.level << " " << index;
    EXPECT_EQ(scene.Stored(), expected) << c.level << " " << index;
    // The component's own copy has to match the store as well; the later completion of another
    // task would otherwise write an outdated flag.
    EXPECT_EQ(scene.Tasks().Taskbool, expected) << c.level << " " << index;
    EXPECT_EQ(MainUi::myJewels, c.jewels) << c.level << " " << index;
    EXPECT_EQ(StoredJewels(scene), c.jewels) << c.level << " " << index;
    EXPECT_EQ(scene.Tip(), c.tip) << c.level << " " << index;
  }
}

TEST(GametaskComplete, ASecondCompletionChangesNothingAndPaysNothing) {
  TaskScene scene({.level = "Forest"});
  scene.Frame();
  ASSERT_TRUE(CompleteGameTask(GameTaskId::Water));
  // The first completion left a tip open. Closing it makes the empty tip below proof that the
  // second call opened none.
  Tipsys::Instance()->closetips();

  EXPECT_FALSE(CompleteGameTask(GameTaskId::Water));

  EXPECT_EQ(MainUi::myJewels, 2);
  EXPECT_EQ(StoredJewels(scene), 2);
  EXPECT_EQ(scene.Tip(), "") << "no second tip";
  EXPECT_EQ(scene.Stored(), (Flags{T, F, F, F, F}));
}

// A full wallet plus a task's jewels was a signed overflow; the sum stops at the largest int.
TEST(GametaskComplete, APaymentIntoAFullWalletLeavesItFull) {
  // Both starts need the limit: at the maximum none of the two jewels fits, and at one below it
  // only one does. The wallet and the stored count must stop at the same number.
  for (const int start : {std::numeric_limits<int>::max(), std::numeric_limits<int>::max() - 1}) {
    TaskScene scene({.level = "Forest"});
    scene.Frame();
    MainUi::myJewels = start;
    ASSERT_TRUE(CompleteGameTask(GameTaskId::Water));
    EXPECT_EQ(MainUi::myJewels, std::numeric_limits<int>::max()) << start;
    EXPECT_EQ(StoredJewels(scene), std::numeric_limits<int>::max()) << start;
  }
}

TEST(GametaskComplete, AWeaponAndClothesInTwoJobsPayTwoAndTwoAndSetFlagsOneAndTwo) {
  TaskScene scene({.level = "Forest"});
  scene.Frame();
  // The second "Gun" maps to the weapon task again and must pay nothing, so the total is 2 + 2 = 4
  // and not 6.
  for (const char* category : {"Gun", "Head Equipment", "Gun"})
    if (std::optional<GameTaskId> task = CraftingTaskOf(category)) CompleteGameTask(*task);

  EXPECT_EQ(MainUi::myJewels, 4);
  EXPECT_EQ(StoredJewels(scene), 4);
  EXPECT_EQ(scene.Markers(), (Flags{F, T, T, F, F}));
  EXPECT_EQ(scene.Stored(), (Flags{F, T, T, F, F}));
}

TEST(GametaskComplete, AllFiveOfTheForestAreStoredAsFiveTrues) {
  TaskScene scene({.level = "Forest"});
  scene.Frame();
  // Dereferencing the result relies on each number below kGameTaskCount naming a task. Forest is
  // used because it has a collectible, so the collection task can be completed too.
  for (int i = 0; i < kGameTaskCount; ++i) {
    EXPECT_TRUE(scene.Tasks().CompleteTask(*GameTaskFromNumber(i))) << i;
  }
  // The level map reads this text: count 5, the five low bits set.
  EXPECT_EQ(scene.StoredText(), "AgUAAAAf");
  EXPECT_EQ(scene.Stored(), (Flags{T, T, T, T, T}));
  // Weapon, clothes and water pay 2 each, the sanctuary 3 and the Forest collection 5, which makes
  // 14 in a wallet that started empty.
  EXPECT_EQ(MainUi::myJewels, 2 + 2 + 2 + 3 + 5);
}

TEST(GametaskComplete, TheTipIsInTheStoredLanguage) {
  struct Case {
    std::optional<std::string> language;
    const char* tip;
  };
  const Case cases[] = {
      {"English", "Well done! Finish the task of clothes! You got 2 jewels"},
      {"Chinese", "非常棒！完成衣服任务，获得2个钻石的奖励"},
      {std::nullopt, "非常棒！完成衣服任务，获得2个钻石的奖励"},
  };
  for (const Case& c : cases) {
    TaskScene scene({.language = c.language});
    scene.Frame();
    ASSERT_TRUE(CompleteGameTask(GameTaskId::Clothes));
    EXPECT_EQ(scene.Tip(), c.tip) << c.language.value_or("(none)");
  }
}

TEST(GametaskComplete, TheExtraSavesAreQueuedAfterTheFlagsAndStoredWithThemInOneCommit) {
  struct Case {
    const char* level;
    GameTaskId task;
    bool fullSave;
    std::vector<WorldSave> worldSaves;
  };
  // The list of world saves is compared in order, so Building has to be requested before Stone.
  // Water asks for Building alone, and a collection asks for neither a world save nor the full
  // save.
  const Case cases[] = {
      {"Forest", GameTaskId::Water, true, {WorldSave::Building}},
      {"Forest", GameTaskId::Weapon, true, {WorldSave::Building, WorldSave::Stone}},
      {"Forest", GameTaskId::Clothes, true, {WorldSave::Building, WorldSave::Stone}},
      {"Forest", GameTaskId::Sanctuary, true, {WorldSave::Building, WorldSave::Stone}},
      {"Forest", GameTaskId::Collection, false, {}},
      {"Snow", GameTaskId::Collection, false, {}},
  };
  for (const Case& c : cases) {
    TaskScene scene({.level = c.level, .items = {{"Wood", 3}}});
    scene.Frame();
    // The full save writes the inventory's names; nothing else in this level does.
    const std::string fullSaveKey = std::string(c.level) + "inventoryItme";
    std::vector<WorldSave> saves;
    std::vector<bool> storedAtSave;
    std::vector<std::size_t> queuedAtSave;
    // The listener records the state at the moment of each request, since afterwards everything is
    // committed and the order can no longer be seen. It captures the vectors by reference, so they
    // must outlive the completion below.
    const Callback<void(WorldSave, hearth::PreferencesBatch&)> listener(
        [&](WorldSave save, hearth::PreferencesBatch& batch) {
          saves.push_back(save);
          // Either key being present would mean a commit had already happened, so this has to be
          // false for each request.
          storedAtSave.push_back(scene.Stored().has_value() || scene.world->Prefs().HasKey(fullSaveKey));
          queuedAtSave.push_back(batch.PendingCount());
        });
    scene.Tasks().WorldSaveRequested.AddListener(listener);

    // The listener has to be added before this call, because the requests are raised while the
    // task completes.
    ASSERT_TRUE(scene.Tasks().CompleteTask(c.task));

    const int index = static_cast<int>(c.task);
    EXPECT_EQ(scene.world->Prefs().HasKey(fullSaveKey), c.fullSave) << c.level << " " << index;
    ASSERT_TRUE(scene.Stored().has_value()) << c.level << " " << index;
    EXPECT_TRUE(scene.Stored()->at(static_cast<std::size_t>(index))) << c.level << " " << index;
    // For the collection cases this is the check that matters: no request arrived, so the loop
    // below has nothing to go through.
    EXPECT_EQ(saves, c.worldSaves) << c.level << " " << index;
    for (std::size_t i = 0; i < saves.size(); ++i) {
      EXPECT_FALSE(storedAtSave[i]) << c.level << " " << index << ": nothing is stored before the one commit";
      // The flags and the full save's eight lists are queued before the world saves.
      EXPECT_GE(queuedAtSave[i], 9u) << c.level << " " << index;
    }
  }
}

TEST(GametaskRefleshTask, WritesTheCollectibleCountEvenZero) {
  TaskScene scene({.level = "Snow", .items = {{"Pathogen", 107}}});
  scene.Frame();
  EXPECT_EQ(scene.Count(), "107");
  // Emptying the inventory does not have to change the label; the refresh does. It writes "0"
  // here, whereas the first frame leaves the label alone when there is nothing to count.
  scene.Inventory().RemoveItems("Pathogen", 107);
  scene.Tasks().RefleshTask();
  EXPECT_EQ(scene.Count(), "0");
  // No flags were seeded and loading writes none, so these five falses come from the refresh: it
  // stores the flags even when no task is done.
  EXPECT_EQ(scene.Stored(), (Flags{F, F, F, F, F}));
}

// ---------------------------------------------------------------- faults

TEST(GametaskFaults, AMissingMarkerCannotBeCompletedAndKeepsItsStoredFlag) {
  TaskScene scene({.missingMarkers = {1}, .storedFlags = Flags{F, T, F, F, F}});
  scene.Frame();

  EXPECT_FALSE(CompleteGameTask(GameTaskId::Weapon));
  EXPECT_EQ(MainUi::myJewels, 0);
  ASSERT_TRUE(CompleteGameTask(GameTaskId::Clothes));

  // Flag 1 is still true although no marker can show it. Rebuilding the array from the markers
  // alone would have turned {F, T, F, F, F} into {F, F, T, F, F} and lost a finished task.
  EXPECT_EQ(scene.Stored(), (Flags{F, T, T, F, F}));
  EXPECT_TRUE(scene.log.Contains(hearth::LogLevel::Warning, "[Gametask] - Task 1 has no marker"));
}

TEST(GametaskFaults, WithoutALevelNameNothingIsLoadedStoredOrPaid) {
  // Taking the inventory away also takes the level name, so the five seeded trues cannot be found
  // and the markers stay hidden.
  TaskScene scene({.inventory = false, .storedFlags = Flags{T, T, T, T, T}});
  scene.Frame();

  EXPECT_FALSE(CompleteGameTask(GameTaskId::Water));
  scene.Tasks().RefleshTask();

  EXPECT_EQ(scene.Markers(), (Flags{F, F, F, F, F}));
  EXPECT_EQ(MainUi::myJewels, 0);
  // The key is the level name followed by "GameTasks", as in "ForestGameTasks". Without a name it
  // would shrink to the bare suffix, and nothing may be written there.
  EXPECT_FALSE(scene.world->Prefs().HasKey("GameTasks"));
  // The first frame, the completion and the refresh all run into the missing name, but only one
  // warning may come of it.
  EXPECT_EQ(scene.log.Count(hearth::LogLevel::Warning), 1u) << "reported once";
}

TEST(GametaskFaults, ALevelWithoutACollectibleHasNoCollectionTask) {
  TaskScene scene({.level = "Camp"});
  scene.Frame();
  // Camp has no collection entry in the task table, so the call is refused before a marker or the
  // wallet changes.
  EXPECT_FALSE(CompleteGameTask(GameTaskId::Collection));
  EXPECT_EQ(scene.Markers(), (Flags{F, F, F, F, F}));
  EXPECT_EQ(MainUi::myJewels, 0);
}

TEST(GametaskFaults, WithoutAWalletTheRewardIsStillStored) {
  TaskScene scene({.mainUi = false});
  scene.world->Prefs().SetInt("myJewels", 6);
  // With no main screen nothing reads the stored count into the static field, so both are set to 6
  // by hand. The sanctuary adds 3, and the 9 must reach the store without a screen to publish it.
  MainUi::myJewels = 6;
  scene.Frame();
  ASSERT_TRUE(CompleteGameTask(GameTaskId::Sanctuary));
  EXPECT_EQ(StoredJewels(scene), 9);
}

}  // namespace
}  // namespace Emberwild
