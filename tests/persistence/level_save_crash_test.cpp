// The game killed at any moment of any save: the file store then holds one whole save.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "atmosphere/time_of_day.h"
#include "building/building_holder.h"
#include "hearth/preferences.h"
#include "persistence/level_save.h"
#include "persistence/level_save_scene.h"
#include "persistence/world_save.h"
#include "player/player_vitals.h"
#include "rewards/gametask.h"
#include "rewards/main_ui.h"
#include "storage/pref_arrays.h"
#include "world/mainline_sys.h"
#include "support/temp_dir.h"

namespace Emberwild {
namespace {

using Building::BuildingHolder;
using level_save_test::LevelSaveScene;

// The level name is fixed to "Forest" here, and ForestLevel::kLevel holds the same text, so both
// halves of the tests read keys of one level.
std::string Key(std::string_view suffix) { return LevelKeys::Level("Forest", suffix); }
std::string Key(int station, std::string_view suffix) { return LevelKeys::Station("Forest", station, suffix); }

// Save n of the loop: every count, durability and vital is n, the hour n mod 24.
void Encode(LevelSaveScene& scene, int n) {
  InventoryController& inventory = scene.Inventory();
  // A negative durability means that the count alone is set. The lambda dereferences the current
  // item and its "Durability" value without a check, so the holder must be filled already, and a
  // durability may be passed only for an item that has that property.
  const auto set = [](const std::shared_ptr<ItemHolder>& holder, int count, float durability) {
    holder->CurrentItem()->SetCurrentInStack(count);
    if (durability < 0) return;
    ItemProperty::Value* value = holder->CurrentItem()->GetPropertyValue("Durability");
    // The float is rebuilt with the new current value and the old default, so the item keeps its
    // default durability from one save to the next.
    value->SetValue(ItemProperty::Type::Float, ItemProperty::Float(durability, value->Float().Default()));
  };
  const float d = static_cast<float>(n);
  set(inventory.m_InventoryCollection[0], n, -1);
  set(inventory.m_InventoryCollection[2], n, d);
  set(inventory.m_HotbarCollection[1], n, d);
  set(inventory.m_EquipmentHolders[0], 1, d);
  set(scene.Anvil().InputHolder(), 1, d);
  for (int station : {0, 1}) set(scene.Station(station).InputSlot(), n, -1);
  set(scene.Station(0).FuelSlot(), n, -1);
  set(scene.Station(0).LootSlots()[0], n, -1);
  scene.Player().Health.Set(d);
  scene.Player().Thirst.Set(d);
  scene.Player().Hunger.Set(d);
  scene.Player().GetTransform().SetLocalPosition({d, 0, 0});
  // The half puts the clock in the middle of the hour, where float rounding cannot push it into a
  // neighbour. For n = 25 this gives 1.5 / 24 = 0.0625 of a day, which is hour 1, the 25 % 24 that
  // StoredSave expects.
  hearth::FindObjectOfType<TimeOfDay>(true)->SetNormalizedTime((static_cast<float>(n % 24) + 0.5f) / 24);
}

// Must run once before the first Encode, which changes items in place and does not create them.
// The holders filled here are the ones Encode writes to, and the names and positions are those
// StoredSave expects, so the three have to change together. The counts of 1 are placeholders that
// Encode overwrites, save for the single equipment and anvil items.
void Stock(LevelSaveScene& scene) {
  InventoryController& inventory = scene.Inventory();
  scene.Put(*inventory.m_InventoryCollection[0], "Wood", 1);
  scene.Put(*inventory.m_InventoryCollection[2], "Stone Hatchet", 1);
  scene.Put(*inventory.m_HotbarCollection[1], "Revolver", 1);
  scene.Put(*inventory.m_EquipmentHolders[0], "Cloth Hat", 1);
  scene.Put(*scene.Anvil().InputHolder(), "Jacket", 1);
  for (int station : {0, 1}) scene.Put(*scene.Station(station).InputSlot(), "Stone", 1);
  scene.Put(*scene.Station(0).FuelSlot(), "Wood", 1);
  scene.Put(*scene.Station(0).LootSlots()[0], "Stone", 1);
}

// The save the store holds (0: none yet); every key must tell the same one.
int StoredSave(const hearth::Preferences& prefs, std::string& mismatch) {
  // The inventory counts serve as the mark that a save exists. Without them the store has to be
  // entirely empty, since a lone key of another kind means that part of a save got through.
  if (!prefs.HasKey(Key(LevelKeys::InventoryCounts))) {
    if (!prefs.Keys().empty()) mismatch = "keys without the inventory: " + prefs.Keys().front();
    return 0;
  }
  const std::vector<int> counts = PrefArrays::GetIntArray(Key(LevelKeys::InventoryCounts), prefs);
  // The wood count in the first entry names the save, and the checks below compare the other
  // values with it. An empty array gives -1, and the inventory counts check then fails because it
  // wants two entries.
  const int n = counts.empty() ? -1 : counts[0];
  const float d = static_cast<float>(n);
  // The scalar reads fall back to -1, so a missing key cannot pass for a save numbered 0 or more.
  // The inventory arrays hold just the two filled slots, while the hotbar keeps its empty ones as
  // zeros: save 25 reads {25, 25} and {0, 25, 0, 0, 0, 0}, with hour 1.
  const std::vector<std::pair<std::string, bool>> checks = {
      {"inventory names", PrefArrays::GetStringArray(Key(LevelKeys::InventoryItems), prefs) ==
                              std::vector<std::string>{"Wood", "Stone Hatchet"}},
      {"inventory counts", counts == std::vector<int>{n, n}},
      {"inventory durabilities", PrefArrays::GetFloatArray(Key(LevelKeys::InventoryDurabilities), prefs) ==
                                     std::vector<float>{0, d}},
      {"hotbar counts", PrefArrays::GetIntArray(Key(LevelKeys::HotbarCounts), prefs) ==
                            std::vector<int>{0, n, 0, 0, 0, 0}},
      {"hotbar durabilities", PrefArrays::GetFloatArray(Key(LevelKeys::HotbarDurabilities), prefs) ==
                                  std::vector<float>{0, d, 0, 0, 0, 0}},
      {"equipment durabilities",
       PrefArrays::GetFloatArray(Key(LevelKeys::EquipmentDurabilities), prefs) == std::vector<float>{d, 0}},
      {"anvil durability", prefs.GetFloat(Key(LevelKeys::AnvilInputDurability), -1) == d},
      {"station 0 input", prefs.GetInt(Key(0, LevelKeys::SmeltInputCount), -1) == n},
      {"station 0 fuel", prefs.GetInt(Key(0, LevelKeys::SmeltFuelCount), -1) == n},
      {"station 0 loot", PrefArrays::GetIntArray(Key(0, LevelKeys::SmeltLootCounts), prefs) ==
                             std::vector<int>{n, 0, 0}},
      {"station 1 input", prefs.GetInt(Key(1, LevelKeys::SmeltInputCount), -1) == n},
      {"health", prefs.GetFloat(Key(LevelKeys::PlayerHealth), -1) == d},
      {"thirst", prefs.GetFloat(Key(LevelKeys::PlayerThirst), -1) == d},
      {"hunger", prefs.GetFloat(Key(LevelKeys::PlayerHunger), -1) == d},
      {"position", PrefArrays::GetVector3(Key(LevelKeys::PlayerPosition), prefs) == hearth::Vector3(d, 0, 0)},
      {"hour", prefs.GetInt(Key(LevelKeys::CurrentHour), -1) == n % 24},
  };
  // Disagreements are gathered and not cut off at the first one. The bag test searches this text
  // for the words that begin the check names, so renaming a check also affects that test.
  for (const auto& [what, agrees] : checks)
    if (!agrees) mismatch += what + " is not of save " + std::to_string(n) + "; ";
  return n;
}

// Returns "ok" for a sound file, otherwise the first problem SQLite reports. "cannot open" also
// stands when the statement cannot be prepared or yields no row.
std::string IntegrityCheck(const std::filesystem::path& path) {
  sqlite3* db = nullptr;
  std::string answer = "cannot open";
  // Write access lets SQLite recover from a journal that a killed writer left behind. Without the
  // create flag a missing file is an error and is not replaced by a new empty one.
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
      answer = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    // The text of the column belongs to the statement, so it is copied into the answer before this
    // call. The statement must go before the connection, because sqlite3_close refuses while one
    // is still open.
    sqlite3_finalize(statement);
  }
  // Also reached after a failed open, since SQLite usually hands out a handle even then and it has
  // to be released. A null handle is accepted.
  sqlite3_close(db);
  return answer;
}

// ---------------------------------------------------------------- the kill loop

// One save kind under the kill loop: `save` writes save n into the world's store (false: it
// failed); `stored` reads which save a store holds (0: none yet), telling in `mismatch` any key
// that belongs to another one.
struct SaveKind {
  const char* name;
  std::function<bool(int n)> save;
  std::function<int(const hearth::Preferences& prefs, std::string& mismatch)> stored;
  /// False for a save whose keys do not tell its number (then only its wholeness is checked).
  bool numbered = true;
};

// What the parent learned over the rounds of one kind. A round that ends the loop early may
// already be counted in kills or waitedKills.
struct Tally {
  int kills = 0;
  int torn = 0;
  // Number of the latest save found whole. It stays as it was after a torn round, and stays 0 for
  // a kind that does not tell its number.
  int lastSave = 0;
  // Rounds in which the parent waited for the child's first save before killing it. Less the torn
  // ones, they give the least number of saves the store must have reached.
  int waitedKills = 0;
  std::string firstTorn;
};

// The child: saves n+1, n+2, ... into the file until it is killed; one byte on `ready`
// after its first save.
[[noreturn]] void SaveUntilKilled(hearth::World& world, const SaveKind& kind, const std::filesystem::path& path,
                                  int ready) {
  alarm(30);  // never outlives a parent that has gone
  std::string error;
  // Opened after the fork, because an SQLite connection must not be carried from one process into
  // another. For the same reason the parent's own store lives inside one round and is closed
  // before the next fork.
  std::unique_ptr<hearth::SqlitePreferences> store = hearth::SqlitePreferences::Open(path, &error);
  // _exit ends the child without running exit handlers or flushing stdio buffers copied from the
  // parent, which could otherwise print test output twice. The different codes tell the failed
  // step in the status that the parent reports.
  if (store == nullptr) _exit(2);
  std::string mismatch;
  // Numbering goes on from what the file holds, so it keeps rising across children: if the last
  // one left save 12, this one starts with 13. The mismatch text is dropped here because the
  // parent has judged the file already.
  int n = kind.stored(*store, mismatch);
  // The save functions write through the world's preferences, so the file store has to be in place
  // before the first save. The fork gave the child its own copy of the world, and the parent's
  // keeps its preferences.
  world.SetPreferences(std::move(store));
  for (bool first = true;; first = false) {
    if (!kind.save(++n)) _exit(3);
    // Sent after the first save has returned, so a parent that got the byte knows of at least one
    // finished save. Later saves send nothing.
    if (first && write(ready, "s", 1) != 1) _exit(4);
  }
}

// Waits at most ten seconds. If the child dies first, its end of the pipe closes, poll wakes up,
// read returns 0 and the answer is false without waiting for the timeout.
bool WaitForByte(int fd) {
  pollfd wait{fd, POLLIN, 0};
  char byte = 0;
  return poll(&wait, 1, 10000) == 1 && read(fd, &byte, 1) == 1;
}

// Kills a saving child `kills` times; every time the file must be sound and hold one whole
// save, never an older one than before. A damaged file stops the loop; a torn save is counted.
Tally KillWhileSaving(hearth::World& world, const SaveKind& kind, const std::filesystem::path& path, int kills) {
  // The fixed seed repeats the same choices and delays in each run. Where in a save the kill lands
  // still depends on the scheduling of the two processes.
  std::mt19937 random(20261223);
  Tally tally;
  for (int round = 0; round < kills; ++round) {
    int pipeEnds[2];
    EXPECT_EQ(pipe(pipeEnds), 0);
    const pid_t child = fork();
    EXPECT_GE(child, 0);
    if (child < 0) return tally;
    if (child == 0) {
      // SaveUntilKilled does not return, so the child cannot fall through into the parent's half
      // of the loop and fork children of its own.
      close(pipeEnds[0]);
      SaveUntilKilled(world, kind, path, pipeEnds[1]);
    }
    // While the parent still held the write end, a dead child would not show as end of file, and
    // WaitForByte would sit out its full timeout.
    close(pipeEnds[1]);
    // Most kills land after a save or more; some while the store is still being opened.
    const bool afterASave = random() % 4 != 0;
    if (afterASave) {
      EXPECT_TRUE(WaitForByte(pipeEnds[0])) << kind.name << ", kill " << round << ": the child saved nothing";
      ++tally.waitedKills;
    }
    // The delay is 0 to 4999 microseconds after a reported save, or 0 to 1999 counted from about
    // the fork when the parent did not wait. Its spread is what moves the kill over different
    // points of opening and saving.
    std::this_thread::sleep_for(std::chrono::microseconds(random() % (afterASave ? 5000 : 2000)));
    // SIGKILL cannot be caught, so no destructor or handler of the child gets to finish or roll
    // back the save in progress.
    kill(child, SIGKILL);
    int status = 0;
    // Besides reaping the child, this makes sure that it is gone and its file locks are released
    // before the file is opened below.
    EXPECT_EQ(waitpid(child, &status, 0), child);
    close(pipeEnds[0]);
    ++tally.kills;
    // A child that failed has left through _exit or been ended by its alarm, and the status shows
    // that in place of SIGKILL. The loop ends, as the rounds after it would not test a killed
    // save.
    if (!(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)) {
      ADD_FAILURE() << kind.name << ", kill " << round << ": the child ended by itself, status " << status;
      return tally;
    }
    // Runs before the preferences open the file, so damage is reported in SQLite's own words and
    // not as a failed open.
    const std::string integrity = IntegrityCheck(path);
    if (integrity != "ok") {
      ADD_FAILURE() << kind.name << ", kill " << round << ": " << integrity;
      return tally;
    }
    std::string error;
    std::unique_ptr<hearth::SqlitePreferences> store = hearth::SqlitePreferences::Open(path, &error);
    if (store == nullptr) {
      ADD_FAILURE() << kind.name << ", kill " << round << ": " << error;
      return tally;
    }
    std::string mismatch;
    const int save = kind.stored(*store, mismatch);
    // An equal number is fine, because a child killed before its first commit changes nothing.
    // With save 12 seen before, finding 11 or an empty store means that a finished save was lost.
    if (save < tally.lastSave) mismatch += "save " + std::to_string(tally.lastSave) + " went missing; ";
    if (!mismatch.empty()) {
      // Keeps the description of the first torn save alone, for the failure message. Skipping the
      // update of lastSave leaves the last whole save as the measure for later rounds.
      if (tally.torn++ == 0) tally.firstTorn = "kill " + std::to_string(round) + ": " + mismatch;
      continue;
    }
    tally.lastSave = save;
  }
  return tally;
}

// Kills per kind: enough in CI for 200 in all; EMBERWILD_CRASH_KILLS sets it (scripts/crash-test).
int KillsPerKind() {
  // atoi gives 0 for text that is not a number, so an unset, empty, zero or negative setting falls
  // back to 34. With the six kinds in these tests that makes 204 kills.
  const char* text = std::getenv("EMBERWILD_CRASH_KILLS");
  const int kills = text != nullptr ? std::atoi(text) : 0;
  return kills > 0 ? kills : 34;
}

// Each kind gets a fresh directory, so its numbering starts from an empty store. The lower bound
// on saves allows for torn rounds, which do not advance lastSave: 26 waited kills with 1 torn
// require at least save 25.
void ExpectNoTornSave(hearth::World& world, const SaveKind& kind) {
  emberwild_test::TempDir dir("emberwild-crash");
  const Tally tally = KillWhileSaving(world, kind, dir.Path() / hearth::PreferencesFileName, KillsPerKind());
  // scripts/crash-test reads this line.
  std::printf("crash-test: %s: %d kills, %d torn, %d saves\n", kind.name, tally.kills, tally.torn, tally.lastSave);
  EXPECT_EQ(tally.torn, 0) << kind.name << ": " << tally.firstTorn;
  // Every child that reported a save moved the store on by at least one.
  if (kind.numbered) {
    EXPECT_GE(tally.lastSave, tally.waitedKills - tally.torn) << kind.name;
  }
}

// ---------------------------------------------------------------- the level saves

TEST(LevelSaveCrash, AKilledFullSaveLeavesOneWholeSaveAndASoundFile) {
  LevelSaveScene scene;
  Stock(scene);
  const SaveKind full{"full",
                      [&](int n) {
                        Encode(scene, n);
                        // The preferences are asked for at each call because the child swaps in
                        // its file store after this lambda was made. A reference taken earlier
                        // would not follow the swap.
                        return WriteLevelSave(scene.Inventory(), LevelSaveKind::Full, scene.world->Prefs());
                      },
                      [](const hearth::Preferences& prefs, std::string& mismatch) { return StoredSave(prefs, mismatch); }};
  ExpectNoTornSave(*scene.world, full);
}

TEST(LevelSaveCrash, AKilledBagSaveLeavesOneWholeBagAndNoPlayer) {
  LevelSaveScene scene;
  Stock(scene);
  const SaveKind bag{"bag",
                     [&](int n) {
                       // Encode changes the player and the hour as well, so the absence of their
                       // keys below comes from the kind of save and not from missing data.
                       Encode(scene, n);
                       return WriteLevelSave(scene.Inventory(), LevelSaveKind::Bag, scene.world->Prefs());
                     },
                     [](const hearth::Preferences& prefs, std::string& mismatch) {
                       // StoredSave expects a full save, so even a whole bag yields complaints
                       // here, for instance about health and hour. They are held apart, and reach
                       // mismatch just when the text also names a part that the bag does store.
                       std::string full;
                       const int n = StoredSave(prefs, full);
                       // The bag keeps no player and no hour: only those checks may disagree.
                       for (const char* what : {"inventory", "hotbar", "equipment", "anvil", "station"})
                         if (full.find(what) != std::string::npos) mismatch = full;
                       for (const std::string_view suffix : {LevelKeys::PlayerHealth, LevelKeys::PlayerPosition,
                                                             LevelKeys::CurrentHour})
                         if (prefs.HasKey(Key(suffix))) mismatch += "a bag save wrote " + std::string(suffix) + "; ";
                       return n;
                     }};
  ExpectNoTornSave(*scene.world, bag);
}

// ---------------------------------------------------------------- the world saves and a task

// The forest as the game ships it, with one stored building of two foundations that its start
// rebuilds: every world save and the task list have what they write.
class ForestLevel {
 public:
  ForestLevel() {
    // The building has to be in the preferences before the scene is loaded, since the level
    // rebuilds it from them at its start. Names, positions and rotations are parallel arrays, one
    // entry for each of the two pieces.
    world.Prefs().SetInt(LevelKeys::Level(kLevel, WorldKeys::BuildingCount), 1);
    const std::vector<std::string> pieces = {"Foundation", "Foundation"};
    PrefArrays::SetStringArray(WorldKeys::Building(kLevel, 0, WorldKeys::BuildName), pieces, world.Prefs());
    const std::vector<hearth::Vector3> places = {{20, 0, 20}, {23, 0, 20}};
    PrefArrays::SetVector3Array(WorldKeys::Building(kLevel, 0, WorldKeys::BuildPosition), places, world.Prefs());
    const std::vector<hearth::Quaternion> turns(2, hearth::Quaternion::Identity());
    PrefArrays::SetQuaternionArray(WorldKeys::Building(kLevel, 0, WorldKeys::BuildRotation), turns, world.Prefs());
    // EXPECT is used throughout because the ASSERT macros return from the enclosing function,
    // which a constructor does not allow. The code after a failed check therefore still runs.
    EXPECT_TRUE(world.LoadSceneNow("forest2"));
    // One second of game time in 60 frames lets the scene's objects start and the building be
    // rebuilt before the instances are fetched and the holders counted.
    for (int frame = 0; frame < 60; ++frame) world.Step(1.0 / 60);
    inventory = InventoryController::Instance();
    tasks = Gametask::Instance();
    boxes = MainlineSys::Instance();
    auto* vitals = hearth::FindObjectOfType<PlayerVitals>(true);
    EXPECT_TRUE(inventory != nullptr && tasks != nullptr && boxes != nullptr && vitals != nullptr);
    // Encode moves the player through this pointer, so it must refer to the object that carries
    // the vitals.
    if (inventory != nullptr && vitals != nullptr) inventory->player = &vitals->GetGameObject();
    EXPECT_EQ(hearth::FindObjectsOfType<BuildingHolder>(true).size(), 1u);
  }

