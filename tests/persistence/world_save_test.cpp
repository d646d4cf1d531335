/*
 * Drives saving and restoring of a small level's buildings, felled trees and mined rocks through
 * the preferences store, checking both the normal round trip and damaged stored values. The usual
 * path is to build or mine in a WorldScene, call the Inventory's saves, call Visit to enter the
 * level afresh, then run the restore functions and inspect the roots, the terrain and the log.
 * Keys start with the level name "Forest", and a building's own keys add its index, as in
 * "Forest0buildName". Trees are hidden by Visit itself, while buildings and stones come back
 * through explicit restore calls, so the order of those calls matters.
 */
#include "persistence/world_save.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "atmosphere/lamp.h"
#include "building/building_holder.h"
#include "building/building_piece.h"
#include "building/door.h"
#include "items/item_database.h"
#include "items/savable_item.h"
#include "world/loot_object.h"
#include "hearth/game_object.h"
#include "hearth/preferences.h"
#include "hearth/transform.h"
#include "rewards/gametask.h"
#include "storage/pref_arrays.h"
#include "world/mineable_object.h"
#include "world/world_scene.h"

namespace {

using world_test::WorldScene;
using V = hearth::Vector3;
using Q = hearth::Quaternion;

// The next three lists are parallel: index i gives one piece's template name, place and turn.
// Index 3, for example, is a wall at x = 1.5 turned 90 degrees about y. Keep the lengths and the
// order equal when a piece is added.
const std::vector<std::string> kHouse = {"Floor", "Wall", "Wall", "Wall", "Wall", "Roof"};
const std::vector<V> kHousePlaces = {{0, 0, 0}, {0, 0, 1.5f}, {0, 0, -1.5f}, {1.5f, 0, 0}, {-1.5f, 0, 0}, {0, 3, 0}};
const std::vector<Q> kHouseTurns = {Q::Identity(),         Q::Identity(), Q::Euler({0, 180, 0}), Q::Euler({0, 90, 0}),
                                    Q::Euler({0, 270, 0}), Q::Identity()};

// The warnings about stored values out of range; the small level logs others of its own.
std::size_t StoredWarnings(const hearth::LogCapture& log) {
  // The fragment matched below starts at the closing bracket of the component's tag, so warnings
  // tagged [StartupItems] and [TreeManager] are both counted.
  std::size_t count = 0;
  for (const hearth::LogEntry& line : log.Lines())
    if (line.level == hearth::LogLevel::Warning && line.text.find("] - The stored '") != std::string::npos) ++count;
  return count;
}

// The parts are compared one by one with EXPECT, so a failure reports each part that is off and
// the test goes on. A part that is NaN fails too, since no difference with NaN is within the
// tolerance.
void ExpectNear(V a, V b) {
  EXPECT_NEAR(a.x, b.x, 1e-5f);
  EXPECT_NEAR(a.y, b.y, 1e-5f);
  EXPECT_NEAR(a.z, b.z, 1e-5f);
}

void ExpectSameTurn(Q a, Q b) {
  // q and -q are one rotation.
  const float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  // Taking the absolute value accepts both signs. The result is 1 for equal unit quaternions, so a
  // turn left unnormalised also fails: {0, 0, 0, 2} against the identity would give 2, and an
  // all-zero one 0.
  EXPECT_NEAR(std::abs(dot), 1.0f, 1e-5f);
}

TEST(WorldSave, ASixPieceHouseComesBackAsOneHolderWithItsPiecesInPlace) {
  WorldScene scene;
  scene.Build(kHouse, kHousePlaces, kHouseTurns);
  scene.Inventory().SaveBuildData();

  // The count is the number of buildings, not of pieces: six pieces under one holder give 1.
  EXPECT_EQ(scene.Prefs().GetInt("ForestbuildingCount"), 1);
  EXPECT_EQ(Emberwild::PrefArrays::GetStringArray("Forest0buildName", scene.Prefs()), kHouse);
  EXPECT_EQ(Emberwild::PrefArrays::GetVector3Array("Forest0buildPos", scene.Prefs()).size(), 6u);
  EXPECT_TRUE(scene.log.Contains(hearth::LogLevel::Info, "Wall(Clone)"));

  scene.Visit();
  // The new visit starts without the holder built above, so whatever is found after the restore
  // came from the stored keys.
  ASSERT_TRUE(scene.Roots("Building").empty());
  EXPECT_EQ(Emberwild::RestoreBuildData(scene.Inventory(), scene.Prefs()), 1);
  const std::vector<hearth::GameObject*> holders = scene.Roots("Building_bk");
  // This must be an ASSERT, since the lines below index the list.
  ASSERT_EQ(holders.size(), 1u);
  ASSERT_NE(holders[0]->GetComponent<Emberwild::Building::BuildingHolder>(), nullptr);
  const hearth::Transform& holder = holders[0]->GetTransform();
  // With the holder at the origin and unturned, a piece's local place equals the place it was
  // built at, which is why the loop can compare with kHousePlaces directly.
  ExpectNear(holder.Position(), {0, 0, 0});
  ASSERT_EQ(holder.ChildCount(), 6);
  for (int j = 0; j < 6; ++j) {
    const hearth::Transform& piece = *holder.GetChild(j);
    // Children are expected in the stored order, so child j is matched with entry j of the three
    // lists.
    EXPECT_EQ(piece.GetGameObject().Name(), kHouse[static_cast<std::size_t>(j)] + "(Clone)");
    ExpectNear(piece.LocalPosition(), kHousePlaces[static_cast<std::size_t>(j)]);
    ExpectSameTurn(piece.LocalRotation(), kHouseTurns[static_cast<std::size_t>(j)]);
  }
}

TEST(WorldSave, ARestoredBuildingSavesTheSameAgain) {
  WorldScene scene;
  scene.Build(kHouse, kHousePlaces, kHouseTurns);
  scene.Inventory().SaveBuildData();
  // The raw stored string is kept rather than the decoded array, so a change in piece order or in
  // encoding would show up in the comparison.
  const std::string first = scene.Prefs().GetString("Forest0buildName");
  scene.Visit();
  Emberwild::RestoreBuildData(scene.Inventory(), scene.Prefs());
  // This save finds the building under its restored holder, "Building_bk". A count other than 1
  // afterwards would mean that restored holders are missed or counted twice.
  scene.Inventory().SaveBuildData();
  EXPECT_EQ(scene.Prefs().GetString("Forest0buildName"), first);
  EXPECT_EQ(scene.Prefs().GetInt("ForestbuildingCount"), 1);
}

TEST(WorldSave, RestoredPiecesArePlacedPiecesOfTheirBuilding) {
  WorldScene scene;
  // The keys are written by hand here, and no rotation key is set: names and places are enough for
  // the pieces to be made.
  scene.Prefs().SetInt("ForestbuildingCount", 1);
  const std::vector<std::string> names = {"Block", "Block"};
  const std::vector<V> places = {{0, 0.5f, 0}, {1, 0.5f, 0}};
  Emberwild::PrefArrays::SetStringArray("Forest0buildName", names, scene.Prefs());
  Emberwild::PrefArrays::SetVector3Array("Forest0buildPos", places, scene.Prefs());
  Emberwild::RestoreBuildData(scene.Inventory(), scene.Prefs());
  const std::vector<hearth::GameObject*> holders = scene.Roots("Building_bk");
  ASSERT_EQ(holders.size(), 1u);
  auto* holder = holders[0]->GetComponent<Emberwild::Building::BuildingHolder>();
  ASSERT_EQ(holder->m_Pieces.size(), 2u);
  for (const auto& piece : holder->m_Pieces) {
    ASSERT_TRUE(piece);
    EXPECT_EQ(piece->State(), Emberwild::Building::PieceState::Placed);
    // The link is checked both ways: the holder lists the piece, and the piece points back to that
    // same holder.
    EXPECT_EQ(piece->Building.Get(), holder);
    EXPECT_TRUE(piece->GetGameObject().ActiveInHierarchy());
  }
  ExpectNear(holder->m_Pieces[1]->GetTransform().Position(), {1, 0.5f, 0});
}

TEST(WorldSave, FinishedTasksRunTheWorldSavesTheirRowsAskFor) {
  struct Case {
    Emberwild::GameTaskId task;
    // Whether finishing the task also writes the mined stones; the building save is expected in
    // all three cases.
    bool stones;
  };
  for (const Case& c : {Case{Emberwild::GameTaskId::Water, false}, Case{Emberwild::GameTaskId::Weapon, true},
                        Case{Emberwild::GameTaskId::Sanctuary, true}}) {
    SCOPED_TRACE(static_cast<int>(c.task));
    // A new scene per case keeps the keys written for one task from answering for the next.
    WorldScene scene;
    scene.Build({"Wall"}, {{2, 0, 0}}, {Q::Identity()});
    // With a rock mined, the stone save has something to write. The missing key in the Water case
    // then shows that the save did not run, not that there was nothing to save.
    scene.world->Find("Rock 0")->GetComponent<Emberwild::MineableObject>()->DestroyObject();
    ASSERT_TRUE(Emberwild::CompleteGameTask(c.task));
    EXPECT_EQ(scene.Prefs().GetInt("ForestbuildingCount"), 1);
    EXPECT_EQ(scene.Prefs().HasKey("ForestdestroyStones"), c.stones);
  }
}

TEST(WorldSave, FewerBuildingsLowerTheCountAndTheOldKeysAreIgnored) {
  WorldScene scene;
  scene.Build({"Floor"}, {{0, 0, 0}}, {Q::Identity()});
  scene.Build({"Wall"}, {{5, 0, 0}}, {Q::Identity()});
  // The reference is kept so that this building can be destroyed below; it is the third one saved,
  // so its keys carry index 2.
  hearth::GameObject& third = scene.Build({"Roof", "Roof"}, {{10, 0, 0}, {10, 3, 0}}, {Q::Identity(), Q::Identity()});
  scene.Inventory().SaveBuildData();
  ASSERT_EQ(scene.Prefs().GetInt("ForestbuildingCount"), 3);

  // The building has to be gone before the next save counts holders, hence the immediate
  // destruction.
  scene.world->DestroyImmediate(&third);
  scene.Inventory().SaveBuildData();
  EXPECT_EQ(scene.Prefs().GetInt("ForestbuildingCount"), 2);
  // Saving fewer buildings lowers the count but leaves the third one's keys in the store. The
  // restore must therefore go by the count: with 2 it reads indices 0 and 1 and leaves index 2
  // alone.
  EXPECT_TRUE(scene.Prefs().HasKey("Forest2buildName"));

  scene.Visit();
  EXPECT_EQ(Emberwild::RestoreBuildData(scene.Inventory(), scene.Prefs()), 2);
  EXPECT_EQ(scene.Roots("Building_bk").size(), 2u);
  EXPECT_TRUE(scene.Roots("Roof(Clone)").empty());
}

TEST(WorldSave, NoCountRestoresNothing) {
  WorldScene scene;
  // A fresh store has no count key, which must read as no buildings, without a holder being made.
  EXPECT_EQ(Emberwild::RestoreBuildData(scene.Inventory(), scene.Prefs()), 0);
  EXPECT_TRUE(scene.Roots("Building_bk").empty());
}

TEST(WorldSave, StoredNamesOutsideTheBuildingFolderAreRefusedAndLogged) {
  // The names cover steps to a parent folder, absolute and drive paths, subfolders, both kinds of
  // slash, a leading dot and a control character. "../Building/Wall" is refused although it leads
  // back into the folder, so the name itself is judged, not where it ends up. "Missing" is a
  // well-formed name with no template.
  const std::vector<std::string> refused = {"../Outside", "..",          "/Outside", "Sub/Wall", "Wall\\..\\Outside",
                                            "C:Wall",     "",            ".hidden",  "Wall\n",   "../Building/Wall",
                                            "Missing"};
  for (const std::string& name : refused) {
    SCOPED_TRACE(name);
    WorldScene scene;
    // The good second name shows that a refusal skips one piece and not the whole building.
    const std::vector<std::string> names = {name, "Wall"};
    const std::vector<V> places = {{1, 0, 0}, {2, 0, 0}};
    const std::vector<Q> turns = {Q::Identity(), Q::Identity()};
    scene.Prefs().SetInt("ForestbuildingCount", 1);
    ASSERT_TRUE(Emberwild::PrefArrays::SetStringArray("Forest0buildName", names, scene.Prefs()));
    Emberwild::PrefArrays::SetVector3Array("Forest0buildPos", places, scene.Prefs());
    Emberwild::PrefArrays::SetQuaternionArray("Forest0buildRot", turns, scene.Prefs());

    Emberwild::RestoreBuildData(scene.Inventory(), scene.Prefs());
    const std::vector<hearth::GameObject*> holders = scene.Roots("Building_bk");
    ASSERT_EQ(holders.size(), 1u);
    // One child, not two: the refused entry leaves no empty object behind in the holder.
    ASSERT_EQ(holders[0]->GetTransform().ChildCount(), 1);
    EXPECT_EQ(holders[0]->GetTransform().GetChild(0)->GetGameObject().Name(), "Wall(Clone)");
    EXPECT_TRUE(scene.Roots("Outside(Clone)").empty());
    EXPECT_GT(scene.log.Count(hearth::LogLevel::Error), 0u);
  }
}

TEST(WorldSave, PlacesMissingFromADamagedBuildingKeepThePiecesAtTheOrigin) {
  WorldScene scene;
  scene.Prefs().SetInt("ForestbuildingCount", 1);
  const std::vector<std::string> names = {"Wall", "Wall"};
  // One place for two names: the first piece gets {4, 0, 0}, and the second, with no entry of its
  // own, stays at the holder's origin instead of being dropped.
  const std::vector<V> places = {{4, 0, 0}};
  Emberwild::PrefArrays::SetStringArray("Forest0buildName", names, scene.Prefs());
  Emberwild::PrefArrays::SetVector3Array("Forest0buildPos", places, scene.Prefs());
  Emberwild::RestoreBuildData(scene.Inventory(), scene.Prefs());
  const std::vector<hearth::GameObject*> holders = scene.Roots("Building_bk");
  ASSERT_EQ(holders.size(), 1u);
  ASSERT_EQ(holders[0]->GetTransform().ChildCount(), 2);
  ExpectNear(holders[0]->GetTransform().GetChild(0)->LocalPosition(), {4, 0, 0});
  ExpectNear(holders[0]->GetTransform().GetChild(1)->LocalPosition(), {0, 0, 0});
  EXPECT_TRUE(scene.log.Contains(hearth::LogLevel::Warning, "fewer places"));
}

// A hostile count: whatever it claims, only buildings whose keys are there are made, each once.
struct StoredCountCase {
  // Used as the suffix of the generated test's name, so it must be unique and made of letters and
  // digits, with no spaces.
  const char* label;
  int count;
  // Indices that get keys; they may have gaps or fall short of count.
  std::vector<int> buildingsWithKeys;
  // Expected both as the return value of the restore and as the number of holders in the level.
  int made;
  std::string warning;  // "" when the count is as saved
};

// The fixture holds no state; the test body makes its own scene for each case.
class StoredBuildingCount : public ::testing::TestWithParam<StoredCountCase> {};

// Keys are written just for the listed indices and the claimed count is set apart from them, so
// the two can disagree. The return value, the holders and the warning are then checked against the
// case.
TEST_P(StoredBuildingCount, MakesOnlyTheBuildingsWhoseKeysExist) {
  const StoredCountCase& c = GetParam();
  WorldScene scene;
  scene.Prefs().SetInt("ForestbuildingCount", c.count);
  for (const int b : c.buildingsWithKeys) {
    const std::string prefix = "Forest" + std::to_string(b);
    Emberwild::PrefArrays::SetStringArray(prefix + "buildName", std::vector<std::string>{"Wall"}, scene.Prefs());
    Emberwild::PrefArrays::SetVector3Array(prefix + "buildPos", std::vector<V>{{1, 0, 0}}, scene.Prefs());
    Emberwild::PrefArrays::SetQuaternionArray(prefix + "buildRot", std::vector<Q>{Q::Identity()}, scene.Prefs());
  }
  EXPECT_EQ(Emberwild::RestoreBuildData(scene.Inventory(), scene.Prefs()), c.made);
  const std::vector<hearth::GameObject*> holders = scene.Roots("Building_bk");
  ASSERT_EQ(holders.size(), static_cast<std::size_t>(c.made));
  for (hearth::GameObject* holder : holders) EXPECT_EQ(holder->GetTransform().ChildCount(), 1);
  if (c.warning.empty()) {
    EXPECT_EQ(StoredWarnings(scene.log), 0u);
  } else {
    // The case gives the middle of the message; the tag, the key and the final full stop are added
    // here. The whole text has to match, and exactly once.
    EXPECT_EQ(scene.log.Count(hearth::LogLevel::Warning, "[StartupItems] - The stored 'ForestbuildingCount' " +
                                                             c.warning + "."),
              1u);
    // No second warning about a stored value may come with it, so a huge count must not log once
    // per absent building.
    EXPECT_EQ(StoredWarnings(scene.log), 1u);
  }
}

// A huge count must not mean a huge loop: with 1000000 claimed, the search ends at the limit of
// 4096 and makes the one building found. A gap does not end it: with count 3 and keys for 0 and 2,
// both are made. A negative count makes nothing, even though building 0 has its keys.
INSTANTIATE_TEST_SUITE_P(
    HostileCounts, StoredBuildingCount,
    ::testing::Values(
        StoredCountCase{"asSaved", 2, {0, 1}, 2, ""},
        StoredCountCase{"aMillion", 1000000, {0}, 1,
                        "claims 1000000 buildings; 1 had their keys within the limit of 4096 and were made"},
        StoredCountCase{"largestInt", 2147483647, {}, 0,
                        "claims 2147483647 buildings; 0 had their keys within the limit of 4096 and were made"},
        StoredCountCase{"aHoleInTheMiddle", 3, {0, 2}, 2,
                        "claims 3 buildings; 2 had their keys within the limit of 4096 and were made"},
        StoredCountCase{"negative", -7, {0}, 0, "held -7, below 0; nothing was made"}),
    [](const ::testing::TestParamInfo<StoredCountCase>& param) { return std::string(param.param.label); });

TEST(WorldSave, AStoredPieceListLongerThanALevelHoldsIsCutAtTheLimit) {
  WorldScene scene;
  scene.Prefs().SetInt("ForestbuildingCount", 2);
  // Refused names cost nothing to skip, so the cut itself is what the test sees.
  const std::vector<std::string> many(Emberwild::kMaxRestoredPieces + 1, "x/y");
  // One name over the limit is the smallest list that gets cut: 20001 stored against 20000
  // allowed. The names contain a slash, so they are refused just as "Sub/Wall" is.
  ASSERT_TRUE(Emberwild::PrefArrays::SetStringArray("Forest0buildName", many, scene.Prefs()));
  ASSERT_TRUE(Emberwild::PrefArrays::SetStringArray("Forest1buildName", std::vector<std::string>{"Wall"}, scene.Prefs()));
  EXPECT_EQ(Emberwild::RestoreBuildData(scene.Inventory(), scene.Prefs()), 1);
  EXPECT_EQ(scene.log.Count(hearth::LogLevel::Warning,
                            "[StartupItems] - The stored 'Forest0buildName' holds 20001 pieces, more than the 20000 a "
                            "level restores; the rest were left out."),
            1u);
  EXPECT_TRUE(scene.Roots("Wall(Clone)").empty());
}

TEST(WorldSave, PlacesThatAreNotNumbersStandAtTheOriginWithOneWarningPerKey) {
  WorldScene scene;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  scene.Prefs().SetInt("ForestbuildingCount", 1);
  Emberwild::PrefArrays::SetStringArray("Forest0buildName", std::vector<std::string>{"Wall", "Wall", "Wall"},
                                        scene.Prefs());
  // One bad part spoils the whole place: {nan, 0, 0} and {0, inf, 0} both become the origin, while
  // {2, 0, 0} in the same list is kept.
  Emberwild::PrefArrays::SetVector3Array("Forest0buildPos", std::vector<V>{{nan, 0, 0}, {0, inf, 0}, {2, 0, 0}},
                                         scene.Prefs());
  // Three kinds of unusable or odd turn: a part that is NaN, a quaternion of length 0 that has no
  // direction, and one of length 2 that means the identity once scaled to length 1.
  Emberwild::PrefArrays::SetQuaternionArray("Forest0buildRot",
                                            std::vector<Q>{{nan, 0, 0, 1}, {0, 0, 0, 0}, {0, 0, 0, 2}}, scene.Prefs());
  ASSERT_EQ(Emberwild::RestoreBuildData(scene.Inventory(), scene.Prefs()), 1);
  const hearth::Transform& holder = scene.Roots("Building_bk").at(0)->GetTransform();
  ASSERT_EQ(holder.ChildCount(), 3);
  ExpectNear(holder.GetChild(0)->LocalPosition(), {0, 0, 0});
  ExpectNear(holder.GetChild(1)->LocalPosition(), {0, 0, 0});
  ExpectNear(holder.GetChild(2)->LocalPosition(), {2, 0, 0});
  // ExpectSameTurn also demands unit length, so the third turn would fail here if it were passed
  // on as stored.
  for (int j = 0; j < 3; ++j) ExpectSameTurn(holder.GetChild(j)->LocalRotation(), Q::Identity());
  // Two of the three places were bad, yet the key is reported once.
  EXPECT_EQ(scene.log.Count(hearth::LogLevel::Warning,
                            "[StartupItems] - The stored 'Forest0buildPos' held a part that is not a number; it was "
                            "ignored."),
            1u);
  EXPECT_EQ(StoredWarnings(scene.log), 2u) << "one for the places, one for the rotations";
}

// ---------------------------------------------------------------- trees

TEST(WorldSave, FelledTreesAreHiddenAtStartAndGetNoTreeObject) {
  WorldScene scene;
  const std::vector<int> felled = {4, 9};
  // The key has to be in the store before Visit, because the felled trees are applied while the
  // level starts.
  Emberwild::PrefArrays::SetIntArray("ForestdestroyTrees", felled, scene.Prefs());
  scene.Visit();

  for (int k = 0; k < WorldScene::kTreeCount; ++k) {
    SCOPED_TRACE(k);
    const bool isFelled = k == 4 || k == 9;
    const hearth::TreeInstance tree = scene.Terrain().GetTreeInstance(k);
    // A felled tree is hidden by scaling it to zero and stays in the terrain's list. Removing it
    // would shift the indices after it, and the saved indices would then name other trees.
    EXPECT_EQ(tree.m_WidthScale, isFelled ? 0.0f : 1.0f);
    EXPECT_EQ(tree.m_HeightScale, isFelled ? 0.0f : 1.0f);
    EXPECT_EQ(scene.Trees().TreeObject(k) == nullptr, isFelled);
  }
  // Twelve trees less the two felled ones.
  EXPECT_EQ(scene.Trees().m_Trees.size(), 10u);
  // The stored indices are also taken into the Inventory's list, so that the next save writes them
  // again.
  EXPECT_EQ(scene.Inventory().m_detroyTrees, felled);
}

TEST(WorldSave, AFelledTreeIsRecordedHiddenAndSavedButNotAsAMinedStone) {
  WorldScene scene;
  ASSERT_TRUE(scene.Trees().FellTree(2));
  // Destruction is deferred until the flush, so the tree object is looked up after it.
  scene.world->FlushDestroyed();
  EXPECT_EQ(scene.Trees().TreeObject(2), nullptr);
  EXPECT_EQ(scene.Terrain().GetTreeInstance(2).m_WidthScale, 0.0f);
  EXPECT_EQ(scene.Inventory().m_detroyTrees, std::vector<int>{2});
  // A tree object is made at run time: its identifier would name another object next visit.
  EXPECT_TRUE(scene.Inventory().destroyStones.empty());
  // SaveBuildData writes the felled trees along with the buildings; the mined stones have a save
  // of their own, saveStonesData.
  scene.Inventory().SaveBuildData();
  EXPECT_EQ(Emberwild::PrefArrays::GetIntArray("ForestdestroyTrees", scene.Prefs()), std::vector<int>{2});
}

TEST(WorldSave, QuittingPutsTheTerrainsTreeListBack) {
  WorldScene scene;
  const std::vector<int> felled = {4};
  Emberwild::PrefArrays::SetIntArray("ForestdestroyTrees", felled, scene.Prefs());
  scene.Visit();
  // Tree 4 was hidden at the start and tree 1 is felled during the visit, so both ways of changing
  // the terrain's list have to be undone on quitting.
  scene.Trees().FellTree(1);
  scene.world->FlushDestroyed();
  scene.world->Quit();
  EXPECT_EQ(scene.Terrain().TreeInstances(), scene.Trees().m_InitialTrees);
  EXPECT_EQ(scene.Terrain().GetTreeInstance(4).m_WidthScale, 1.0f);
  EXPECT_EQ(scene.Terrain().GetTreeInstance(1).m_HeightScale, 1.0f);
}

TEST(WorldSave, StoredTreeIndicesOutsideTheListAreIgnoredWithAWarning) {
  WorldScene scene;
  // Valid indices run from 0 to 11, so 12 is the first past the end. Of the four entries only 3 is
  // kept, which leaves 11 tree objects.
  const std::vector<int> felled = {-1, 3, 12, 400};
  Emberwild::PrefArrays::SetIntArray("ForestdestroyTrees", felled, scene.Prefs());
  scene.Visit();
  EXPECT_EQ(scene.Inventory().m_detroyTrees, std::vector<int>{3});
  EXPECT_EQ(scene.Trees().m_Trees.size(), 11u);
  // One warning for the key, however many of its entries were outside.
  EXPECT_EQ(scene.log.Count(hearth::LogLevel::Warning,
                            "[TreeManager] - The stored 'ForestdestroyTrees' names 3 felled trees outside the "
                            "terrain's list of 12 (the first -1); they were ignored."),
            1u);
  EXPECT_EQ(StoredWarnings(scene.log), 1u);
}

// ---------------------------------------------------------------- stones

TEST(WorldSave, AMinedRockIsRemovedAtTheNextStart) {
  WorldScene scene;
  hearth::GameObject* rock = scene.world->Find("Rock 1");
  ASSERT_NE(rock, nullptr);
  const int id = rock->GetInstanceID();
  // The test relies on the level's own rocks having identifiers above zero.
  ASSERT_GT(id, 0);
  rock->GetComponent<Emberwild::MineableObject>()->DestroyObject();
  scene.world->FlushDestroyed();
  EXPECT_EQ(scene.world->Find("Rock 1"), nullptr);
  // What is recorded is the instance identifier, not the name, so it has to be the same on the
  // next visit; that is checked after Visit below.
  EXPECT_EQ(scene.Inventory().destroyStones, std::vector<int>{id});
  EXPECT_TRUE(scene.log.Contains(hearth::LogLevel::Info, std::to_string(id)));
  scene.Inventory().saveStonesData();

  scene.Visit();
  // The rock is back after Visit alone, which shows that its removal is the work of
  // RestoreStoneData.
  ASSERT_NE(scene.world->Find("Rock 1"), nullptr);
  EXPECT_EQ(scene.world->Find("Rock 1")->GetInstanceID(), id);
  EXPECT_EQ(Emberwild::RestoreStoneData(scene.Inventory(), scene.Prefs()), 1);
  scene.world->FlushDestroyed();
  EXPECT_EQ(scene.world->Find("Rock 1"), nullptr);
  // The neighbouring rocks and the twelve trees must be untouched, so one stored identifier
  // removes one object.
  EXPECT_NE(scene.world->Find("Rock 0"), nullptr);
  EXPECT_NE(scene.world->Find("Rock 2"), nullptr);
  EXPECT_EQ(scene.Trees().m_Trees.size(), 12u);
}

TEST(WorldSave, ARockTakesItsResistanceAndIsDestroyedOnceOnly) {
  WorldScene scene;
  auto* rock = scene.world->Find("Rock 0")->GetComponent<Emberwild::MineableObject>();
  int sent = 0;
  rock->Destroyed.AddListener(Emberwild::Callback<void()>([&sent] { ++sent; }));
  // The numbers fit a rock that loses 0.5 of its health per point of damage: from 100, 199 points
  // leave 0.5, and one point more takes the last of it.
  rock->ReceiveDamage(199);
  EXPECT_FALSE(rock->IsDestroyed());
  EXPECT_FLOAT_EQ(rock->Health(), 0.5f);
  rock->ReceiveDamage(1);
  EXPECT_TRUE(rock->IsDestroyed());
  // Once destroyed, the rock ignores both further damage and a direct DestroyObject. Otherwise the
  // event would be sent again and the identifier recorded twice.
  rock->ReceiveDamage(50);
  rock->DestroyObject();
  EXPECT_EQ(sent, 1);
  EXPECT_EQ(scene.Inventory().destroyStones.size(), 1u);
}

TEST(WorldSave, StoredStoneIdentifiersKeepOnlyTheLevelsMineablesEachOnce) {
  WorldScene scene;
  const int rock = scene.world->Find("Rock 1")->GetInstanceID();
  // Of the five entries, three name no mineable object and one repeats the rock, so a single
  // identifier is left. The warning counts 5 held and 1 kept.
  const std::vector<int> stored = {2147483647, rock, -5, rock, 0};
  Emberwild::PrefArrays::SetIntArray("ForestdestroyStones", stored, scene.Prefs());
  scene.Visit();
  EXPECT_EQ(Emberwild::RestoreStoneData(scene.Inventory(), scene.Prefs()), 1);
  EXPECT_EQ(scene.Inventory().destroyStones, std::vector<int>{rock});
  EXPECT_EQ(scene.log.Count(hearth::LogLevel::Warning,
                            "[StartupItems] - The stored 'ForestdestroyStones' holds 5 identifiers, of which 1 name "
                            "mineable objects of the level; the rest were dropped."),
            1u);
  EXPECT_EQ(StoredWarnings(scene.log), 1u);
}

TEST(WorldSave, RecordsOfEarlierVisitsAreKeptByTheNextSaves) {
  WorldScene scene;
  const int firstRock = scene.world->Find("Rock 0")->GetInstanceID();
  scene.world->Find("Rock 0")->GetComponent<Emberwild::MineableObject>()->DestroyObject();
  scene.Trees().FellTree(5);
  scene.world->FlushDestroyed();
  scene.Inventory().SaveBuildData();
  scene.Inventory().saveStonesData();

  // Second visit: the restores run, then something else is mined, then the saves run again.
  scene.Visit();
  // The restore has to come before the next save: it brings the earlier identifiers into the
  // Inventory's list, and the save writes that list. The first rock therefore stands before the
  // second in the result below.
  Emberwild::RestoreStoneData(scene.Inventory(), scene.Prefs());
  scene.world->FlushDestroyed();
  const int secondRock = scene.world->Find("Rock 2")->GetInstanceID();
  scene.world->Find("Rock 2")->GetComponent<Emberwild::MineableObject>()->DestroyObject();
  scene.Trees().FellTree(7);
  scene.world->FlushDestroyed();
  scene.Inventory().SaveBuildData();
  scene.Inventory().saveStonesData();

  // The older index comes first: 5 was loaded from the store when the visit began, and 7 was added
  // during it.
  EXPECT_EQ(Emberwild::PrefArrays::GetIntArray("ForestdestroyTrees", scene.Prefs()), (std::vector<int>{5, 7}));
  EXPECT_EQ(Emberwild::PrefArrays::GetIntArray("ForestdestroyStones", scene.Prefs()),
            (std::vector<int>{firstRock, secondRock}));

  // Third visit: both rocks and both trees stay gone.
  scene.Visit();
  // Both identifiers, from two different visits, must still name rocks of the level.
  EXPECT_EQ(Emberwild::RestoreStoneData(scene.Inventory(), scene.Prefs()), 2);
  scene.world->FlushDestroyed();
  EXPECT_EQ(scene.world->Find("Rock 0"), nullptr);
  EXPECT_EQ(scene.world->Find("Rock 2"), nullptr);
  EXPECT_EQ(scene.Trees().TreeObject(5), nullptr);
  EXPECT_EQ(scene.Trees().TreeObject(7), nullptr);
}

}  // namespace

