/*
 * Checks that the in-memory and the SQLite preference stores keep one contract, then that the
 * SQLite file withstands reopening, outside edits, crashes and failed writes. The contract tests
 * run once for each entry in Stores, through the Preferences interface and with a fresh temporary
 * directory. The file tests go around the store with raw SQL or raw bytes, then look at what Open
 * and the getters make of the result. The crash tests fork a child that saves numbered generations
 * of the same keys, while the parent reopens the file afterwards and demands one unmixed
 * generation. The last tests steer DefaultDataDir through environment variables.
 */
#include "hearth/preferences.h"

#include <gtest/gtest.h>

#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace hearth {
namespace {

namespace fs = std::filesystem;

// ---- Helpers ----------------------------------------------------------------

struct TempDir : emberwild_test::TempDir {
  TempDir() : emberwild_test::TempDir("emberwild-prefs") {}
};

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string, not a failure, so a caller that needs content must check the size itself.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the whole file. The temporary stream closes at the end of the statement, so the bytes
// are written out before the caller's next line.
void WriteFile(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// Runs SQL on the file through a plain connection, as another program would.
void RawExec(const fs::path& path, const std::string& sql) {
  sqlite3* db = nullptr;
  // A fatal assertion returns from this helper only; the calling test carries on after it.
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* message = nullptr;
  // Runs the statements in order and stops at the first that fails, so one string may hold several
  // inserts.
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
  EXPECT_EQ(rc, SQLITE_OK) << (message != nullptr ? message : "") << " in " << sql;
  // SQLite allocated the message, so SQLite must free it; null is accepted when there was no
  // error.
  sqlite3_free(message);
  // Closing the last connection folds the write-ahead log into the main file, so a caller that
  // reads the file's bytes next sees these changes there.
  sqlite3_close(db);
}

// Records a failure but still returns the null pointer, so a caller that must go on after a failed
// open has to test for it, as SavedGeneration does. A successful open must also leave the error
// text empty.
std::unique_ptr<SqlitePreferences> OpenOrFail(const fs::path& path) {
  std::string error;
  auto store = SqlitePreferences::Open(path, &error);
  EXPECT_NE(store, nullptr) << error;
  EXPECT_EQ(error, "");
  return store;
}

// Compares bit patterns because == calls 0.0 and -0.0 equal, which would hide a lost sign.
bool SameFloat(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }

// ---- Both stores --------------------------------------------------------------

struct StoreMaker {
  // Becomes the last part of the test's name, so it must be unique and made of letters, digits or
  // underscores.
  const char* name;
  std::function<std::unique_ptr<Preferences>(const fs::path& dir)> make;
};

// Adding an entry here puts another store through every PreferencesStore test. The memory store
// ignores the directory it is given.
const StoreMaker Stores[] = {
    {"Memory", [](const fs::path&) { return std::make_unique<MemoryPreferences>(); }},
    {"Sqlite", [](const fs::path& dir) -> std::unique_ptr<Preferences> { return OpenOrFail(dir / "prefs.sqlite3"); }},
};

class PreferencesStore : public ::testing::TestWithParam<StoreMaker> {
 protected:
  void SetUp() override {
    m_Store = GetParam().make(m_Dir.Path());
    // A fatal failure in SetUp skips the test body, so the tests may use m_Store without a null
    // check.
    ASSERT_NE(m_Store, nullptr);
  }

  // Declared before m_Store so that it is destroyed after it: the store closes its file before the
  // directory goes.
  TempDir m_Dir;
  std::unique_ptr<Preferences> m_Store;
};

// The empty first argument leaves out the instance prefix, and the lambda replaces the numeric
// suffix with Memory or Sqlite.
INSTANTIATE_TEST_SUITE_P(, PreferencesStore, ::testing::ValuesIn(Stores),
                         [](const auto& storeInfo) { return std::string(storeInfo.param.name); });

TEST_P(PreferencesStore, AbsentKeysReadAsZeroEmptyOrTheGivenDefault) {
  Preferences& store = *m_Store;
  EXPECT_EQ(store.GetInt("missing"), 0);
  EXPECT_EQ(store.GetInt("missing", 7), 7);
  // The bit comparison also rules out negative zero, which EXPECT_EQ would accept.
  EXPECT_TRUE(SameFloat(store.GetFloat("missing"), 0.0f));
  EXPECT_EQ(store.GetFloat("missing", 2.5f), 2.5f);
  EXPECT_EQ(store.GetString("missing"), "");
  EXPECT_EQ(store.GetString("missing", "fallback"), "fallback");
  EXPECT_FALSE(store.HasKey("missing"));
  EXPECT_FALSE(store.Find("missing").has_value());
  EXPECT_TRUE(store.Keys().empty());
}

TEST_P(PreferencesStore, IntegersReadBackExactly) {
  const int cases[] = {0, 1, -1, 42, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()};
  for (const int value : cases) {
    ASSERT_TRUE(m_Store->SetInt("i", value)) << m_Store->LastError();
    // The default 99 is not among the cases, so a value that was lost cannot pass as read. With a
    // default of 0 the first case would prove nothing.
    EXPECT_EQ(m_Store->GetInt("i", 99), value);
  }
}

TEST_P(PreferencesStore, FloatsReadBackBitForBit) {
  const float cases[] = {
      0.1f,
      -0.0f,
      1.0f / 3.0f,
      16777217.0f,  // rounds to 2^24 as a float; must not come back as the double
      3.4e38f,
      std::numeric_limits<float>::max(),
      std::numeric_limits<float>::lowest(),
      std::numeric_limits<float>::min(),
      std::numeric_limits<float>::denorm_min(),
      std::numeric_limits<float>::infinity(),
      -std::numeric_limits<float>::infinity(),
  };
  for (const float value : cases) {
    ASSERT_TRUE(m_Store->SetFloat("f", value)) << m_Store->LastError();
    const float read = m_Store->GetFloat("f", 99.0f);
    EXPECT_TRUE(SameFloat(read, value)) << value << " came back as " << read;
  }
  // NaN is kept out of the loop because only its being NaN is required, not its exact bits. The
  // default 1.0 would show if the stored value were taken for an absent one.
  ASSERT_TRUE(m_Store->SetFloat("f", std::numeric_limits<float>::quiet_NaN()));
  EXPECT_TRUE(std::isnan(m_Store->GetFloat("f", 1.0f)));
}

TEST_P(PreferencesStore, TextReadsBackByteForByte) {
  // The explicit length 8 keeps the NUL and the three letters after it; built from the bare
  // literal, the string would end after "with".
  const std::string cases[] = {
      "",
      "Campfire",
      "营火 – Lagerfeuer",
      std::string("with\0nul", 8),
      "'); DROP TABLE preferences; --",
      std::string(100000, 'x'),
  };
  for (const std::string& value : cases) {
    ASSERT_TRUE(m_Store->SetString("s", value)) << m_Store->LastError();
    // For the empty case this separates stored empty text, which must read as "", from an absent
    // key, which would read as "default".
    EXPECT_EQ(m_Store->GetString("s", "default"), value);
  }
}

TEST_P(PreferencesStore, KeysAreAnyTextIncludingEmptyAndQuotes) {
  const std::string keys[] = {"", "a'b", "Slot[0].Item \"Axe\"", "营火", std::string("k\0k", 3)};
  for (std::size_t i = 0; i < std::size(keys); ++i) {
    // Values start at 1 because GetInt gives 0 for an absent key, so a missing first key would
    // otherwise look right.
    ASSERT_TRUE(m_Store->SetInt(keys[i], static_cast<int>(i) + 1)) << m_Store->LastError();
  }
  // Reading waits until all keys are written. If two keys fell together, for instance by being cut
  // at a NUL, the earlier one would now show the later one's number.
  for (std::size_t i = 0; i < std::size(keys); ++i) {
    EXPECT_EQ(m_Store->GetInt(keys[i]), static_cast<int>(i) + 1) << i;
  }
  EXPECT_EQ(m_Store->Keys().size(), std::size(keys));
}

TEST_P(PreferencesStore, AKeyHoldsOneKindAndOtherGettersReadTheDefault) {
  // An empty optional means that the getter must return the default passed to it. The three stored
  // values are all a form of five, so a getter that converted between kinds would return 5 and be
  // caught.
  struct Case {
    const char* name;
    std::function<void(Preferences&)> set;
    std::optional<int> asInt;
    std::optional<float> asFloat;
    std::optional<std::string> asString;
  };
  const Case cases[] = {
      {"int", [](Preferences& p) { p.SetInt("k", 5); }, 5, std::nullopt, std::nullopt},
      {"float", [](Preferences& p) { p.SetFloat("k", 5.0f); }, std::nullopt, 5.0f, std::nullopt},
      {"string", [](Preferences& p) { p.SetString("k", "5"); }, std::nullopt, std::nullopt, "5"},
  };
  // Each case overwrites the previous kind, so this also shows that setting replaces the kind.
  for (const Case& c : cases) {
    c.set(*m_Store);
    EXPECT_EQ(m_Store->GetInt("k", -1), c.asInt.value_or(-1)) << c.name;
    EXPECT_EQ(m_Store->GetFloat("k", -1.0f), c.asFloat.value_or(-1.0f)) << c.name;
    EXPECT_EQ(m_Store->GetString("k", "none"), c.asString.value_or("none")) << c.name;
    EXPECT_TRUE(m_Store->HasKey("k")) << c.name;
    // Still one entry after each overwrite: the kind belongs to the value and does not make a
    // second key.
    EXPECT_EQ(m_Store->Keys(), std::vector<std::string>{"k"}) << c.name;
  }
}

TEST_P(PreferencesStore, DeleteKeyRemovesOnlyThatKey) {
  m_Store->SetInt("keep", 1);
  m_Store->SetString("drop", "x");
  EXPECT_TRUE(m_Store->DeleteKey("drop"));
  // Deleting a key that does not exist counts as success.
  EXPECT_TRUE(m_Store->DeleteKey("never-set"));
  EXPECT_FALSE(m_Store->HasKey("drop"));
  EXPECT_EQ(m_Store->GetString("drop", "gone"), "gone");
  EXPECT_EQ(m_Store->GetInt("keep"), 1);
}

TEST_P(PreferencesStore, DeleteAllEmptiesTheStoreAndItStaysUsable) {
  m_Store->SetInt("a", 1);
  m_Store->SetFloat("b", 2.0f);
  m_Store->SetString("c", "3");
  EXPECT_TRUE(m_Store->DeleteAll());
  EXPECT_TRUE(m_Store->Keys().empty());
  EXPECT_FALSE(m_Store->HasKey("a"));
  // Reuses a deleted key with a new value, so neither a leftover 1 nor a refused write can pass.
  m_Store->SetInt("a", 4);
  EXPECT_EQ(m_Store->GetInt("a"), 4);
}

TEST_P(PreferencesStore, KeysListsEveryKeyInByteOrder) {
  for (const char* key : {"b", "a", "B", "ab"}) {
    m_Store->SetInt(key, 1);
  }
  // Capitals sort before small letters by byte value (B is 0x42, a is 0x61), and a prefix sorts
  // before the longer key. A locale-aware or case-blind order would place B beside b.
  EXPECT_EQ(m_Store->Keys(), (std::vector<std::string>{"B", "a", "ab", "b"}));
}

TEST_P(PreferencesStore, BatchIsInvisibleUntilCommitThenAppliesInOrder) {
  m_Store->SetInt("old", 1);
  m_Store->SetInt("gone", 1);
  // The batch covers a repeated key, a change of kind, a deletion and an overwrite, so a commit
  // that reordered or merged its writes wrongly would show in one of the checks below.
  PreferencesBatch batch = m_Store->BeginBatch();
  batch.SetInt("coins", 10);
  batch.SetInt("coins", 20);
  batch.SetString("slot", "Axe");
  batch.SetFloat("slot", 0.5f);
  batch.DeleteKey("gone");
  batch.SetInt("old", 2);

  // Counts calls, not keys: six writes over the four keys coins, slot, gone and old.
  EXPECT_EQ(batch.PendingCount(), 6u);
  EXPECT_FALSE(m_Store->HasKey("coins"));
  EXPECT_TRUE(m_Store->HasKey("gone"));
  EXPECT_EQ(m_Store->GetInt("old"), 1);

  ASSERT_TRUE(batch.Commit()) << m_Store->LastError();
  EXPECT_EQ(batch.PendingCount(), 0u);
  EXPECT_EQ(m_Store->GetInt("coins"), 20);
  EXPECT_EQ(m_Store->GetFloat("slot"), 0.5f);
  // The float written later to the same key replaced the text, so the string getter falls back to
  // its default.
  EXPECT_EQ(m_Store->GetString("slot", "none"), "none");
  EXPECT_FALSE(m_Store->HasKey("gone"));
  EXPECT_EQ(m_Store->GetInt("old"), 2);
}

TEST_P(PreferencesStore, DeleteAllInABatchDropsWhatCameBeforeItOnly) {
  m_Store->SetInt("stored", 1);
  PreferencesBatch batch = m_Store->BeginBatch();
  batch.SetInt("before", 1);
  batch.DeleteAll();
  batch.SetInt("after", 1);
  ASSERT_TRUE(batch.Commit()) << m_Store->LastError();
  // The deletion takes both the value already in the store and the one queued ahead of it in the
  // batch; only the write queued after it remains.
  EXPECT_EQ(m_Store->Keys(), std::vector<std::string>{"after"});
}

TEST_P(PreferencesStore, BatchDestroyedWithoutCommitChangesNothing) {
  m_Store->SetInt("coins", 5);
  {
    // The inner scope destroys the batch before the checks, with a write, a new key and a
    // DeleteAll still pending.
    PreferencesBatch batch = m_Store->BeginBatch();
    batch.SetInt("coins", 500);
    batch.SetString("new", "x");
    batch.DeleteAll();
  }
  EXPECT_EQ(m_Store->GetInt("coins"), 5);
  EXPECT_EQ(m_Store->Keys(), std::vector<std::string>{"coins"});
}

TEST_P(PreferencesStore, BatchKeepsCollectingAfterCommitAndMovesWithItsWrites) {
  PreferencesBatch batch = m_Store->BeginBatch();
  batch.SetInt("first", 1);
  ASSERT_TRUE(batch.Commit());
  batch.SetInt("second", 2);
  // The pending write of "second" and the link to the store both go to the new batch, so only that
  // one can still commit.
  PreferencesBatch moved = std::move(batch);
  EXPECT_FALSE(batch.Commit());  // NOLINT(bugprone-use-after-move): a moved-from batch has no store
  ASSERT_TRUE(moved.Commit());
  EXPECT_EQ(m_Store->GetInt("first"), 1);
  EXPECT_EQ(m_Store->GetInt("second"), 2);
}

// ---- SQLite file --------------------------------------------------------------

TEST(PreferencesSqliteFile, ReopeningKeepsEveryCommittedValue) {
  TempDir dir;
  const fs::path path = dir.Path() / "prefs.sqlite3";
  {
    // The scope closes this store before the file is opened again, so the later reads come from
    // disk and not from this connection.
    auto store = OpenOrFail(path);
    store->SetInt("coins", -12);
    store->SetFloat("volume", 0.7f);
    store->SetString("name", "Ember");
    PreferencesBatch batch = store->BeginBatch();
    batch.SetInt("level", 3);
    batch.DeleteKey("coins");
    ASSERT_TRUE(batch.Commit()) << store->LastError();
    // Goes out of scope without a commit, so the level must still be 3 after reopening.
    PreferencesBatch discarded = store->BeginBatch();
    discarded.SetInt("level", 4);
  }
  auto store = OpenOrFail(path);
  EXPECT_EQ(store->Keys(), (std::vector<std::string>{"level", "name", "volume"}));
  EXPECT_EQ(store->GetInt("level"), 3);
  EXPECT_TRUE(SameFloat(store->GetFloat("volume"), 0.7f));
  EXPECT_EQ(store->GetString("name"), "Ember");
}

TEST(PreferencesSqliteFile, UsesAWriteAheadLog) {
  TempDir dir;
  const fs::path path = dir.Path() / "prefs.sqlite3";
  // The temporary store closes at the end of this statement, before the file's bytes are read.
  OpenOrFail(path)->SetInt("a", 1);
  // Journal mode WAL is recorded in the file header (bytes 18 and 19 are 2).
  const std::string header = ReadFile(path).substr(0, 20);
  ASSERT_EQ(header.size(), 20u);
  EXPECT_EQ(header[18], 2);
  EXPECT_EQ(header[19], 2);
}

// Builds a valid store, then overwrites its third 4096-byte block, bytes 8192 to 12287, with 0xff.
// The first block with the SQLite header stays whole, so the file still looks like a database and
// only a look at its content can reveal the damage.
fs::path MakeDamagedStore(const fs::path& dir) {
  const fs::path path = dir / "damaged.sqlite3";
  {
    auto store = OpenOrFail(path);
    PreferencesBatch batch = store->BeginBatch();
    // 300 values of 100 bytes are at least 30000 bytes, well past the 12288 that the overwrite
    // below needs.
    for (int i = 0; i < 300; ++i) {
      batch.SetString("key" + std::to_string(i), std::string(100, 'v'));
    }
    EXPECT_TRUE(batch.Commit());
  }
  // The store is closed by now, so the saved pages are in the main file and not in its log.
  std::string bytes = ReadFile(path);
  EXPECT_GT(bytes.size(), 3u * 4096u);
  std::fill(bytes.begin() + 2 * 4096, bytes.begin() + 3 * 4096, '\xff');
  WriteFile(path, bytes);
  return path;
}

TEST(PreferencesSqliteFile, RefusesFilesThatAreNotAHealthyStoreAndLeavesThemAlone) {
  TempDir dir;
  // Each make function builds its file when the loop reaches it and returns the path to open.
  struct Case {
    const char* name;
    std::function<fs::path()> make;
  };
  const Case cases[] = {
      {"text file",
       [&] {
         WriteFile(dir.Path() / "notes.txt", std::string(5000, 'n'));
         return dir.Path() / "notes.txt";
       }},
      {"another program's database",
       [&] {
         RawExec(dir.Path() / "other.db", "CREATE TABLE scores (v INTEGER); INSERT INTO scores VALUES (1);");
         return dir.Path() / "other.db";
       }},
      {"a newer format",
       [&] {
         const fs::path path = dir.Path() / "newer.sqlite3";
         OpenOrFail(path)->SetInt("a", 1);
         // Changes the version number alone, so the refusal can only come from that number: the
         // rest is a store that Open has just accepted.
         RawExec(path, "PRAGMA user_version = 99;");
         return path;
       }},
      {"damaged pages", [&] { return MakeDamagedStore(dir.Path()); }},
  };
  for (const Case& c : cases) {
    const fs::path path = c.make();
    // Taken before Open, so that even a small change such as a rewritten header is noticed.
    const std::string before = ReadFile(path);
    std::string error;
    EXPECT_EQ(SqlitePreferences::Open(path, &error), nullptr) << c.name;
    EXPECT_NE(error.find(path.string()), std::string::npos) << c.name << ": " << error;
    EXPECT_EQ(ReadFile(path), before) << c.name;
    // A log file beside the database would mean that Open had begun to work on a file it then
    // refused.
    EXPECT_FALSE(fs::exists(path.string() + "-wal")) << c.name;
  }
}

TEST(PreferencesSqliteFile, RefusesPathsItCannotOpen) {
  TempDir dir;
  // A directory in place of a file, and a file whose parent does not exist. Open must fail on the
  // second and not create the parent.
  const fs::path cases[] = {dir.Path(), dir.Path() / "no-such-dir" / "prefs.sqlite3"};
  for (const fs::path& path : cases) {
    std::string error;
    EXPECT_EQ(SqlitePreferences::Open(path, &error), nullptr) << path;
    EXPECT_NE(error, "") << path;
  }
}

TEST(PreferencesSqliteFile, RowsLeftInconsistentByAnotherWriterReadAsAbsent) {
  TempDir dir;
  const fs::path path = dir.Path() / "prefs.sqlite3";
  OpenOrFail(path)->SetInt("good", 1);
  // The values go to the key, the kind and one column each for integer, float and text, where
  // kinds 1, 2 and 3 stand for those three. Each row breaks one rule: 1099511627776 is 2^40 and
  // does not fit an int, 1e300 does not fit a float, and the last row has a blob as its key.
  RawExec(path,
          "INSERT INTO preferences VALUES ('unknown kind', 9, 1, NULL, NULL);"
          "INSERT INTO preferences VALUES ('int as text', 1, 'abc', NULL, NULL);"
          "INSERT INTO preferences VALUES ('int too big', 1, 1099511627776, NULL, NULL);"
          "INSERT INTO preferences VALUES ('float as text', 2, NULL, 'x', NULL);"
          "INSERT INTO preferences VALUES ('float too big', 2, NULL, 1e300, NULL);"
          "INSERT INTO preferences VALUES ('text missing', 3, NULL, NULL, NULL);"
          "INSERT INTO preferences VALUES ('text as blob', 3, NULL, NULL, x'00ff');"
          "INSERT INTO preferences VALUES (x'6b6579', 1, 1, NULL, NULL);");
  // Bad rows do not make Open refuse the file, unlike damaged pages; they are left out when read.
  auto store = OpenOrFail(path);
  for (const char* key : {"unknown kind", "int as text", "int too big", "float as text", "float too big",
                          "text missing", "text as blob"}) {
    EXPECT_FALSE(store->HasKey(key)) << key;
    EXPECT_EQ(store->GetInt(key, -1), -1) << key;
    EXPECT_EQ(store->GetFloat(key, -1.0f), -1.0f) << key;
    EXPECT_EQ(store->GetString(key, "d"), "d") << key;
  }
  // Also covers the row with the blob key, which the loop above cannot ask for by name.
  EXPECT_EQ(store->Keys(), std::vector<std::string>{"good"});
  EXPECT_EQ(store->Entries().size(), 1u);
  EXPECT_TRUE(store->DeleteKey("int as text"));
}

// ---- Crashes and failing disks ------------------------------------------------

constexpr int KeysPerSave = 200;

// Writes the same 400 keys for every generation, so a save applied only in part would leave two
// generation numbers side by side.
void WriteGeneration(PreferencesBatch& batch, int generation) {
  for (int i = 0; i < KeysPerSave; ++i) {
    batch.SetInt("gen" + std::to_string(i), generation);
    // Text makes one save span several pages, so a crash can tear it.
    batch.SetString("text" + std::to_string(i), "generation " + std::to_string(generation) + std::string(40, '.'));
  }
}

// Every key of the last save holds one generation; returns it, or -1 on a mix.
int SavedGeneration(const fs::path& path) {
  // After a crash, reading through this connection makes SQLite recover the log: writes up to the
  // last complete commit count, and a torn tail is dropped.
  auto store = OpenOrFail(path);
  if (store == nullptr) {
    return -1;
  }
  // The first key sets the generation that the others must match. If it is missing, this is -1 and
  // the integer checks could agree on that, but an absent text reads as empty and still fails the
  // comparison.
  const int generation = store->GetInt("gen0", -1);
  for (int i = 0; i < KeysPerSave; ++i) {
    const std::string text = "generation " + std::to_string(generation) + std::string(40, '.');
    if (store->GetInt("gen" + std::to_string(i), -1) != generation ||
        store->GetString("text" + std::to_string(i)) != text) {
      ADD_FAILURE() << "key " << i << " is not of generation " << generation;
      return -1;
    }
  }
  return generation;
}

// Child processes leave with _exit so they never run the test runner's exit code.
enum ChildExit { ChildDone = 0, ChildOpenFailed = 10, ChildSaveFailed, ChildUnexpected };

// For child processes only: a failed commit ends the whole process at once.
void SaveGeneration(SqlitePreferences& store, int generation) {
  PreferencesBatch batch = store.BeginBatch();
  WriteGeneration(batch, generation);
  if (!batch.Commit()) {
    _exit(ChildSaveFailed);
  }
}

// Reports through the exit code because a test failure recorded in the child would stay in the
// child's memory and never reach the parent.
std::unique_ptr<SqlitePreferences> OpenInChild(const fs::path& path) {
  std::string error;
  auto store = SqlitePreferences::Open(path, &error);
  if (store == nullptr) {
    _exit(ChildOpenFailed);
  }
  return store;
}

// Caps the size any file of this process may reach to just past the WAL's current
// end, so the next commit's write of its frames stops part-way.
void CapFileSizeInsideNextCommit(const fs::path& path) {
  struct stat info {};
  // The log exists only while a store is open in this process and has saved something, so call
  // this after a first save.
  if (stat((path.string() + "-wal").c_str(), &info) != 0) {
    _exit(ChildUnexpected);
  }
  // A log frame is a 24-byte header and one page, 4120 bytes for a 4096-byte page. The 5096 bytes
  // allowed here take one whole frame and 976 bytes of the next.
  const rlim_t cap = static_cast<rlim_t>(info.st_size) + 4096 + 1000;
  const rlimit limit{cap, cap};
  // SIGXFSZ dumps core by default; a limit of zero keeps core files out of the test run.
  const rlimit noCore{0, 0};
  if (setrlimit(RLIMIT_CORE, &noCore) != 0 || setrlimit(RLIMIT_FSIZE, &limit) != 0) {
    _exit(ChildUnexpected);
  }
}

// Returns the raw wait status, which callers must take apart with the WIF macros: an exit code and
// a signal are not told apart by the number alone.
int WaitForChild(pid_t pid) {
  int status = 0;
  EXPECT_EQ(waitpid(pid, &status, 0), pid);
  return status;
}

TEST(PreferencesCrash, ProcessKilledWhileWritingASaveKeepsThePreviousSave) {
  TempDir dir;
  const fs::path path = dir.Path() / "prefs.sqlite3";
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // Opened after the fork, since an SQLite connection must not be carried across one.
    auto store = OpenInChild(path);
    SaveGeneration(*store, 1);
    CapFileSizeInsideNextCommit(path);
    // The kernel kills the process (SIGXFSZ) half-way through writing this save.
    SaveGeneration(*store, 2);
    // Reached only if the second save got past the size limit, so the parent sees an ordinary exit
    // and fails the test.
    _exit(ChildUnexpected);
  }
  const int status = WaitForChild(pid);
  ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
  ASSERT_EQ(WTERMSIG(status), SIGXFSZ);
  // A log that is not empty shows that the child never closed the store, so the parent's open has
  // real recovery to do.
  EXPECT_GT(fs::file_size(path.string() + "-wal"), 0u);
  EXPECT_EQ(SavedGeneration(path), 1);
}

TEST(PreferencesCrash, ProcessKilledAtAnyMomentOfRepeatedSavesLeavesOneWholeSave) {
  // Where the kill lands varies from run to run; what must hold does not.
  for (const int delayMs : {2, 15, 40}) {
    TempDir dir;
    const fs::path path = dir.Path() / "prefs.sqlite3";
    // The child sends one byte through this pipe after its first save. Without that wait, an early
    // kill could leave no save at all, and the check for generation 1 or later would not hold.
    int ready[2] = {-1, -1};
    ASSERT_EQ(pipe(ready), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(ready[0]);
      auto store = OpenInChild(path);
      SaveGeneration(*store, 1);
      const char byte = 1;
      if (write(ready[1], &byte, 1) != 1) {
        _exit(ChildUnexpected);
      }
      // The bound is there to stop a child that is never killed; one that gets to the end exits
      // normally and fails the parent's signal check.
      for (int generation = 2; generation < 100000; ++generation) {
        SaveGeneration(*store, generation);
      }
      _exit(ChildDone);
    }
    // The parent must give up its own write end; otherwise, if the child died early, the read
    // below would wait for ever instead of returning 0.
    close(ready[1]);
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1) << "child could not make its first save";
    close(ready[0]);
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    kill(pid, SIGKILL);
    const int status = WaitForChild(pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
    // Any whole generation will do, since the kill may land before or after a commit; a mix comes
    // back as -1.
    EXPECT_GE(SavedGeneration(path), 1) << "killed after " << delayMs << " ms";
  }
}

TEST(PreferencesCrash, SaveFailingOnAFullDiskReportsItAndKeepsThePreviousSave) {
  TempDir dir;
  const fs::path path = dir.Path() / "prefs.sqlite3";
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    auto store = OpenInChild(path);
    SaveGeneration(*store, 1);
    // Ignored, the signal becomes a write error (EFBIG), as on a full disk.
    signal(SIGXFSZ, SIG_IGN);
    CapFileSizeInsideNextCommit(path);
    PreferencesBatch batch = store->BeginBatch();
    WriteGeneration(batch, 2);
    // Both are needed: the commit must report failure, and the store must have a message for it.
    if (batch.Commit() || store->LastError().empty()) {
      _exit(ChildUnexpected);
    }
    // The same connection still reads the previous save.
    if (store->GetInt("gen0") != 1 || store->GetInt("gen199") != 1) {
      _exit(ChildUnexpected);
    }
    _exit(ChildDone);
  }
  const int status = WaitForChild(pid);
  ASSERT_TRUE(WIFEXITED(status)) << "child killed by signal " << WTERMSIG(status);
  ASSERT_EQ(WEXITSTATUS(status), ChildDone);
  EXPECT_EQ(SavedGeneration(path), 1);
}