  // Save n of the world: every piece and the player stand at x = n, felled trees [n], mined
  // stones [n, n + 1], gene box i shown by bit i of n.
  void Encode(int n) {
    const float x = static_cast<float>(n);
    for (BuildingHolder* holder : hearth::FindObjectsOfType<BuildingHolder>(true))
      for (hearth::Transform* piece : holder->GetTransform().Children()) piece->SetLocalPosition({x, 0, 0});
    inventory->m_detroyTrees = {n};
    inventory->destroyStones = {n, n + 1};
    // Empty entries are skipped but still use up their bit. For n = 5, binary 101, boxes 0 and 2
    // are shown and box 1 is hidden.
    for (std::size_t i = 0; i < boxes->GeneBox.size(); ++i)
      if (boxes->GeneBox[i]) boxes->GeneBox[i]->SetActive(((n >> i) & 1) != 0);
    inventory->player->GetTransform().SetLocalPosition({x, 1, 0});
  }

  // The n of the stored building save; mismatches when a piece or the trees tell another.
  static int StoredBuildings(const hearth::Preferences& prefs, std::string& mismatch) {
    // The tree list marks a stored building save. Encode puts exactly one tree into it, so a list
    // of another length gives -1, a number that no piece carries.
    if (!prefs.HasKey(LevelKeys::Level(kLevel, WorldKeys::DestroyTrees))) return 0;
    const std::vector<int> trees = PrefArrays::GetIntArray(LevelKeys::Level(kLevel, WorldKeys::DestroyTrees), prefs);
    const int n = trees.size() == 1 ? trees[0] : -1;
    if (prefs.GetInt(LevelKeys::Level(kLevel, WorldKeys::BuildingCount)) != 1) mismatch += "building count; ";
    const std::vector<hearth::Vector3> places =
        PrefArrays::GetVector3Array(WorldKeys::Building(kLevel, 0, WorldKeys::BuildPosition), prefs);
    if (places.size() != 2) mismatch += "piece count; ";
    // Each piece was moved to x = n. With trees [7] and one piece still at 6, the text reads "a
    // piece of save 6.000000; (trees of save 7)".
    for (const hearth::Vector3& place : places)
      if (place.x != static_cast<float>(n)) mismatch += "a piece of save " + std::to_string(place.x) + "; ";
    if (PrefArrays::GetStringArray(WorldKeys::Building(kLevel, 0, WorldKeys::BuildName), prefs).size() != 2)
      mismatch += "piece names; ";
    if (!mismatch.empty()) mismatch += "(trees of save " + std::to_string(n) + ") ";
    return n;
  }

