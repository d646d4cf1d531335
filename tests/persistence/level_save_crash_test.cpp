// The game killed at any moment of a save: the file store then holds one whole save.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "atmosphere/time_of_day.h"
#include "hearth/preferences.h"
#include "persistence/level_save.h"
#include "persistence/level_save_scene.h"
#include "storage/pref_arrays.h"
#include "support/temp_dir.h"

namespace Emberwild {
namespace {

using level_save_test::LevelSaveScene;

std::string Key(std::string_view suffix) { return LevelKeys::Level("Forest", suffix); }
std::string Key(int station, std::string_view suffix) { return LevelKeys::Station("Forest", station, suffix); }

// Save n of the loop: every count, durability and vital is n, the hour n mod 24.
void Encode(LevelSaveScene& scene, int n) {
  InventoryController& inventory = scene.Inventory();
  const auto set = [](const std::shared_ptr<ItemHolder>& holder, int count, float durability) {
    holder->CurrentItem()->SetCurrentInStack(count);
    if (durability < 0) return;
    ItemProperty::Value* value = holder->CurrentItem()->GetPropertyValue("Durability");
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
  hearth::FindObjectOfType<TimeOfDay>(true)->SetNormalizedTime((static_cast<float>(n % 24) + 0.5f) / 24);
}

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
  if (!prefs.HasKey(Key(LevelKeys::InventoryCounts))) {
    if (!prefs.Keys().empty()) mismatch = "keys without the inventory: " + prefs.Keys().front();
    return 0;
  }
  const std::vector<int> counts = PrefArrays::GetIntArray(Key(LevelKeys::InventoryCounts), prefs);
  const int n = counts.empty() ? -1 : counts[0];
  const float d = static_cast<float>(n);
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
  for (const auto& [what, agrees] : checks)
    if (!agrees) mismatch += what + " is not of save " + std::to_string(n) + "; ";
  return n;
}

std::string IntegrityCheck(const std::filesystem::path& path) {
  sqlite3* db = nullptr;
  std::string answer = "cannot open";
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
      answer = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    sqlite3_finalize(statement);
  }
  sqlite3_close(db);
  return answer;
}

// The child: saves n+1, n+2, ... into the file until it is killed; one byte on `ready`
// after its first save.
[[noreturn]] void SaveUntilKilled(LevelSaveScene& scene, const std::filesystem::path& path, int ready) {
  alarm(30);  // never outlives a parent that has gone
  std::string error;
  std::unique_ptr<hearth::SqlitePreferences> store = hearth::SqlitePreferences::Open(path, &error);
  if (store == nullptr) _exit(2);
  std::string mismatch;
  int n = StoredSave(*store, mismatch);
  scene.world->SetPreferences(std::move(store));
  for (bool first = true;; first = false) {
    Encode(scene, ++n);
    if (!WriteLevelSave(scene.Inventory(), LevelSaveKind::Full, scene.world->Prefs())) _exit(3);
    if (first && write(ready, "s", 1) != 1) _exit(4);
  }
}

bool WaitForByte(int fd) {
  pollfd wait{fd, POLLIN, 0};
  char byte = 0;
  return poll(&wait, 1, 10000) == 1 && read(fd, &byte, 1) == 1;
}

TEST(LevelSaveCrash, AKilledSaveLeavesOneWholeSaveAndASoundFile) {
  emberwild_test::TempDir dir("emberwild-crash");
  const std::filesystem::path path = dir.Path() / hearth::PreferencesFileName;
  LevelSaveScene scene;
  Stock(scene);
  std::mt19937 random(20261223);
  constexpr int kKills = 200;
  int lastSave = 0;
  int waitedKills = 0;

  for (int round = 0; round < kKills; ++round) {
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(pipeEnds[0]);
      SaveUntilKilled(scene, path, pipeEnds[1]);
    }
    close(pipeEnds[1]);
    // Most kills land after a save or more; some while the store is still being opened.
    const bool afterASave = random() % 4 != 0;
    if (afterASave) {
      EXPECT_TRUE(WaitForByte(pipeEnds[0])) << "kill " << round << ": the child saved nothing";
      ++waitedKills;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(random() % (afterASave ? 5000 : 2000)));
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    close(pipeEnds[0]);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "kill " << round << ": the child ended by itself, status " << status;

    ASSERT_EQ(IntegrityCheck(path), "ok") << "kill " << round;
    std::string error;
    std::unique_ptr<hearth::SqlitePreferences> store = hearth::SqlitePreferences::Open(path, &error);
    ASSERT_NE(store, nullptr) << "kill " << round << ": " << error;
    std::string mismatch;
    const int save = StoredSave(*store, mismatch);
    ASSERT_EQ(mismatch, "") << "kill " << round;
    ASSERT_GE(save, lastSave) << "kill " << round << ": a committed save went missing";
    lastSave = save;
  }
  // Every child that reported a save moved the store on by at least one.
  EXPECT_GE(lastSave, waitedKills);
}

}  // namespace
}  // namespace Emberwild
