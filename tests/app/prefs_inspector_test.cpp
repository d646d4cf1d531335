/*
 * Tests the prefs command line tool by calling it in process with an argument list and capturing
 * its exit code and both streams. Stores are written through the game's own preferences classes,
 * closed, and then inspected, except in the snapshot test, which keeps saving while it dumps.
 * Besides the printed text, the tests hold the tool to leaving a store's bytes and folder as they
 * were, with restore-backup as the one command that changes them. Exit codes are 0 for success, 1
 * for nothing usable found, 2 for bad arguments and 3 for a damaged store.
 */
#include "app/prefs_inspector.h"

#include <gtest/gtest.h>

#include "support/damaged_store.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "hearth/preferences.h"
#include "storage/pref_arrays.h"

namespace {

namespace fs = std::filesystem;
using Emberwild::PrefArrays;
using emberwild_test::ScopedEnv;

// Hides the shared helper's name so that the tests here need not repeat the prefix.
struct TempDir : emberwild_test::TempDir {
  TempDir() : emberwild_test::TempDir("emberwild-inspect") {}
};

struct Inspection {
  // Starts at a value that no test expects, so an unset exit code cannot pass for success.
  int exit = -1;
  std::string out;
  std::string err;
};

Inspection Inspect(std::vector<std::string> args) {
  std::ostringstream out;
  std::ostringstream err;
  Inspection run;
  run.exit = app::RunPrefsCommand(args, out, err);
  run.out = out.str();
  run.err = err.str();
  return run;
}

// Reads in binary mode, because the comparisons must see each byte unchanged.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A set makes the comparison independent of the order in which the directory is listed. Side files
// left beside the store would show up here.
std::set<std::string> Files(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
  return names;
}

// A saved game as the game writes it: one batch, the store closed afterwards.
class PrefsInspector : public ::testing::Test {
 protected:
  // Writes one value of each kind that the tool prints, in a single batch. The store is a local,
  // so it is closed when SetUp returns and the tests read a finished file.
  void SetUp() override {
    std::string error;
    auto store = hearth::SqlitePreferences::Open(File(), &error);
    ASSERT_NE(store, nullptr) << error;
    hearth::PreferencesBatch save = store->BeginBatch();
    save.SetInt("myJewels", 12);
    save.SetFloat("TouchSensitivity", 0.1f);
    save.SetString("Language", "English");
    PrefArrays::SetStringArray("ForestinventoryItme", std::vector<std::string>{"Stone Hatchet", "Stick|Bundle"}, save);
    PrefArrays::SetIntArray("ForestinventoryItmeCounts", std::vector<int>{3, -1}, save);
    // A single vector is stored as three floats, so it is printed as Float[3]; the array form
    // below keeps the type Vector3.
    PrefArrays::SetVector3("ForestplayerPos", {1, 2.5f, -3}, save);
    PrefArrays::SetVector3Array("Forest0buildPos", std::vector<hearth::Vector3>{{0, 1, 2}, {3, 4, 5}}, save);
    PrefArrays::SetQuaternionArray("Forest0buildRot", std::vector<hearth::Quaternion>{{0, 0, 0, 1}}, save);
    PrefArrays::SetBoolArray("ForestGameTasks", {true, false, true}, save);
    PrefArrays::SetVector2Array("Pad", std::vector<hearth::Vector2>{{0.5f, -0.5f}}, save);
    PrefArrays::SetColorArray("Tint", std::vector<hearth::Color>{{1, 0, 0, 1}}, save);
    // A string that cannot be read as an array must come out as the plain string it is.
    save.SetString("Broken", "AQ=");
    ASSERT_TRUE(save.Commit()) << store->LastError();
  }

  fs::path File() const { return m_Dir.Path() / hearth::PreferencesFileName; }
  std::string Dir() const { return m_Dir.Path().string(); }