namespace {

// A door, a lamp and a chest of three places as building pieces of the small level.
void WriteHomePieces(WorldScene& scene) {
  // The files go into the Building template folder under the pieces' own names, so Build and the
  // restore can find them; call this before either. The door turns its child Leaf, not its root,
  // which is why the test reads the rotation of m_Model.
  scene.content.Write("templates/Building/TestDoor.json",
                      R"({ "name": "TestDoor", "components": [ { "type": "BuildingPiece", "m_PieceName": "TestDoor" },
                           { "type": "Door", "m_Model": { "ref": "/TestDoor/Leaf" }, "m_OpenRotation": [0, 90, 0] } ],
                           "children": [ { "name": "Leaf" } ] })");
  scene.content.Write("templates/Building/TestLamp.json",
                      R"({ "name": "TestLamp", "components": [ { "type": "BuildingPiece", "m_PieceName": "TestLamp" },
                           { "type": "Lamp", "m_Light": { "ref": "/TestLamp", "component": "Light" } },
                           { "type": "Light" } ] })");
  // The capacity of 3 is relied on later: it gives the saved state "loot 3" and limits a stored
  // claim of 99999 places.
  scene.content.Write("templates/Building/TestChest.json",
                      R"({ "name": "TestChest", "components": [ { "type": "BuildingPiece", "m_PieceName": "TestChest" },
                           { "type": "LootObject", "m_Capacity": 3 } ] })");
}

