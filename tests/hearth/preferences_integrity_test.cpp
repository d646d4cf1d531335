/*
 * Checks that a SQLite preferences store which is damaged or unusable is turned away with its
 * bytes unchanged, and that its last good copy can replace it. Tests write a store, harm it in a
 * known way, and compare the error, the file's bytes and the folder's file names with what they
 * were. A writing open refreshes the last good copy from the store as it stood at that moment, so
 * two sessions are needed before the copy holds what the first one saved. Read-only opens must
 * leave no trace at all.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "hearth/preferences.h"
#include "support/damaged_store.h"
#include "support/temp_dir.h"

namespace hearth {
namespace {

namespace fs = std::filesystem;
using emberwild_test::ReadBytes;

struct TempDir : emberwild_test::TempDir {
  TempDir() : emberwild_test::TempDir("emberwild-integrity") {}
};

// Comparing these sets before and after a call shows whether it left a new file behind or removed
// one; directory order does not matter.
std::set<std::string> Files(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
  return names;
}

// What SQLite's cheap check says of the file, through a plain read-only connection.
std::string QuickCheck(const fs::path& path) {
  // With immutable=1 SQLite takes no locks and ignores any log beside the file, so checking
  // changes nothing. The path goes into the URI unescaped, so it must not contain ?, # or %.
  sqlite3* db = nullptr;
  std::string answer = "cannot open";
  if (sqlite3_open_v2(("file:" + path.string() + "?immutable=1").c_str(), &db,
                      SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
      // The text belongs to the statement and is gone after sqlite3_finalize, so it is copied into
      // the string first. A sound file answers with a single row, "ok".
      answer = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    }
    // The statement must be finalized before the close below, which would otherwise fail and leave
    // the connection open. Finalizing null, when the prepare failed, does nothing.
    sqlite3_finalize(statement);
  }
  sqlite3_close(db);
  return answer;
}

// Opens read-only so that looking at a store does not refresh its last good copy. A failed open is
// recorded as a test failure as well as giving an empty list, so a caller that expects no entries
// cannot pass by accident.
std::vector<std::pair<std::string, PreferenceValue>> EntriesOf(const fs::path& path) {
  std::string error;
  auto store = SqlitePreferences::Open(path, PreferencesOpenOptions{.readOnly = true}, &error);
  EXPECT_NE(store, nullptr) << error;
  return store != nullptr ? store->Entries() : std::vector<std::pair<std::string, PreferenceValue>>{};
}

// ---- Damage the quick check does not see ------------------------------------

struct Damage {
  const char* name;
  std::function<void(const fs::path&)> apply;
  const char* said;  // part of the error
};

// The order matters: the quick check test below takes the first two entries by index.
const Damage Damages[] = {
    {"a key renamed in place", [](const fs::path& p) { emberwild_test::RenameKeyInPlace(p, "key20", "key99"); },
     "not in PRIMARY KEY order"},
    {"a file one byte short of a page", [](const fs::path& p) { emberwild_test::CutShort(p, 1); },
     "not a whole number of 4096-byte pages"},
    {"a file cut by a whole page", [](const fs::path& p) { emberwild_test::CutShort(p, 4096); }, "malformed"},
    {"a page size overwritten", [](const fs::path& p) {
       // Bytes 16 and 17 of an SQLite header hold the page size, high byte first, so these make it
       // 0 * 256 + 3 = 3. A real size is a power of two, at least 512.
       std::string bytes = ReadBytes(p);
       bytes[16] = 0;
       bytes[17] = 3;
       emberwild_test::WriteBytes(p, bytes);
     },
     "impossible page size 3"},
    {"a file cut inside its header", [](const fs::path& p) {
       // An SQLite header is 100 bytes long, so 60 bytes end in the middle of it.
       emberwild_test::WriteBytes(p, ReadBytes(p).substr(0, 60));
     },
     "too short for a database"},
};

TEST(PreferencesIntegrity, DamagedStoresAreRefusedAsDamagedAndLeftAsTheyAre) {
  for (const Damage& damage : Damages) {
    TempDir dir;
    const fs::path path = dir.Path() / PreferencesFileName;
    // The first session starts from nothing, so its open can only copy an empty store. The second
    // open is the one that copies the keys.
    emberwild_test::WriteNumberedStore(path);
    emberwild_test::WriteNumberedStore(path);  // the last good copy now holds the keys
    damage.apply(path);
    const std::string before = ReadBytes(path);
    // All three snapshots are taken after the damage, so the comparisons at the end measure only
    // what the two opens did.
    const std::string lastGood = ReadBytes(LastGoodCopyPath(path));
    const std::set<std::string> files = Files(dir.Path());

    for (const bool readOnly : {true, false}) {
      std::string error;
      // Starting from None proves that the failed open set the reason itself.
      OpenFailure failure = OpenFailure::None;
      EXPECT_EQ(SqlitePreferences::Open(path, PreferencesOpenOptions{.readOnly = readOnly}, &error, &failure), nullptr)
          << damage.name;
      EXPECT_EQ(failure, OpenFailure::Damaged) << damage.name << ": " << error;
      EXPECT_NE(error.find(path.string()), std::string::npos) << damage.name << ": " << error;
      EXPECT_NE(error.find(damage.said), std::string::npos) << damage.name << ": " << error;
    }
    EXPECT_EQ(ReadBytes(path), before) << damage.name;
    EXPECT_EQ(ReadBytes(LastGoodCopyPath(path)), lastGood) << damage.name;
    EXPECT_EQ(Files(dir.Path()), files) << damage.name;
  }
}

TEST(PreferencesIntegrity, TheRenamedKeyAndTheShortPagePassTheQuickCheck) {
  // Why opening runs the full check and measures the file: the cheap check finds neither.
  for (const Damage& damage : {Damages[0], Damages[1]}) {
    TempDir dir;
    const fs::path path = dir.Path() / PreferencesFileName;
    emberwild_test::WriteNumberedStore(path);
    damage.apply(path);
    // One session is enough here, since the last good copy plays no part in this test.
    EXPECT_EQ(QuickCheck(path), "ok") << damage.name;
  }
}

TEST(PreferencesIntegrity, RefusalsThatAreNotDamageSaySo) {
  TempDir dir;
  const fs::path newer = dir.Path() / "newer.sqlite3";
  // The store returned by Open is a temporary, destroyed at the end of this statement, so it is
  // closed before sqlite3_open gets the file.
  SqlitePreferences::Open(newer, nullptr)->SetInt("a", 1);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(newer.c_str(), &db), SQLITE_OK);
  // SQLite keeps user_version for the application's own use and gives it no meaning, so the file
  // stays a sound database and the refusal comes from the preferences code.
  ASSERT_EQ(sqlite3_exec(db, "PRAGMA user_version = 99", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
  // A store with a version number of 99, a path whose folder does not exist, and a path that is
  // itself a folder. None of them is a damaged store, so a caller must not be told that it is one.
  const fs::path cases[] = {newer, dir.Path() / "no-such-folder" / PreferencesFileName, dir.Path()};
  for (const fs::path& path : cases) {
    OpenFailure failure = OpenFailure::None;
    EXPECT_EQ(SqlitePreferences::Open(path, PreferencesOpenOptions{}, nullptr, &failure), nullptr) << path;
    EXPECT_EQ(failure, OpenFailure::Refused) << path;
  }
}

// ---- The last good copy -------------------------------------------------------

TEST(PreferencesLastGood, EachCleanOpenCopiesTheStoreAsItWasOpened) {
  TempDir dir;
  const fs::path path = dir.Path() / PreferencesFileName;
  // The copy is made while opening, before this SetInt, which is why it exists afterwards but
  // holds no entries.
  SqlitePreferences::Open(path, nullptr)->SetInt("coins", 1);
  EXPECT_TRUE(EntriesOf(LastGoodCopyPath(path)).empty());

  auto store = SqlitePreferences::Open(path, nullptr);
  ASSERT_NE(store, nullptr);
  using Entries = std::vector<std::pair<std::string, PreferenceValue>>;
  EXPECT_EQ(EntriesOf(LastGoodCopyPath(path)), (Entries{{"coins", 1}}));
  // Saves of the session reach the copy only at the next clean open.
  store->SetInt("coins", 2);
  EXPECT_EQ(EntriesOf(LastGoodCopyPath(path)), (Entries{{"coins", 1}}));
  // Closing first makes the next open a new session, and that open is what carries the 2 into the
  // copy.
  store.reset();
  ASSERT_NE(SqlitePreferences::Open(path, nullptr), nullptr);
  EXPECT_EQ(EntriesOf(LastGoodCopyPath(path)), (Entries{{"coins", 2}}));
  // The exact set also shows that no log, index or temporary file remains once the stores are
  // closed.
  EXPECT_EQ(Files(dir.Path()), (std::set<std::string>{"prefs.sqlite3", "prefs.sqlite3.last-good"}));
}

TEST(PreferencesLastGood, AnOpenAskedNotToRefreshLeavesTheCopyAsItWas) {
  TempDir dir;
  const fs::path path = dir.Path() / PreferencesFileName;
  SqlitePreferences::Open(path, nullptr)->SetInt("coins", 1);
  // This ordinary open brings coins = 1 into the copy. The later opens decline the refresh; if the
  // last one did not, the copy would read 2.
  ASSERT_NE(SqlitePreferences::Open(path, nullptr), nullptr);
  auto store = SqlitePreferences::Open(path, PreferencesOpenOptions{.refreshLastGoodCopy = false}, nullptr);
  ASSERT_NE(store, nullptr);
  store->SetInt("coins", 2);
  store.reset();
  ASSERT_NE(SqlitePreferences::Open(path, PreferencesOpenOptions{.refreshLastGoodCopy = false}, nullptr), nullptr);
  using Entries = std::vector<std::pair<std::string, PreferenceValue>>;
  EXPECT_EQ(EntriesOf(LastGoodCopyPath(path)), (Entries{{"coins", 1}}));
}

TEST(PreferencesLastGood, ACopyCutOffEarlierIsReplacedWhole) {
  TempDir dir;
  const fs::path path = dir.Path() / PreferencesFileName;
  emberwild_test::WriteNumberedStore(path);
  // A kill in the middle of a copy leaves only the temporary file, half written.
  emberwild_test::WriteBytes(LastGoodCopyPath(path).string() + ".tmp", std::string(100, 'x'));
  // Opening again must get past the leftover temporary file and end with a full copy of the 40
  // keys from the first session.
  emberwild_test::WriteNumberedStore(path);
  EXPECT_EQ(EntriesOf(LastGoodCopyPath(path)).size(), 40u);
  EXPECT_FALSE(fs::exists(LastGoodCopyPath(path).string() + ".tmp"));
}

// ---- Reading only -------------------------------------------------------------

TEST(PreferencesReadOnly, ReadsWithoutCreatingOrChangingAnyFile) {
  TempDir dir;
  const fs::path path = dir.Path() / PreferencesFileName;
  emberwild_test::WriteNumberedStore(path);
  // With the copy gone, a read-only open that wrongly refreshed it would show up as an extra file
  // name.
  fs::remove(LastGoodCopyPath(path));
  const std::string before = ReadBytes(path);

  std::string error;
  auto store = SqlitePreferences::Open(path, PreferencesOpenOptions{.readOnly = true}, &error);
  ASSERT_NE(store, nullptr) << error;
  EXPECT_EQ(store->GetInt("key07"), 7);
  EXPECT_EQ(store->Entries().size(), 40u);
  EXPECT_FALSE(store->SetInt("key07", 8));
  EXPECT_NE(store->LastError(), "");
  // Closing before the comparison brings any write made on closing into the check too.
  store.reset();
  EXPECT_EQ(ReadBytes(path), before);
  EXPECT_EQ(Files(dir.Path()), std::set<std::string>{"prefs.sqlite3"});

  // Nothing is made for a store that is not there yet.
  EXPECT_EQ(SqlitePreferences::Open(dir.Path() / "other.sqlite3", PreferencesOpenOptions{.readOnly = true}, &error),
            nullptr);
  EXPECT_EQ(Files(dir.Path()), std::set<std::string>{"prefs.sqlite3"});
}

TEST(PreferencesReadOnly, SeesWhatAWriterThatKeepsTheStoreOpenHasCommitted) {
  TempDir dir;
  const fs::path path = dir.Path() / PreferencesFileName;
  auto writer = SqlitePreferences::Open(path, nullptr);
  ASSERT_NE(writer, nullptr);
  // The writer stays open, so this save may still sit in the log beside the store; a reader that
  // looked at the main file alone could miss it.
  ASSERT_TRUE(writer->SetInt("coins", 5));
  std::string error;
  auto reader = SqlitePreferences::Open(path, PreferencesOpenOptions{.readOnly = true}, &error);
  ASSERT_NE(reader, nullptr) << error;
  EXPECT_EQ(reader->GetInt("coins"), 5);
  ASSERT_TRUE(writer->SetInt("coins", 6));
  // The same reader sees the newer value without being opened again, so it does not hold on to an
  // old view of the store.
  EXPECT_EQ(reader->GetInt("coins"), 6);
}

TEST(PreferencesReadOnly, AListingCutShortSaysSoInsteadOfPassingForTheWholeStore) {
  TempDir dir;
  const fs::path path = dir.Path() / PreferencesFileName;
  const fs::path log = path.string() + "-wal";
  auto writer = SqlitePreferences::Open(path, nullptr);
  ASSERT_NE(writer, nullptr);
  PreferencesBatch batch = writer->BeginBatch();
  // Numbering from 10 gives names of equal length, note10 to note49. At 3000 bytes each the values
  // come to 120000 bytes, so a listing has to read many pages and can fail part of the way
  // through.
  for (int i = 0; i < 40; ++i) batch.SetString("note" + std::to_string(10 + i), std::string(3000, 'a'));
  ASSERT_TRUE(batch.Commit());
  // Measured before the later save, so the junk covers the notes in the log and leaves whatever is
  // appended after them alone.
  const auto written = static_cast<std::size_t>(fs::file_size(log));
  std::string error;
  auto reader = SqlitePreferences::Open(path, PreferencesOpenOptions{.readOnly = true}, &error);
  ASSERT_NE(reader, nullptr) << error;
  std::vector<std::pair<std::string, PreferenceValue>> entries;
  ASSERT_TRUE(reader->ReadEntries(entries, &error)) << error;
  EXPECT_EQ(entries.size(), 40u);

  // The disk goes bad under the open store where the notes are logged; one more save
  // makes the reader fetch the pages again.
  ASSERT_TRUE(writer->SetInt("coins", 1));
  {
    // Opening for both in and out keeps the existing contents; out alone would empty the file.
    std::fstream file(log, std::ios::binary | std::ios::in | std::ios::out);
    // The log's own header takes the first 32 bytes and is left whole, so only the logged pages
    // behind it are spoiled.
    file.seekp(32);
    const std::string junk(written - 32, '\xff');
    file.write(junk.data(), static_cast<std::streamsize>(junk.size()));
  }
  error.clear();
  EXPECT_FALSE(reader->ReadEntries(entries, &error));
  EXPECT_NE(error.find("cannot list the preferences"), std::string::npos) << error;
  // The vector still held 40 entries from the first listing, so fewer than 40 shows that the
  // failed call did not leave the old list standing as if it were current.
  EXPECT_LT(entries.size(), 40u);
}

TEST(PreferencesReadOnly, FindsTheStoreInAFolderWithOddCharacters) {
  TempDir dir;
  // In a file URI, ? starts the parameters, # starts a fragment and %20 decodes to a space, so a
  // path put into one without escaping would name another file.
  const fs::path folder = dir.Path() / "saves ?#%20 100%";
  fs::create_directories(folder);
  emberwild_test::WriteNumberedStore(folder / PreferencesFileName);
  EXPECT_EQ(EntriesOf(folder / PreferencesFileName).size(), 40u);
}

// ---- Restoring ------------------------------------------------------------------

TEST(PreferencesRestore, MovesTheDamagedStoreAsideAndPutsTheLastGoodCopyInPlace) {
  TempDir dir;
  const fs::path path = dir.Path() / PreferencesFileName;
  emberwild_test::WriteNumberedStore(path);
  emberwild_test::WriteNumberedStore(path);
  emberwild_test::RenameKeyInPlace(path, "key20", "key99");
  // A game killed with the store open leaves its log and the log's index behind.
  emberwild_test::WriteBytes(path.string() + "-wal", "the damaged store's log");
  // Placeholder contents are enough, as these two files are only moved aside and never opened as a
  // database here.
  emberwild_test::WriteBytes(path.string() + "-shm", std::string(32768, '\0'));
  const std::string damaged = ReadBytes(path);

  // The caller supplies the time stamp, which makes the name of the file set aside predictable.
  const RestoreReport report = RestoreLastGoodCopy(path, "20261225-221900");
  ASSERT_TRUE(report.restored) << report.error;
  const fs::path aside = dir.Path() / "prefs.sqlite3.damaged-20261225-221900";
  EXPECT_EQ(ReadBytes(aside), damaged);
  EXPECT_EQ(ReadBytes(aside.string() + "-wal"), "the damaged store's log");
  // The order is part of the result. The log and its index leave before the store, and the copy
  // comes last, so the restored store never stands beside a log that belongs to the damaged one.
  EXPECT_EQ(report.steps, (std::vector<std::string>{
                              "moved prefs.sqlite3-wal to prefs.sqlite3.damaged-20261225-221900-wal",
                              "moved prefs.sqlite3-shm to prefs.sqlite3.damaged-20261225-221900-shm",
                              "moved prefs.sqlite3 to prefs.sqlite3.damaged-20261225-221900",
                              "copied prefs.sqlite3.last-good to prefs.sqlite3",
                          }));
  std::string error;
  auto store = SqlitePreferences::Open(path, &error);
  ASSERT_NE(store, nullptr) << error;
  // In the damaged store this key had become key99. Finding it under its own name shows that the
  // entries come from the copy.
  EXPECT_EQ(store->GetInt("key20"), 20);
  EXPECT_FALSE(store->HasKey("key99"));
  EXPECT_EQ(store->Keys().size(), 40u);
}

TEST(PreferencesRestore, RefusesWhenThereIsNothingToRestoreFromOrNoNeed) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
    const char* said;
  };
  const Case cases[] = {
      {"a healthy store", [](const fs::path& p) { emberwild_test::WriteNumberedStore(p); }, "is not damaged"},
      {"no last good copy",
       [](const fs::path& p) {
         emberwild_test::WriteNumberedStore(p);
         // Even a single session leaves a last good copy, though an empty one, so it has to be
         // removed to set up this case.
         fs::remove(LastGoodCopyPath(p));
         emberwild_test::CutShort(p, 1);
       },
       "no last good copy"},
      {"a damaged last good copy",
       [](const fs::path& p) {
         emberwild_test::WriteNumberedStore(p);
         emberwild_test::WriteNumberedStore(p);
         emberwild_test::CutShort(p, 1);
         // With both files one byte short, a restore would only swap one damaged store for
         // another, so it must refuse before moving anything.
         emberwild_test::CutShort(LastGoodCopyPath(p), 1);
       },
       "not whole either"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const fs::path path = dir.Path() / PreferencesFileName;
    c.make(path);
    const std::set<std::string> files = Files(dir.Path());
    const std::string before = ReadBytes(path);
    const RestoreReport report = RestoreLastGoodCopy(path, "20261225-221900");
    EXPECT_FALSE(report.restored) << c.name;
    EXPECT_NE(report.error.find(c.said), std::string::npos) << c.name << ": " << report.error;
    // An unchanged file list shows that nothing had been set aside by the time the restore gave
    // up.
    EXPECT_EQ(Files(dir.Path()), files) << c.name;
    EXPECT_EQ(ReadBytes(path), before) << c.name;
  }
}

TEST(PreferencesRestore, ASecondRestoreOfTheSameSecondKeepsTheFirstDamagedFile) {
  TempDir dir;
  const fs::path path = dir.Path() / PreferencesFileName;
  emberwild_test::WriteNumberedStore(path);
  emberwild_test::WriteNumberedStore(path);
  for (int i = 0; i < 2; ++i) {
    // On the second round this cuts the store that was just restored. The last good copy is still
    // there to use, because a restore copies it and does not move it.
    emberwild_test::CutShort(path, 1);
    ASSERT_TRUE(RestoreLastGoodCopy(path, "20261225-221900").restored);
  }
  EXPECT_TRUE(fs::exists(dir.Path() / "prefs.sqlite3.damaged-20261225-221900"));
  // The name for this stamp is already taken, so the second damaged file gets -2 added instead of
  // overwriting the first.
  EXPECT_TRUE(fs::exists(dir.Path() / "prefs.sqlite3.damaged-20261225-221900-2"));
}


// ---- Files the fuzzer found -------------------------------------------------

struct FoundFile {
  // Also the name of the file in the regressions folder, so the two must match exactly.
  const char* name;
  OpenFailure failure;
  const char* said;
};

class StoreFoundByFuzzer : public ::testing::TestWithParam<FoundFile> {};

// Opening for play and for reading alike must refuse these, and leave every byte as it was.
TEST_P(StoreFoundByFuzzer, IsRefusedAndLeftUntouched) {
  const FoundFile& found = GetParam();
  TempDir dir;
  const fs::path path = dir.Path() / PreferencesFileName;
  // Works on a copy in the temporary folder, so a store that does get changed is not the one kept
  // in the source tree.
  fs::copy_file(fs::path(EMBERWILD_SOURCE_DIR) / "fuzz/regressions/damaged_store" / found.name, path);
  const auto before = ReadBytes(path);
  for (bool readOnly : {false, true}) {
    std::string error;
    OpenFailure failure = OpenFailure::None;
    auto store = SqlitePreferences::Open(path, PreferencesOpenOptions{.readOnly = readOnly}, &error, &failure);
    EXPECT_EQ(store, nullptr) << (readOnly ? "read-only" : "for play");
    EXPECT_EQ(failure, found.failure) << error;
    EXPECT_NE(error.find(found.said), std::string::npos) << error;
  }
  // Compared once after both opens, so a change made by either of them is caught.
  EXPECT_EQ(ReadBytes(path), before);
}

// The two files differ in kind. The first has the right shape but lists keys that a lookup by name
// does not find, which counts as damage; the second has a table of another shape and is merely
// refused.
INSTANTIATE_TEST_SUITE_P(
    Files, StoreFoundByFuzzer,
    ::testing::Values(FoundFile{"listed_keys_not_found_though_the_full_check_passes", OpenFailure::Damaged,
                                "cannot be found by their names"},
                      FoundFile{"another_table_shape", OpenFailure::Refused, "text_value"}));

}  // namespace
}  // namespace hearth