  TempDir m_Dir;
};

TEST_F(PrefsInspector, DumpShowsEveryKeyWithItsDecodedValue) {
  const Inspection run = Inspect({"dump", "--data-dir", Dir()});
  EXPECT_EQ(run.exit, 0) << run.err;
  EXPECT_EQ(run.err, "");
  // Keys come in byte order, not in the order written: upper case sorts before lower case, which
  // puts myJewels last. The bar inside "Stick|Bundle" must not split the element.
  EXPECT_EQ(run.out,
            "Broken: string \"AQ=\"\n"
            "Forest0buildPos: Vector3[2] [(0, 1, 2), (3, 4, 5)]\n"
            "Forest0buildRot: Quaternion[1] [(0, 0, 0, 1)]\n"
            "ForestGameTasks: Bool[3] [true, false, true]\n"
            "ForestinventoryItme: String[2] [\"Stone Hatchet\", \"Stick|Bundle\"]\n"
            "ForestinventoryItmeCounts: Int32[2] [3, -1]\n"
            "ForestplayerPos: Float[3] [1, 2.5, -3]\n"
            "Language: string \"English\"\n"
            "Pad: Vector2[1] [(0.5, -0.5)]\n"
            "Tint: Color[1] [(1, 0, 0, 1)]\n"
            "TouchSensitivity: float 0.1\n"
            "myJewels: int 12\n");
}

TEST_F(PrefsInspector, ListShowsTheKindsOnly) {
  // Gives the folder as one word with an equals sign; the dump test gives it as two. Both forms
  // must work.
  const Inspection run = Inspect({"list", "--data-dir=" + Dir()});
  EXPECT_EQ(run.exit, 0) << run.err;
  EXPECT_EQ(run.out,
            "Broken: string\n"
            "Forest0buildPos: Vector3[2]\n"
            "Forest0buildRot: Quaternion[1]\n"
            "ForestGameTasks: Bool[3]\n"
            "ForestinventoryItme: String[2]\n"
            "ForestinventoryItmeCounts: Int32[2]\n"
            "ForestplayerPos: Float[3]\n"
            "Language: string\n"
            "Pad: Vector2[1]\n"
            "Tint: Color[1]\n"
            "TouchSensitivity: float\n"
            "myJewels: int\n");
}

TEST_F(PrefsInspector, GetShowsOneKey) {
  EXPECT_EQ(Inspect({"get", "ForestinventoryItme", "--data-dir", Dir()}).out,
            "ForestinventoryItme: String[2] [\"Stone Hatchet\", \"Stick|Bundle\"]\n");
  // Here the options come before the command, so their place is free. A missing key leaves
  // standard output empty and is reported on the error stream alone.
  const Inspection missing = Inspect({"--data-dir", Dir(), "get", "Snowmyequipment"});
  EXPECT_EQ(missing.exit, 1);
  EXPECT_EQ(missing.out, "");
  EXPECT_EQ(missing.err, "emberwild prefs: no key \"Snowmyequipment\" in the saved game\n");
}

TEST_F(PrefsInspector, JsonGivesOneObjectPerKeyWithTheMarker) {
  const Inspection run = Inspect({"dump", "--json", "--data-dir", Dir()});
  ASSERT_EQ(run.exit, 0) << run.err;
  std::vector<nlohmann::json> lines;
  std::istringstream printed(run.out);
  // Each line is parsed by itself, so the output must be one complete object per line and not one
  // large document.
  for (std::string line; std::getline(printed, line);) lines.push_back(nlohmann::json::parse(line));
  ASSERT_EQ(lines.size(), 12u);
  // The lines follow the sorted keys, so index 0 is Broken and index 11 is myJewels.
  EXPECT_EQ(lines[0], nlohmann::json::parse(R"({"key": "Broken", "kind": "string", "value": "AQ="})"));
  EXPECT_EQ(lines[1], nlohmann::json::parse(R"({"key": "Forest0buildPos", "kind": "array", "type": "Vector3",
                                                "marker": 5, "count": 2, "elements": [[0, 1, 2], [3, 4, 5]]})"));
  EXPECT_EQ(lines[3], nlohmann::json::parse(R"({"key": "ForestGameTasks", "kind": "array", "type": "Bool",
                                                "marker": 2, "count": 3, "elements": [true, false, true]})"));
  EXPECT_EQ(lines[4]["elements"], nlohmann::json::parse(R"(["Stone Hatchet", "Stick|Bundle"])"));
  EXPECT_EQ(lines[5]["marker"], 1);
  EXPECT_EQ(lines[6]["elements"], nlohmann::json::parse("[1, 2.5, -3]"));
  EXPECT_EQ(lines[10], nlohmann::json::parse(R"({"key": "TouchSensitivity", "kind": "float", "value": 0.1})"));
  EXPECT_EQ(lines[11], nlohmann::json::parse(R"({"key": "myJewels", "kind": "int", "value": 12})"));

  const Inspection list = Inspect({"list", "--json", "--data-dir", Dir()});
  std::istringstream listed(list.out);
  std::string first;
  std::getline(listed, first);
  std::string second;
  std::getline(listed, second);
  // In a list the array keeps its type, marker and count but has no "elements", which the
  // comparison of the whole object enforces.
  EXPECT_EQ(nlohmann::json::parse(second), nlohmann::json::parse(R"({"key": "Forest0buildPos", "kind": "array",
                                                                      "type": "Vector3", "marker": 5, "count": 2})"));
}

TEST_F(PrefsInspector, LeavesTheSavedGameAsItWas) {
  // The contents and the file names are both recorded first, since a reader could leave the store
  // alone and still drop a journal or lock file next to it.
  const std::string before = ReadFile(File());
  const std::set<std::string> filesBefore = Files(m_Dir.Path());
  for (const char* command : {"list", "dump"}) {
    EXPECT_EQ(Inspect({command, "--data-dir", Dir()}).exit, 0);
  }
  EXPECT_EQ(Inspect({"get", "myJewels", "--data-dir", Dir()}).exit, 0);
  EXPECT_EQ(ReadFile(File()), before);
  EXPECT_EQ(Files(m_Dir.Path()), filesBefore);
}

TEST(PrefsInspectorWithoutASave, ReportsAMissingSaveAndCreatesNothing) {
  TempDir dir;
  const fs::path missing = dir.Path() / "nowhere";
  const Inspection run = Inspect({"dump", "--data-dir", missing.string()});
  EXPECT_EQ(run.exit, 1);
  EXPECT_EQ(run.err, "emberwild prefs: no saved game in " + missing.string() + "\n");
  // Opening a store for writing could create the folder; the inspector must not.
  EXPECT_FALSE(fs::exists(missing));

  EXPECT_EQ(Inspect({"list", "--data-dir", dir.Path().string()}).exit, 1);
  std::ofstream(dir.Path() / hearth::PreferencesFileName).close();  // an empty file is no save either
  EXPECT_EQ(Inspect({"list", "--data-dir", dir.Path().string()}).err,
            "emberwild prefs: no saved game in " + dir.Path().string() + "\n");
  // The empty file must still be there and still be empty: a database header written into it would
  // turn it into a store.
  EXPECT_EQ(Files(dir.Path()), std::set<std::string>{std::string(hearth::PreferencesFileName)});
  EXPECT_EQ(fs::file_size(dir.Path() / hearth::PreferencesFileName), 0u);
}

TEST(PrefsInspectorWithoutASave, ReportsAForeignFileAndLeavesIt) {
  TempDir dir;
  const fs::path file = dir.Path() / hearth::PreferencesFileName;
  // The file has contents but is no database, so the report differs from the one for a missing
  // save and names the file.
  const std::string bytes = "not a database, just some text that a player put here\n";
  std::ofstream(file, std::ios::binary) << bytes;
  const Inspection run = Inspect({"dump", "--data-dir", dir.Path().string()});
  EXPECT_EQ(run.exit, 1);
  EXPECT_TRUE(run.err.starts_with("emberwild prefs: cannot open preferences " + file.string())) << run.err;
  EXPECT_EQ(ReadFile(file), bytes);
}

TEST(PrefsInspectorWithoutASave, ShowsOddValuesSafely) {
  TempDir dir;
  {
    // The block closes the store before the inspector opens it.
    std::string error;
    auto store = hearth::SqlitePreferences::Open(dir.Path() / hearth::PreferencesFileName, &error);
    ASSERT_NE(store, nullptr) << error;
    const float inf = std::numeric_limits<float>::infinity();
    PrefArrays::SetFloatArray("floats", std::vector<float>{std::numeric_limits<float>::quiet_NaN(), inf, -inf, -0.0f},
                              *store);
    // Both the key and the value hold control characters. Printed raw, the line break would split
    // the output and the escape sequence would change the terminal's colour.
    store->SetString("line\nbreak", "\x1b[31m");
    store->SetString("unknownMarker", "CQ==");
  }
  const Inspection text = Inspect({"dump", "--data-dir", dir.Path().string()});
  // A key that needs escaping is printed in quotes with its escapes, while ordinary keys stay
  // bare. The value with an unknown marker falls back to a plain string.
  EXPECT_EQ(text.out,
            "floats: Float[4] [nan, inf, -inf, -0]\n"
            "\"line\\nbreak\": string \"\\u001b[31m\"\n"
            "unknownMarker: string \"CQ==\"\n");
  // JSON has no numbers for NaN and the infinities, so they are given as strings; negative zero
  // stays a number.
  const Inspection json = Inspect({"get", "floats", "--json", "--data-dir", dir.Path().string()});
  EXPECT_EQ(nlohmann::json::parse(json.out)["elements"],
            nlohmann::json::parse(R"(["NaN", "Infinity", "-Infinity", -0.0])"));
}

TEST(PrefsInspectorArguments, BadArgumentsPrintTheUsage) {
  const struct {
    std::vector<std::string> args;
    const char* problem;
  } cases[] = {
      {{}, "a command is needed"},
      {{"--json"}, "a command is needed"},
      {{"show"}, "unknown command show"},
      {{"get"}, "get needs one KEY"},
      {{"get", "a", "b"}, "get needs one KEY"},
      {{"list", "a"}, "list takes no KEY"},
      {{"dump", "--verbose"}, "unknown option --verbose"},
      {{"dump", "--data-dir"}, "--data-dir needs a folder"},
  };
  for (const auto& c : cases) {
    const Inspection run = Inspect(c.args);
    EXPECT_EQ(run.exit, 2) << c.problem;
    // With bad arguments standard output stays empty, so a caller that pipes it gets no usage text
    // mixed into its data.
    EXPECT_EQ(run.out, "") << c.problem;
    EXPECT_TRUE(run.err.starts_with(std::string("emberwild prefs: ") + c.problem + "\nusage: emberwild prefs"))
        << run.err;
  }
  // Help that was asked for is a success and goes to standard output, unlike the same usage text
  // after a mistake.
  const Inspection help = Inspect({"--help"});
  EXPECT_EQ(help.exit, 0);
  EXPECT_TRUE(help.out.starts_with("usage: emberwild prefs list|get KEY|dump [--data-dir DIR] [--json]\n"));
}

TEST(PrefsInspectorArguments, AKeyMayFollowTheEndOfOptions) {
  TempDir dir;
  {
    std::string error;
    auto store = hearth::SqlitePreferences::Open(dir.Path() / hearth::PreferencesFileName, &error);
    ASSERT_NE(store, nullptr) << error;
    store->SetInt("--json", 1);
  }
  // The key looks like an option. After the bare "--" the word is taken as the KEY, so it selects
  // the entry and does not switch on JSON output.
  EXPECT_EQ(Inspect({"--data-dir", dir.Path().string(), "get", "--", "--json"}).out, "--json: int 1\n");
}

// ---- A store written while it is read -------------------------------------------------

TEST(PrefsInspectorSnapshot, ADumpDuringSavesShowsOneWholeSave) {
  TempDir dir;
  const fs::path file = dir.Path() / hearth::PreferencesFileName;
  constexpr int kKeys = 300;
  std::string error;
  // Unsynced commits follow each other fast enough to land inside most dumps.
  auto game = hearth::SqlitePreferences::Open(file, &error, hearth::CommitDurability::Logged);
  ASSERT_NE(game, nullptr) << error;
  // Writes the same number to all keys in one batch, so the number identifies the save. The store
  // is used by one thread at a time: this one before the saver starts and after it is joined, the
  // saver in between.
  auto save = [&game](int generation) {
    hearth::PreferencesBatch batch = game->BeginBatch();
    // Counting from 100 gives names of equal length, slot100 to slot399.
    for (int i = 0; i < kKeys; ++i) batch.SetInt("slot" + std::to_string(100 + i), generation);
    return batch.Commit();
  };
  // Save 0 puts all the keys in place before the first dump can run.
  ASSERT_TRUE(save(0));
  // The saver may be scheduled late on a busy machine: each dump waits for a save newer
  // than the last dump showed, so every dump runs while the saver is at work.
  std::mutex mutex;
  std::condition_variable saved;
  int committed = 0;
  // Tells the waiting loop that a save failed. Without it a failed saver would leave that loop
  // waiting for a newer save that never comes.
  bool stopped = false;
  std::atomic<bool> done{false};
  std::thread saver([&] {
    for (int generation = 1; !done; ++generation) {
      const bool ok = save(generation);
      {
        // Both values change under the lock that the wait uses, so the waiting thread cannot miss
        // the change between its test and its sleep.
        const std::lock_guard lock(mutex);
        if (ok) committed = generation;
        stopped = !ok;
      }
      saved.notify_all();
      if (!ok) break;
    }
  });
  int shown = 0;
  for (int dump = 0; dump < 30; ++dump) {
    {
      std::unique_lock lock(mutex);
      // After a dump that showed save 5, the next one starts once save 6 or later is committed.
      // The condition is tested again on each wake-up, which also covers spurious ones.
      saved.wait(lock, [&] { return stopped || committed > shown; });
      if (stopped) break;
    }
    const Inspection run = Inspect({"dump", "--data-dir", dir.Path().string()});
    ASSERT_EQ(run.exit, 0) << run.err;
    std::istringstream lines(run.out);
    std::set<int> generations;
    int count = 0;
    for (std::string line; std::getline(lines, line); ++count) {
      // Takes the number after the last space: "slot100: int 7" gives 7.
      generations.insert(std::stoi(line.substr(line.rfind(' ') + 1)));
    }
    EXPECT_EQ(count, kKeys);
    // Two different numbers in one dump would mean that the keys were read from two different
    // saves.
    ASSERT_EQ(generations.size(), 1u) << run.out;
    // A save committed before the dump began is in it: the dump reads the store as it is now.
    EXPECT_GT(*generations.begin(), shown);
    // The dump may show a later save than the one waited for, so the next wait starts from what
    // was printed.
    shown = *generations.begin();
  }
  // Must be set before the join, because the saver's loop ends on it.
  done = true;
  saver.join();
  EXPECT_FALSE(stopped) << game->LastError();
}

// ---- Damaged stores -------------------------------------------------------------------

// A store kept by the game twice over (so its last good copy holds the keys), then damaged.
class PrefsInspectorDamaged : public ::testing::Test {
 protected:
  void SetUp() override {
    emberwild_test::WriteNumberedStore(File());
    emberwild_test::WriteNumberedStore(File());
    // The new name has the same length, so the entry can be changed where it lies. It then sits
    // among its old neighbours, out of key order, which is the damage the tests expect to be
    // reported.
    emberwild_test::RenameKeyInPlace(File(), "key20", "key99");
  }
  fs::path File() const { return m_Dir.Path() / hearth::PreferencesFileName; }
  std::string Dir() const { return m_Dir.Path().string(); }

