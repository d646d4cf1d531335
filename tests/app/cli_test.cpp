/*
 * Runs the built program as a shell user would and judges it by its exit status, its printed text
 * and the files it leaves. Each test puts together one command line, pipes a short driver script
 * into it where one is needed, and hands it to Capture, which fills in the status and returns the
 * text. FirstState then picks the first JSON line out of that text. Save folders lie under a
 * TempDir that the test makes for itself.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "app/driver.h"
#include "app/program_support.h"
#include "hearth/preferences.h"
#include "support/damaged_store.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using emberwild_test::Capture;

std::string Program() { return std::string(EMBERWILD_BINARY); }
// The path stands in single quotes because a shell splits the command, and a space in the source
// folder would break the argument in two. The leading space lets it follow another argument
// directly.
std::string Content() { return " --content '" + (fs::path(EMBERWILD_SOURCE_DIR) / "tests/app/content").string() + "'"; }

// The first JSON line the program printed (its output and error are read together).
nlohmann::json FirstState(const std::string& output) {
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);)
    if (line.starts_with("{")) return nlohmann::json::parse(line);
  // A null value stands for no JSON line at all; is_object() tells it from a printed state.
  return nullptr;
}

TEST(CommandLine, HeadlessPlayMakesAMissingSaveFolderAsTheWindowDoes) {
  emberwild_test::TempDir dir("emberwild-cli");
  // Two levels of the path are missing, and the space in the last one needs the quotes put around
  // it below.
  const fs::path folder = dir.Path() / "saves" / "slot one";
  int status = 0;
  const std::string out =
      Capture("printf 'set-pref int Level 4\\n' | " + Program() + " --headless --script - --data-dir '" +
                  folder.string() + "'" + Content(),
              status);
  ASSERT_EQ(status, app::kDriverOk) << out;
  std::string error;
  // The program has ended by now, so the 4 read here can only have come from the file it wrote.
  auto store = hearth::SqlitePreferences::Open(folder / hearth::PreferencesFileName, &error);
  ASSERT_NE(store, nullptr) << error;
  EXPECT_EQ(store->GetInt("Level"), 4);
}

TEST(CommandLine, ASaveFolderThatIsAFileIsRefusedClearly) {
  emberwild_test::TempDir dir("emberwild-cli");
  const fs::path file = dir.Path() / "taken";
  emberwild_test::WriteBytes(file, "a file, not a folder");
  int status = 0;
  const std::string out =
      Capture(Program() + " --headless --demo --data-dir '" + file.string() + "'" + Content(), status);
  EXPECT_EQ(status, app::kDriverError);
  EXPECT_NE(out.find("cannot use the save folder '" + file.string() + "'"), std::string::npos) << out;
  EXPECT_EQ(emberwild_test::ReadBytes(file), "a file, not a folder");
}

TEST(CommandLine, SceneChoosesTheLevelOfTheDemoAndOfAScript) {
  struct Case {
    std::string args;
    std::string scene;  // the scene the first state shows
  };
  const Case cases[] = {
      {" --headless --demo --scene field", "field"},
      {" --headless --demo --scene boot", "boot"},
      {" --headless --script - --scene field", "field"},
  };
  for (const Case& c : cases) {
    int status = 0;
    // The same pipe feeds the three cases, though only the last one names standard input as its
    // script.
    const std::string out = Capture("printf 'state scene\\n' | " + Program() + c.args + Content(), status);
    EXPECT_EQ(status, app::kDriverOk) << c.args << "\n" << out;
    const nlohmann::json state = FirstState(out);
    ASSERT_TRUE(state.is_object()) << c.args << "\n" << out;
    EXPECT_EQ(state["scene"]["name"], c.scene) << c.args;
  }
  int status = 0;
  const std::string out = Capture(Program() + " --headless --demo --scene nowhere" + Content(), status);
  EXPECT_EQ(status, app::kDriverError);
  EXPECT_NE(out.find("no scene named 'nowhere'"), std::string::npos) << out;
}

TEST(CommandLine, HeadlessPlayRefusesADamagedSaveAndNamesTheRestore) {
  emberwild_test::TempDir dir("emberwild-cli");
  const fs::path file = dir.Path() / hearth::PreferencesFileName;
  emberwild_test::WriteNumberedStore(file);
  emberwild_test::WriteNumberedStore(file);
  emberwild_test::CutShort(file, 1);
  // Taken after the damage, so that the comparison after the loop shows that neither refused run
  // altered the file.
  const std::string damaged = emberwild_test::ReadBytes(file);
  for (const char* mode : {" --headless --demo", " --headless --script -"}) {
    int status = 0;
    const std::string out = Capture("printf 'state\\n' | " + Program() + mode + " --data-dir '" +
                                        dir.Path().string() + "'" + Content(),
                                    status);
    EXPECT_EQ(status, app::kDriverError) << mode;
    EXPECT_NE(out.find("damaged"), std::string::npos) << out;
    EXPECT_NE(out.find("emberwild prefs restore-backup --data-dir " + dir.Path().string()), std::string::npos) << out;
    // A state line here would mean that play went on, perhaps over an empty save, after the error
    // was printed.
    EXPECT_FALSE(FirstState(out).is_object()) << "played on: " << out;
  }
  EXPECT_EQ(emberwild_test::ReadBytes(file), damaged);

  int status = 0;
  const std::string restored = Capture(Program() + " prefs restore-backup --data-dir '" + dir.Path().string() + "'", status);
  ASSERT_EQ(status, 0) << restored;
  // A fresh run on the same folder proves the restore: key20 must read back as 20.
  const std::string played = Capture("printf 'get-pref key20\\n' | " + Program() + " --headless --script - --data-dir '" +
                                         dir.Path().string() + "'" + Content(),
                                     status);
  EXPECT_EQ(status, app::kDriverOk) << played;
  EXPECT_EQ(FirstState(played)["value"], 20) << played;
}

}  // namespace