  // The n of the stored stone save.
  static int StoredStones(const hearth::Preferences& prefs, std::string& mismatch) {
    const std::string key = LevelKeys::Level(kLevel, WorldKeys::DestroyStones);
    if (!prefs.HasKey(key)) return 0;
    const std::vector<int> stones = PrefArrays::GetIntArray(key, prefs);
    // The neighbouring pair n, n + 1 shows whether the list is complete. The length is tested
    // first, so a short list is not indexed past its end.
    if (stones.size() != 2 || stones[1] != stones[0] + 1) mismatch += "the mined stones are not one save; ";
    return stones.empty() ? -1 : stones[0];
  }

  // The level's name in the preference keys. The scene is loaded under another name, "forest2", so
  // the two cannot be swapped for each other.
  static constexpr const char* kLevel = "Forest";
  hearth::World world;
  // This pointer and the two below are fetched after the scene has loaded and are not deleted
  // here. They are meant for use while the world above lives.
  InventoryController* inventory = nullptr;
  Gametask* tasks = nullptr;
  MainlineSys* boxes = nullptr;
};

TEST(LevelSaveCrash, AKilledWorldSaveLeavesOneWholeSaveOfEachKind) {
  // One loaded level serves the three kinds. The saves run in forked children, so what Encode
  // changes there does not reach the parent's world or the next kind.
  ForestLevel level;
  const SaveKind kinds[] = {
      {"building",
       [&](int n) {
         level.Encode(n);
         return WriteBuildData(*level.inventory, level.world.Prefs());
       },
       &ForestLevel::StoredBuildings},
      {"stone",
       [&](int n) {
         level.Encode(n);
         return WriteStonesData(*level.inventory, level.world.Prefs());
       },
       &ForestLevel::StoredStones},
      {"gene box",
       [&](int n) {
         level.Encode(n);
         return level.boxes->saveGene();
       },
       [&](const hearth::Preferences& prefs, std::string& mismatch) {
         const std::string key = level.boxes->FlagsKey();
         if (!prefs.HasKey(key)) return 0;
         // Wholeness here means one stored flag for each box. The 0 returned either way makes each
         // child start again at save 1 and keeps the check for a lost save from firing.
         if (PrefArrays::GetBoolArray(key, prefs).size() != level.boxes->GeneBox.size())
           mismatch += "the gene box flags are not one save; ";
         return 0;
       },
       false},  // the flags repeat every 16 saves
  };
  for (const SaveKind& kind : kinds) ExpectNoTornSave(level.world, kind);
}

TEST(LevelSaveCrash, AKilledTaskCompletionKeepsItsJewelsFlagsAndSavesTogether) {
  ForestLevel level;
  constexpr int kJewels = 2;  // the weapon task's reward
  const auto marker = [&] { return level.tasks->Tasks[static_cast<std::size_t>(GameTaskId::Weapon)]; };
  // The save function dereferences the marker, so the test must stop here when the task has none.
  ASSERT_TRUE(marker());
  const SaveKind task{
      "task completion",
      [&](int n) {
        // Completion n of the weapon task: the wallet held the jewels of the n - 1 before it.
        level.Encode(n);
        marker()->SetActive(false);
        // The wallet is worked out from n and not carried over, so a new child that resumes at any
        // number starts right. For n = 3 it holds 4, the completion should make it 6, and the
        // reader gets 6 / 2 = 3.
        MainUi::myJewels = kJewels * (n - 1);
        return level.tasks->CompleteTask(GameTaskId::Weapon);
      },
      [&](const hearth::Preferences& prefs, std::string& mismatch) {
        // The jewels mark a stored completion. If they are missing, a stored player position shows
        // that the full save got through without them.
        if (!prefs.HasKey("myJewels")) {
          if (prefs.HasKey(LevelKeys::Level(ForestLevel::kLevel, LevelKeys::PlayerPosition)))
            mismatch += "a full save without its jewels; ";
          return 0;
        }
        const int jewels = prefs.GetInt("myJewels");
        const int n = jewels / kJewels;
        const hearth::Vector3 player =
            PrefArrays::GetVector3(LevelKeys::Level(ForestLevel::kLevel, LevelKeys::PlayerPosition), prefs);
        if (player.x != static_cast<float>(n)) mismatch += "the full save is of another completion; ";
        std::string world;
        // The building save must carry the completion's number and also agree within itself, so
        // both the returned number and the text are tested.
        if (ForestLevel::StoredBuildings(prefs, world) != n || !world.empty())
          mismatch += "the building save is of another completion; ";
        if (ForestLevel::StoredStones(prefs, world) != n || !world.empty())
          mismatch += "the stone save is of another completion; ";
        const std::vector<bool> flags = PrefArrays::GetBoolArray(level.tasks->FlagsKey(), prefs);
        // The length test comes first, so a missing or short flag array counts as a flag that is
        // not set and is not read out of range.
        if (flags.size() <= static_cast<std::size_t>(GameTaskId::Weapon) ||
            !flags[static_cast<std::size_t>(GameTaskId::Weapon)])
          mismatch += "jewels paid without the task's flag; ";
        if (!mismatch.empty()) mismatch += "(jewels of completion " + std::to_string(n) + ") ";
        return n;
      }};
  ExpectNoTornSave(level.world, task);
}

}  // namespace
}  // namespace Emberwild