  TempDir m_Dir;
};

TEST_F(PrefsInspectorDamaged, EveryReadingCommandSaysSoAndNamesTheRestore) {
  const std::string before = emberwild_test::ReadBytes(File());
  const std::set<std::string> files = Files(m_Dir.Path());
  // A get is refused as well, as is the JSON form: no reading command may print part of a damaged
  // store.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"dump"}, {"list"}, {"get", "key20"}, {"dump", "--json"}}) {
    std::vector<std::string> withDir = args;
    withDir.insert(withDir.end(), {"--data-dir", Dir()});
    const Inspection run = Inspect(withDir);
    EXPECT_EQ(run.exit, 3) << args[0];
    EXPECT_EQ(run.out, "") << args[0];
    EXPECT_NE(run.err.find("damaged"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("not in PRIMARY KEY order"), std::string::npos) << run.err;
    // The message must give the complete command with the folder, ready to be run as it is.
    EXPECT_NE(run.err.find("emberwild prefs restore-backup --data-dir " + Dir()), std::string::npos) << run.err;
  }
  EXPECT_EQ(emberwild_test::ReadBytes(File()), before);
  EXPECT_EQ(Files(m_Dir.Path()), files);
}

TEST_F(PrefsInspectorDamaged, RestoreBackupMovesTheDamagedFileAsideAndTheGameReadsTheCopy) {
  const std::string damaged = emberwild_test::ReadBytes(File());
  const Inspection run = Inspect({"restore-backup", "--data-dir", Dir()});
  ASSERT_EQ(run.exit, 0) << run.err;
  std::string aside;
  for (const std::string& name : Files(m_Dir.Path()))
    if (name.starts_with("prefs.sqlite3.damaged-")) aside = name;
  ASSERT_NE(aside, "");
  // The file moved aside must equal the damaged one byte for byte, so nothing is lost by
  // restoring.
  EXPECT_EQ(emberwild_test::ReadBytes(m_Dir.Path() / aside), damaged);
  EXPECT_NE(run.out.find("moved prefs.sqlite3 to " + aside), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("copied prefs.sqlite3.last-good to prefs.sqlite3"), std::string::npos) << run.out;
  // The key renamed by the damage is back under its old name, which shows that the values now come
  // from the last good copy.
  EXPECT_EQ(Inspect({"get", "key20", "--data-dir", Dir()}).out, "key20: int 20\n");

  // Once whole again there is nothing to restore, and nothing moves.
  const std::set<std::string> files = Files(m_Dir.Path());
  // The second run finds a whole store and must refuse. Restoring again would put the copy over a
  // good file.
  const Inspection again = Inspect({"restore-backup", "--data-dir", Dir()});
  EXPECT_EQ(again.exit, 1);
  EXPECT_NE(again.err.find("is not damaged"), std::string::npos) << again.err;
  EXPECT_EQ(Files(m_Dir.Path()), files);
}

// ---- Reading only ---------------------------------------------------------------------

TEST_F(PrefsInspector, ReadsAStoreInAFolderItMayNotWrite) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes anywhere; the read-only open is tested in the store's own tests";
  // The folder can be listed and entered but not written, so a reader that needs to create a file
  // beside the store would fail here.
  fs::permissions(m_Dir.Path(), fs::perms::owner_read | fs::perms::owner_exec);
  const Inspection run = Inspect({"get", "myJewels", "--data-dir", Dir()});
  // Write permission comes back before the checks, because files cannot be deleted from a folder
  // that lacks it.
  fs::permissions(m_Dir.Path(), fs::perms::owner_all);
  EXPECT_EQ(run.exit, 0) << run.err;
  EXPECT_EQ(run.out, "myJewels: int 12\n");
}

TEST(PrefsInspectorWithoutASave, DoesNotCreateTheDefaultFolder) {
  TempDir dir;
  // The variable is set only inside the lambda, around the one call that must look for the default
  // folder. No --data-dir is given, so the tool has to work out the folder itself.
  const Inspection run = [&dir] {
    ScopedEnv dataHome("XDG_DATA_HOME", dir.Path().string());
    return Inspect({"list"});
  }();
  EXPECT_EQ(run.exit, 1);
  EXPECT_FALSE(fs::exists(dir.Path() / "emberwild"));
}

}  // namespace