// Finds the single object of a type in the current world. If there is none, at(0) throws and the
// test fails instead of reading past the end. The world check catches an object left over from an
// earlier visit. Fetch the reference again after Visit, since the level's objects are made anew.
template <class T>
T& Only(WorldScene& scene) {
  const std::vector<T*> found = hearth::FindObjectsOfType<T>(true);
  EXPECT_EQ(&found.at(0)->GetWorld(), scene.world.get());
  EXPECT_EQ(found.size(), 1u);
  return *found.at(0);
}

// Turns the chest's places into text in their order: "-" for an empty place, otherwise name and
// stack size, such as "Wood 7". Position and content can then be compared in one check.
std::vector<std::string> Contents(Emberwild::LootObject& chest) {
  std::vector<std::string> out;
  for (const auto& holder : chest.ItemHolders())
    out.push_back(holder->HasItem() ? holder->CurrentItem()->Name() + " " +
                                          std::to_string(holder->CurrentItem()->CurrentInStack())
                                    : "-");
  return out;
}

TEST(WorldSave, ADoorALampAndAChestKeepTheirStateThroughALeaveAndAnEntry) {
  WorldScene scene;
  WriteHomePieces(scene);
  scene.Build({"TestDoor", "TestLamp", "TestChest", "Floor"}, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}},
              {Q::Identity(), Q::Identity(), Q::Identity(), Q::Identity()});
  // One frame is run before the states are changed, so the pieces are past their first frame when
  // the door is opened and the lamp is lit.
  scene.world->Step(1.0 / 60);
  Only<Emberwild::Building::Door>(scene).SetOpen(true);
  Emberwild::Lamp& lamp = Only<Emberwild::Lamp>(scene);
  ASSERT_FALSE(lamp.State()) << "no time of day: no night";
  lamp.Interact();
  Emberwild::LootObject& chest = Only<Emberwild::LootObject>(scene);
  const Emberwild::ItemData* wood = nullptr;
  ASSERT_TRUE(scene.Inventory().Database()->FindItemByName("Wood", wood));
  // The stack goes into the middle place, so a restore that packed items to the front would be
  // noticed.
  chest.ItemHolders()[1]->SetItem(std::make_shared<Emberwild::SavableItem>(*wood, 7));
  scene.Inventory().SaveBuildData();
  // The states run parallel to the piece names. A chest stores just its number of places here;
  // what lies in them is kept in the separate loot arrays.
  EXPECT_EQ(Emberwild::PrefArrays::GetStringArray("Forest0buildState", scene.Prefs()),
            (std::vector<std::string>{"open", "on", "loot 3", ""}));

  scene.Visit();
  ASSERT_EQ(Emberwild::RestoreBuildData(scene.Inventory(), scene.Prefs()), 1);
  // Three frames, 0.05 seconds, give the restored pieces time to start, so a state overwritten
  // during start-up would show.
  for (int i = 0; i < 3; ++i) scene.world->Step(1.0 / 60);
  Emberwild::Building::Door& door = Only<Emberwild::Building::Door>(scene);
  EXPECT_TRUE(door.Open());
  ExpectSameTurn(door.m_Model->LocalRotation(), Q::Euler({0, 90, 0}));
  EXPECT_TRUE(Only<Emberwild::Lamp>(scene).State()) << "lit by hand, it stays lit past its first frame";
  EXPECT_EQ(Contents(Only<Emberwild::LootObject>(scene)), (std::vector<std::string>{"-", "Wood 7", "-"}));
}