// ---- Data directory -----------------------------------------------------------

using emberwild_test::ScopedEnv;

TEST(PreferencesDataDir, FollowsXdgDataHomeThenHomeAndCreatesTheDirectory) {
  TempDir dir;
  const std::string xdg = (dir.Path() / "xdg").string();
  const std::string home = (dir.Path() / "home").string();
  struct Case {
    // An empty optional leaves the variable unset, which is a different case from setting it to an
    // empty string.
    std::optional<std::string> xdg;
    std::optional<std::string> home;
    fs::path expected;  // empty: no usable directory
  };
  // An empty or relative XDG_DATA_HOME counts as unset and falls through to HOME. A relative HOME
  // is no use either, so "relative-home" gives an empty path.
  const Case cases[] = {
      {xdg, home, fs::path(xdg) / "emberwild"},
      {std::nullopt, home, fs::path(home) / ".local/share/emberwild"},
      {"", home, fs::path(home) / ".local/share/emberwild"},
      {"relative/data", home, fs::path(home) / ".local/share/emberwild"},
      {std::nullopt, std::nullopt, fs::path()},
      {std::nullopt, "relative-home", fs::path()},
  };
  for (const Case& c : cases) {
    ScopedEnv xdgEnv("XDG_DATA_HOME", c.xdg ? c.xdg->c_str() : nullptr);
    ScopedEnv homeEnv("HOME", c.home ? c.home->c_str() : nullptr);
    std::string error;
    const fs::path got = DefaultDataDir(&error);
    EXPECT_EQ(got, c.expected) << c.xdg.value_or("(unset)") << " / " << c.home.value_or("(unset)");
    // The error text is filled exactly when no directory comes back.
    EXPECT_EQ(error.empty(), !c.expected.empty()) << error;
    if (!c.expected.empty()) {
      EXPECT_TRUE(fs::is_directory(c.expected));
    }
  }
}

TEST(PreferencesDataDir, FailsWhenTheDirectoryIsAFile) {
  TempDir dir;
  // Takes the name that DefaultDataDir would use for its directory under XDG_DATA_HOME, so it
  // cannot be created.
  WriteFile(dir.Path() / "emberwild", "not a directory");
  ScopedEnv xdgEnv("XDG_DATA_HOME", dir.Path().c_str());
  std::string error;
  EXPECT_EQ(DefaultDataDir(&error), fs::path());
  EXPECT_NE(error, "");
}

}  // namespace
}  // namespace hearth
