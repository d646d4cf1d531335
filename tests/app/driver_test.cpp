/*
 * Tests the script driver from its parts up to the built program. The lexer and the expect helpers
 * are called directly; whole scripts then run through an app::Driver whose printed lines are
 * parsed as JSON, and the last layer starts the real binary and reads its output and exit status.
 * The example scripts also run against the default content, some twice under different engine
 * settings so that their end states can be compared. Physics settings belong to one driver's
 * world, but the layout switch is process-wide and has to be put back.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/driver.h"
#include "app/expect.h"
#include "app/script_lexer.h"
#include "hearth/physics_world.h"
#include "hearth/ui_rect_transform.h"
#include "hearth/world.h"
#include "program_support.h"

namespace {

// The path starts from the source directory fixed at build time, so the tests find their scenes
// from whatever directory they are started in.
std::string TestContent() {
  return (std::filesystem::path(EMBERWILD_SOURCE_DIR) / "tests" / "app" / "content").string();
}

struct ScriptRun {
  int exit = 0;
  std::vector<nlohmann::json> lines;
};

// Each call makes its own driver, so scripts share nothing in memory. The output is parsed only
// after the run has ended, and a printed line that is not valid JSON throws and fails the test.
ScriptRun RunScript(const std::string& script) {
  std::ostringstream out;
  app::Driver driver(out, app::DriverOptions{.contentRoot = TestContent()});
  std::istringstream in(script);
  ScriptRun run;
  run.exit = driver.Run(in);
  std::istringstream printed(out.str());
  for (std::string line; std::getline(printed, line);) run.lines.push_back(nlohmann::json::parse(line));
  return run;
}

TEST(ScriptLexer, SplitsWordsQuotesAndComments) {
  // A `#` starts a comment only outside quotes, and `""` is a real, empty word rather than
  // nothing. In the last case the lexer sees a backslash followed by the letter n, not a newline,
  // and refuses that escape.
  struct Case {
    const char* line;
    std::vector<std::string> words;
    bool error;
  } cases[] = {
      {"step 0.5", {"step", "0.5"}, false},
      {"  call /A \"My Comp\" go  # why", {"call", "/A", "My Comp", "go"}, false},
      {"set-pref string Name \"say \\\"hi\\\" # not a comment\"", {"set-pref", "string", "Name", "say \"hi\" # not a comment"}, false},
      {"set-pref string Empty \"\"", {"set-pref", "string", "Empty", ""}, false},
      {"# only a comment", {}, false},
      {"load \"unterminated", {}, true},
      {"load \"bad \\n escape\"", {}, true},
  };
  for (const Case& c : cases) {
    app::LexedLine lexed = app::LexLine(c.line);
    EXPECT_EQ(!lexed.error.empty(), c.error) << c.line;
    // For a refused line only the presence of an error is checked; the words collected before it
    // are left unspecified.
    if (!c.error) {
      EXPECT_EQ(lexed.words, c.words) << c.line;
    }
  }
}

TEST(DriverExpect, PathsAndOperators) {
  nlohmann::json state = nlohmann::json::parse(R"({"player": {"health": 100, "name": "Ash", "alive": true},
                                                   "messages": [{"text": "hi"}, {"text": "bye"}]})");
  // The expected value is text, and it is read to suit the value found: 100 as a number, Ash as a
  // string, true as a boolean. Numbers are equal within a small tolerance, which is why
  // 100.0000001 matches 100.
  struct Case {
    const char* path;
    const char* op;
    const char* value;
    bool passed;
  } cases[] = {
      {"player.health", "==", "100", true},       {"player.health", "==", "100.0000001", true},
      {"player.health", "<", "100", false},       {"player.health", "<=", "100", true},
      {"player.health", ">", "99.5", true},       {"player.health", "!=", "100", false},
      {"player.name", "==", "Ash", true},         {"player.alive", "==", "true", true},
      {"player.alive", "==", "false", false},     {"messages[1].text", "==", "bye", true},
      {"messages[0].text", "!=", "hi", false},
  };
  for (const Case& c : cases) {
    std::string error;
    const nlohmann::json* actual = app::LookUpPath(state, c.path, error);
    ASSERT_NE(actual, nullptr) << c.path << ": " << error;
    bool passed = false;
    // The return value says whether the comparison could be made at all; its outcome comes back in
    // `passed`. A false comparison such as 100 < 100 therefore still returns true here.
    ASSERT_TRUE(app::CheckValue(*actual, c.op, c.value, passed, error)) << error;
    EXPECT_EQ(passed, c.passed) << c.path << " " << c.op << " " << c.value;
  }
  std::string error;
  // There are two messages, so index 2 is one past the end. A bad index and a missing key both
  // give null instead of creating an entry.
  EXPECT_EQ(app::LookUpPath(state, "messages[2].text", error), nullptr);
  EXPECT_EQ(app::LookUpPath(state, "player.mana", error), nullptr);
  bool passed = false;
  EXPECT_FALSE(app::CheckValue(state["player"]["name"], "<", "B", passed, error)) << "ordering needs numbers";
}

TEST(Driver, LoadsStepsAndReportsState) {
  // One second at 30 frames a second is 30 frames, which the time.frame check confirms. The
  // `state` line has to come before the checks, because `expect` reads the state that was last
  // reported.
  ScriptRun run = RunScript(
      "seed 3\n"
      "fps 30\n"
      "load field\n"
      "step 1\n"
      "state\n"
      "expect scene.name == field\n"
      "expect time.frame == 30\n"
      "expect scene.roots[1] == Tree\n");
  EXPECT_EQ(run.exit, app::kDriverOk);
  // Checks that pass print nothing, so the single line is the one from `state`.
  ASSERT_EQ(run.lines.size(), 1u);
  EXPECT_EQ(run.lines[0]["scene"]["objects"], 3);
}

TEST(Driver, AFailedCheckShowsWhatItSawAndExitsWithOne) {
  ScriptRun run = RunScript("load field\nstate scene\nexpect scene.name == forest\nexpect scene.objects > 1\n");
  EXPECT_EQ(run.exit, app::kDriverExpectFailed);
  ASSERT_EQ(run.lines.size(), 2u);
  EXPECT_EQ(run.lines[1]["expect"], "failed");
  EXPECT_EQ(run.lines[1]["line"], 3);
  EXPECT_EQ(run.lines[1]["actual"], "field");
}

TEST(Driver, ABadLineIsAnErrorNamingItAndNothingRunsAfterIt) {
  // Line numbers count from 1. Many cases put a `state` after the bad line: if the driver went on,
  // that command would print a line of its own and the error would no longer be last. An `expect`
  // with no earlier `state`, or with an unknown operator, is an error and not a failed check.
  struct Case {
    const char* script;
    int line;
    const char* fragment;
  } cases[] = {
      {"load field\njump high\nstate\n", 2, "unknown command 'jump'"},
      {"step soon\nstate\n", 1, "step: expected a number from 0 to 86400, got 'soon'"},
      {"frames -1\n", 1, "frames: expected a whole number from 0 to 1000000, got '-1'"},
      {"load nowhere\nstate\n", 1, "no scene named 'nowhere'"},
      {"load broken\nstate\n", 1, "unknown component type 'Nope'"},
      {"state\nexpect scene.name ~ x\n", 2, "unknown operator"},
      {"expect scene.name == x\n", 1, "run 'state' first"},
      {"load field\ncall /Rock Transform Explode\n", 2, "no handler 'Explode'"},
      {"call /Nobody Transform x\n", 1, "no object '/Nobody'"},
      {"set-pref int Jewels lots\n", 1, "set-pref: expected a whole number, got 'lots'"},
      {"state weather\n", 1, "unknown state section 'weather'"},
      {"load \"field\n", 1, "not closed"},
      {"screen-dpi 10\n", 1, "no display"},
      {"screen-dpi lots\n", 1, "screen-dpi: expected a number from 0 to 2000"},
      {"safe-area 10 0 0\n", 1, "usage: safe-area LEFT BOTTOM RIGHT TOP"},
      {"safe-area 0 -5 0 0\n", 1, "safe-area: expected a number from 0 to 8192"},
  };
  for (const Case& c : cases) {
    ScriptRun run = RunScript(c.script);
    EXPECT_EQ(run.exit, app::kDriverError) << c.script;
    ASSERT_FALSE(run.lines.empty()) << c.script;
    // Earlier commands may have printed something, as the leading `state` in one case does, so the
    // error is looked for in the last line.
    const nlohmann::json& last = run.lines.back();
    ASSERT_TRUE(last.contains("error")) << last.dump();
    EXPECT_EQ(last["line"], c.line) << c.script;
    EXPECT_NE(last["error"].get<std::string>().find(c.fragment), std::string::npos) << last.dump();
  }
}

TEST(Driver, PreferencesAreSetReadAndAbsentKeysSaySo) {
  ScriptRun run = RunScript(
      "set-pref int myJewels 12\n"
      "set-pref float TouchSensitivity 0.75\n"
      "set-pref string Language English\n"
      "get-pref myJewels\nget-pref TouchSensitivity\nget-pref Language\nget-pref Missing\n");
  ASSERT_EQ(run.exit, app::kDriverOk);
  ASSERT_EQ(run.lines.size(), 4u);
  EXPECT_EQ(run.lines[0]["value"], 12);
  EXPECT_FLOAT_EQ(run.lines[1]["value"].get<float>(), 0.75f);
  EXPECT_EQ(run.lines[2]["value"], "English");
  // Reading a key that was never set is not an error: the run still ends with kDriverOk, and the
  // line says "absent" so that a script can tell it from a stored 0 or empty string.
  EXPECT_EQ(run.lines[3]["kind"], "absent");
}

TEST(Driver, FileStoreKeepsValuesBetweenRuns) {
  // The process id keeps test processes running at the same time out of each other's files. The
  // directory is removed before use as well, in case an earlier process with the same id left one
  // behind.
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("emberwild-driver-test-" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::string file = (dir / "prefs.sqlite3").string();
  // RunScript destroys its driver before returning, so the second run has to read the value back
  // from the file. The path is quoted to stay one word even if the temporary directory's name has
  // a space or a `#` in it.
  EXPECT_EQ(RunScript("prefs file \"" + file + "\"\nset-pref int Level 2\n").exit, app::kDriverOk);
  ScriptRun second = RunScript("prefs file \"" + file + "\"\nget-pref Level\n");
  ASSERT_EQ(second.lines.size(), 1u);
  EXPECT_EQ(second.lines[0]["value"], 2);
  std::filesystem::remove_all(dir);
}


// The program itself: what a command-line user sees.
using emberwild_test::Capture;

TEST(Program, HelpVersionAndBadOptions) {
  int status = 0;
  std::string help = Capture(std::string(EMBERWILD_BINARY) + " --help", status);
  EXPECT_EQ(status, 0);
  EXPECT_NE(help.find("--headless"), std::string::npos);
  EXPECT_NE(help.find("--script"), std::string::npos);
  std::string version = Capture(std::string(EMBERWILD_BINARY) + " --version", status);
  EXPECT_EQ(status, 0);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test; the
  // version number after it is left free.
  EXPECT_EQ(version.rfind("emberwild ", 0), 0u) << version;
  Capture(std::string(EMBERWILD_BINARY) + " --no-such-option", status);
  EXPECT_NE(status, 0);
  // Headless mode with no script has nothing to run, and must end with an error status instead of
  // waiting or succeeding.
  Capture(std::string(EMBERWILD_BINARY) + " --headless", status);
  EXPECT_EQ(status, app::kDriverError);
}

TEST(Program, ScriptFromStandardInputAndExitCodes) {
  int status = 0;
  std::string content = " --content " + TestContent();
  // The doubled backslash leaves `\n` for the shell's printf to turn into line breaks. `--script
  // -` then reads the script from the pipe.
  std::string out = Capture("printf 'load field\\nstate scene\\nexpect scene.name == field\\n' | " +
                                std::string(EMBERWILD_BINARY) + " --headless --script -" + content,
                            status);
  EXPECT_EQ(status, 0) << out;
  // The whole output is parsed as one document, so this also fails if the passing `expect` prints
  // anything.
  EXPECT_EQ(nlohmann::json::parse(out)["scene"]["name"], "field");
  // No frame has been run, so the check for frame 1 fails and the program exits with 1. The
  // unknown command below gives 2, which lets a calling shell tell a failed check from a broken
  // script.
  Capture("printf 'state\\nexpect time.frame == 1\\n' | " + std::string(EMBERWILD_BINARY) +
              " --headless --script -" + content,
          status);
  EXPECT_EQ(status, 1);
  Capture("printf 'dance\\n' | " + std::string(EMBERWILD_BINARY) + " --headless --script -" + content, status);
  EXPECT_EQ(status, 2);
}

}  // namespace

namespace {

// Every example script documents a feature and must keep passing against the real content.
TEST(Examples, EveryExampleScriptPasses) {
  std::filesystem::path examples = std::filesystem::path(EMBERWILD_SOURCE_DIR) / "examples";
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(examples)) {
    if (entry.path().extension() != ".ews") continue;
    ++count;
    std::ifstream script(entry.path());
    std::ostringstream out;
    // Default options are used here, not TestContent(), so the examples run against the content
    // the game itself uses.
    app::Driver driver(out, app::DriverOptions{});
    EXPECT_EQ(driver.Run(script), app::kDriverOk) << entry.path() << "\n" << out.str();
  }
  // Without this, a moved or empty examples directory would let the test pass having run nothing.
  EXPECT_GT(count, 0);
}

std::vector<std::filesystem::path> ExampleScripts() {
  std::vector<std::filesystem::path> scripts;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(EMBERWILD_SOURCE_DIR) / "examples"))
    if (entry.path().extension() == ".ews") scripts.push_back(entry.path());
  // The order of a directory listing is unspecified. Sorting makes each run of the tests go
  // through the scripts in the same order, so a state leaking from one script to the next shows up
  // repeatably.
  std::sort(scripts.begin(), scripts.end());
  return scripts;
}

// The last line a script prints once its state hash is asked for at its end.
nlohmann::json EndState(const std::filesystem::path& path, const std::function<void(app::Driver&)>& setUp) {
  std::ifstream script(path);
  std::stringstream text;
  // The newline before `state-hash` keeps the command on a line of its own even when the script's
  // last line has no line break.
  text << script.rdbuf() << "\nstate-hash\n";
  std::ostringstream out;
  app::Driver driver(out, app::DriverOptions{});
  // The setting is applied before the script's first line runs, so it covers the scene's loading
  // as well as its frames.
  setUp(driver);
  EXPECT_EQ(driver.Run(text), app::kDriverOk) << path << "\n" << out.str();
  std::istringstream printed(out.str());
  std::string last;
  for (std::string line; std::getline(printed, line);) last = line;
  return nlohmann::json::parse(last);
}

// The engine's speed-ups change how it gets there, never where the game ends up: each example
// ends in the same state when the physics world follows only the transforms that moved as
// when it looks at every one at every sync. The scripts run one after another in this
// process, in one order, so a state one run leaves to the next shows too.
TEST(Examples, EachExampleEndsAsWhenThePhysicsWorldFollowsEveryTransform) {
  const std::vector<std::filesystem::path> scripts = ExampleScripts();
  ASSERT_FALSE(scripts.empty());
  for (const std::filesystem::path& path : scripts) {
    const nlohmann::json quick = EndState(path, [](app::Driver& d) { d.World().Physics().FollowEveryTransform(false); });
    const nlohmann::json every = EndState(path, [](app::Driver& d) { d.World().Physics().FollowEveryTransform(true); });
    // Two runs could also agree on a line that holds no hash. This makes sure that the comparison
    // below is about end states.
    ASSERT_TRUE(quick.contains("stateHash")) << path;
    EXPECT_EQ(quick, every) << path;
  }
}

// Widgets laid out only after a change end where widgets laid out at every query and every
// frame end.
TEST(Examples, EachExampleEndsAsWhenWidgetsAreLaidOutEveryTime) {
  // The switch is static and reaches every widget in the process. The destructor turns it off on
  // leaving the scope, even if EndState throws, so later tests get layout on change again.
  struct Always {
    Always() { hearth::RectTransform::LayoutEveryTime(true); }
    ~Always() { hearth::RectTransform::LayoutEveryTime(false); }
  };
  const std::vector<std::filesystem::path> scripts = ExampleScripts();
  ASSERT_FALSE(scripts.empty());
  for (const std::filesystem::path& path : scripts) {
    const nlohmann::json onChange = EndState(path, [](app::Driver&) {});
    // Declared outside the block so that the result outlives the guard: only the second run
    // happens with the switch on, and the comparison comes after it is off.
    nlohmann::json always;
    {
      Always layoutEveryTime;
      always = EndState(path, [](app::Driver&) {});
    }
    ASSERT_TRUE(onChange.contains("stateHash")) << path;
    EXPECT_EQ(onChange, always) << path;
  }
}

}  // namespace

namespace {

TEST(Program, PrefsCommandShowsWhatAScriptSaved) {
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("emberwild-prefs-cli-" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  int status = 0;
  // Two separate processes take part: this one saves the value and exits, and `prefs get` below
  // reads it back. The shared --data-dir is what joins them, and it keeps the test away from the
  // user's own preferences.
  Capture("printf 'set-pref int myJewels 7\\n' | " + std::string(EMBERWILD_BINARY) + " --headless --script - --data-dir " +
              dir.string(),
          status);
  ASSERT_EQ(status, 0);
  std::string shown = Capture(std::string(EMBERWILD_BINARY) + " prefs get myJewels --json --data-dir " + dir.string(), status);
  EXPECT_EQ(status, 0) << shown;
  EXPECT_NE(shown.find("7"), std::string::npos) << shown;
  // A key that was never saved gives exit status 1, unlike the script command `get-pref`, which
  // reports it as absent and carries on.
  Capture(std::string(EMBERWILD_BINARY) + " prefs get nothing --data-dir " + dir.string(), status);
  EXPECT_EQ(status, 1);
  std::filesystem::remove_all(dir);
}

}  // namespace

namespace {

// A program that runs several scripts (the examples' test) must not hand one script's held
// keys and touches to the next.
TEST(Driver, EachScriptStartsWithNoKeyOrTouchOfAnEarlierOne) {
  std::ostringstream first;
  std::istringstream holding("key Tab down\ntouch down 3 100 100\n");
  // The driver is a temporary, destroyed at the end of this statement with Tab and touch 3 still
  // down, because the script never releases them. The second driver, in the same process, must
  // then report empty lists for both.
  app::Driver(first, app::DriverOptions{}).Run(holding);
  std::ostringstream second;
  std::istringstream reading("state input\n");
  ASSERT_EQ(app::Driver(second, app::DriverOptions{}).Run(reading), app::kDriverOk) << second.str();
  const nlohmann::json input = nlohmann::json::parse(second.str())["input"];
  EXPECT_TRUE(input["keys"].empty()) << input;
  EXPECT_TRUE(input["touches"].empty()) << input;
}

}  // namespace