TEST(WorldSave, HostileStoredStatesLeavePiecesAsBuiltAndEachChestReadsItsOwnPlaces) {
  WorldScene scene;
  WriteHomePieces(scene);
  hearth::Preferences& prefs = scene.Prefs();
  prefs.SetInt("ForestbuildingCount", 1);
  const std::vector<std::string> names = {"TestChest", "TestDoor", "TestChest", "TestLamp", "TestChest"};
  ASSERT_TRUE(Emberwild::PrefArrays::SetStringArray("Forest0buildName", names, prefs));
  // These states line up with the five names above: the chests get "loot 2", "loot x" and "loot
  // 99999", the door "ajar" and the lamp "on".
  ASSERT_TRUE(Emberwild::PrefArrays::SetStringArray(
      "Forest0buildState", std::vector<std::string>{"loot 2", "ajar", "loot x", "on", "loot 99999"}, prefs));
  // The loot arrays are shared by the building's chests, which read on from where the one before
  // stopped: the first takes indices 0 and 1, the second none, so the third starts at 2. The
  // lengths differ on purpose, with four names, three counts and two durabilities: index 2 has no
  // durability and index 3 has a name but no count.
  ASSERT_TRUE(Emberwild::PrefArrays::SetStringArray(
      "Forest0buildLootNames", std::vector<std::string>{"Wood", "Moonstone", "Wood", "Wood"}, prefs));
  ASSERT_TRUE(Emberwild::PrefArrays::SetIntArray("Forest0buildLootCount", std::vector<int>{-5, 1, 100000}, prefs));
  const float nan = std::numeric_limits<float>::quiet_NaN();
  ASSERT_TRUE(Emberwild::PrefArrays::SetFloatArray("Forest0buildLootDur", std::vector<float>{nan, nan}, prefs));

  scene.Visit();
  ASSERT_EQ(Emberwild::RestoreBuildData(scene.Inventory(), prefs), 1);
  for (int i = 0; i < 3; ++i) scene.world->Step(1.0 / 60);
  std::vector<Emberwild::LootObject*> chests = hearth::FindObjectsOfType<Emberwild::LootObject>(true);
  ASSERT_EQ(chests.size(), 3u);
  std::vector<std::vector<std::string>> contents;
  for (Emberwild::LootObject* chest : chests) contents.push_back(Contents(*chest));
  // The order in which the chests are found is not relied on, so their contents are sorted; "-"
  // sorts before "W", which puts the chest with the wood last.
  std::sort(contents.begin(), contents.end());
  // The first takes two places (a count below 1 and an unknown name: both empty), the second's
  // count is no number and takes none, the third's is held to the places there are: its first
  // place holds a stack held to the item's largest, the rest lie past the stored arrays.
  EXPECT_EQ(contents, (std::vector<std::vector<std::string>>{{"-", "-", "-"}, {"-", "-", "-"}, {"Wood 50", "-", "-"}}));
  // An unknown word leaves the door closed as built, while the lamp's valid "on" in the same list
  // is still applied: a bad state affects its own piece and not its neighbours.
  EXPECT_FALSE(Only<Emberwild::Building::Door>(scene).Open());
  EXPECT_TRUE(Only<Emberwild::Lamp>(scene).State());
}

}  // namespace
