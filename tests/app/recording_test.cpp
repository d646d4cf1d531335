// A session played in the window (offscreen, its input pushed as SDL events) is recorded as
// a driver script, and the script played headless comes to the same state.
#include "app/recording.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/command_args.h"
#include "app/driver.h"
#include "app/front_end.h"
#include "app/program_support.h"
#include "hearth/input.h"
#include "hearth/log.h"
#include "hearth/preferences.h"
#include "hearth/screen.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using emberwild_test::ScopedEnv;
using emberwild_test::TempDir;

// Returns the raw bytes, so two reads can be compared exactly. A file that cannot be opened gives
// an empty string rather than a failure, so a missing script plays as an empty one.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Replaces what the file held. The folder must already exist: a failed open is not reported here
// and shows up later as a missing file.
void WriteFile(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// What a headless replay printed, line by line, and its exit code.
struct Replay {
  // Stays -1 until the driver's Run returns.
  int exit = -1;
  std::vector<nlohmann::json> lines;

  // Searches from the newest line back, so after several answers with the same key the latest one
  // wins. The pointer points into `lines` and lasts no longer than this Replay. A line that was
  // not JSON holds no keys and is passed over.
  const nlohmann::json* Find(const char* key) const {
    for (auto it = lines.rbegin(); it != lines.rend(); ++it)
      if (it->contains(key)) return &*it;
    return nullptr;
  }
  // The text of the last error printed, or an empty string when there was none, so a search for an
  // expected message fails instead of dereferencing null.
  std::string Error() const {
    const nlohmann::json* error = Find("error");
    return error != nullptr ? (*error)["error"].get<std::string>() : "";
  }
};

// Runs the whole script, then feeds each line of `after` to the same driver, so a query such as
// "state player" sees the state the script ended in, even when the script failed. `folder` is
// where the script's relative names, such as a store copy, are looked up.
Replay PlayHeadless(const std::string& script, const fs::path& folder, const std::string& after = "") {
  std::ostringstream out;
  Replay replay;
  {
    // The inner block destroys the driver before the output is read, so whatever it prints on its
    // way out is among the lines too.
    app::Driver driver(out, {.scriptFolder = folder});
    std::istringstream in(script);
    replay.exit = driver.Run(in);
    std::istringstream extra(after);
    std::string line;
    // The results of these extra lines are dropped: `exit` speaks for the script alone. Their
    // numbers start at 100001, well past the line numbers of the scripts used here.
    for (int n = 1; std::getline(extra, line); ++n) driver.RunLine(line, 100000 + n);
  }
  // Each printed line is parsed on its own, with exceptions off: a line that is not JSON becomes a
  // discarded value instead of ending the test.
  std::istringstream printed(out.str());
  std::string line;
  while (std::getline(printed, line)) replay.lines.push_back(nlohmann::json::parse(line, nullptr, false));
  return replay;
}

// Plays a script with its own folder as the script folder, so a "prefs snapshot" name is found
// beside it, as it would be for a player.
Replay PlayFile(const fs::path& script, const std::string& after = "") {
  return PlayHeadless(ReadFile(script), script.parent_path(), after);
}

// ---------------------------------------------------------------- the window's session

SDL_Event Key(Uint32 type, SDL_Scancode code) {
  SDL_Event event{};
  event.type = type;
  // Just the physical key is filled in; the layout's keycode is not set, so input read through
  // keysym.sym would not see these presses.
  event.key.keysym.scancode = code;
  return event;
}

// Position and step are separate arguments and need not agree: Play moves x by 1 a frame while
// reporting a step of 3.
SDL_Event Motion(int x, int y, int dx, int dy) {
  SDL_Event event{};
  event.type = SDL_MOUSEMOTION;
  event.motion.x = x;
  event.motion.y = y;
  event.motion.xrel = dx;
  event.motion.yrel = dy;
  return event;
}

SDL_Event Text(const char* text) {
  SDL_Event event{};
  event.type = SDL_TEXTINPUT;
  // SDL2's text field is a fixed array of 32 bytes. snprintf cuts longer text to 31 bytes and a
  // terminator, which could split a UTF-8 character, so keep test texts short.
  std::snprintf(event.text.text, sizeof event.text.text, "%s", text);
  return event;
}

SDL_Event Wheel(int steps) {
  SDL_Event event{};
  event.type = SDL_MOUSEWHEEL;
  event.wheel.y = steps;
  return event;
}

// `type` tells press from release; the button is the left one either way.
SDL_Event Button(Uint32 type, int x, int y) {
  SDL_Event event{};
  event.type = type;
  event.button.button = SDL_BUTTON_LEFT;
  event.button.x = x;
  event.button.y = y;
  return event;
}

// A player of a few seconds: walks forward while turning, types a hotbar number, turns the
// wheel and clicks, at uneven frame times as a real clock gives them.
bool Play(int frame, double& seconds) {
  // Returning false ends the session, so frames 0 to 149 are played, about 2.5 seconds of game
  // time.
  constexpr int kFrames = 150;
  if (frame >= kFrames) return false;
  // Between about 12.7 and 20.7 ms, and a function of the frame number alone, so each run is the
  // same. Most of these steps have no short decimal form, so the recording must write them
  // precisely enough for the replay to reach the same hash.
  seconds = 1.0 / 60 + 0.004 * std::sin(frame * 0.7);
  // SDL copies the event into its queue, so pushing the address of a by-value parameter is fine.
  const auto push = [](SDL_Event event) { SDL_PushEvent(&event); };
  // W is held from frame 5 to frame 120 by one press and one release, with no repeats between
  // them; the walk depends on the held state being replayed.
  if (frame == 5) push(Key(SDL_KEYDOWN, SDL_SCANCODE_W));
  // Thirty frames of motion. The vertical step cycles through -1, 0 and 1 and sums to zero, while
  // the horizontal steps add up to 90, so the net turn is sideways.
  if (frame >= 10 && frame < 40) push(Motion(100 + frame, 80, 3, frame % 3 - 1));
  if (frame == 30) push(Text("2"));
  if (frame == 45) push(Wheel(-3));
  // The button is held across two frames, so press and release land in different frames of the
  // recording.
  if (frame == 50) push(Button(SDL_MOUSEBUTTONDOWN, 160, 90));
  if (frame == 52) push(Button(SDL_MOUSEBUTTONUP, 160, 90));
  // Shift overlaps the held W for frames 60 to 100, which puts two keys down at once in the
  // recording.
  if (frame == 60) push(Key(SDL_KEYDOWN, SDL_SCANCODE_LSHIFT));
  if (frame == 100) push(Key(SDL_KEYUP, SDL_SCANCODE_LSHIFT));
  if (frame == 120) push(Key(SDL_KEYUP, SDL_SCANCODE_W));
  return true;
}

// Runs the real front end with SDL's offscreen video driver, so no display is needed, and with a
// data folder of its own, so the player's store and sessions are not touched.
class RecordingTest : public ::testing::Test {
 protected:
  // The game in an offscreen window, as a player starts it: its own data folder, a scene.
  int PlayInWindow(const fs::path& record, app::PlayerStandIn player, const std::string& scene = "forest2") {
    app::FrontEndOptions options;
    options.dataDir = data.string();
    options.scene = scene;
    options.width = 320;
    options.height = 180;
    // Naming a file here asks for the recording outright, unlike the sessions the game records
    // unasked under its data folder.
    options.record = record.string();
    options.standIn = std::move(player);
    return app::RunGame(options);
  }

  // The order of these members matters: `data` is built from `dir`, so `dir` must be declared
  // first. The folder need not exist yet; tests that want a store in it create it themselves.
  TempDir dir{"recording"};
  fs::path data = dir.Path() / "data";
  ScopedEnv video{"SDL_VIDEODRIVER", "offscreen"};
};

TEST_F(RecordingTest, ASessionInTheWindowReplaysHeadlessToTheSameStateHash) {
  // A store with something in it, so the recording starts from a copy of it.
  fs::create_directories(data);
  {
    // The handle goes out of scope at the end of this block, before the game opens the same
    // database.
    auto store = hearth::SqlitePreferences::Open(data / hearth::PreferencesFileName, nullptr);
    ASSERT_TRUE(store);
    store->SetString("language", "English");
    store->SetInt("myJewels", 7);
  }
  const fs::path script = dir.Path() / "walk.ews";
  ASSERT_EQ(PlayInWindow(script, Play), 0);

  const std::string text = ReadFile(script);
  // The text streamed after a failed assertion is cut to 400 characters, since a recording of 150
  // frames is long.
  ASSERT_NE(text.find("recording 1\n"), std::string::npos) << text.substr(0, 400);
  // The copy's name comes from the script's, walk.ews giving walk.prefs.sqlite3, and is written
  // without a folder so that the two files can be moved together.
  EXPECT_NE(text.find("prefs snapshot walk.prefs.sqlite3\n"), std::string::npos);
  EXPECT_NE(text.find("key W down"), std::string::npos);
  EXPECT_NE(text.find("type 2"), std::string::npos);
  EXPECT_NE(text.find("scroll -3"), std::string::npos);
  EXPECT_TRUE(fs::exists(dir.Path() / "walk.log"));
  // The bytes before the replay, to be compared with the bytes after it.
  const std::string store = ReadFile(dir.Path() / "walk.prefs.sqlite3");

  const Replay replay = PlayFile(script, "state player");
  // An OK exit covers the closing state-hash check as well, so it already means that both sessions
  // reached the same state.
  EXPECT_EQ(replay.exit, app::kDriverOk) << replay.Error();
  // The driver prints an "expect" line for a check that failed. The streamed part is evaluated
  // when the assertion fails, so the null pointer of a passing run is not dereferenced.
  EXPECT_EQ(replay.Find("expect"), nullptr) << replay.Find("expect")->dump();
  // The session did something a hash would see: the player walked and turned.
  // The copy of the store is read, never written.
  EXPECT_EQ(ReadFile(dir.Path() / "walk.prefs.sqlite3"), store);

  // The same session without its keys ends elsewhere: the walk is in the recording, and the
  // hash sees it.
  std::string still;
  // Drops each line that starts with "key " and keeps the frames, mouse, text and the original
  // hash. Both replays therefore run for the same game time and differ just in the keys.
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("key ", 0) != 0) still += line + "\n";
  const Replay idle = PlayHeadless(still, dir.Path(), "state player");
  // A failed check, not an error: the script is still well formed and runs to its end, where the
  // hash no longer matches.
  EXPECT_EQ(idle.exit, app::kDriverExpectFailed);
  ASSERT_NE(replay.Find("player"), nullptr);
  ASSERT_NE(idle.Find("player"), nullptr);
  const nlohmann::json& walked = (*replay.Find("player"))["player"]["position"];
  const nlohmann::json& stood = (*idle.Find("player"))["player"]["position"];
  // Distance over elements 0 and 2 of the position. Element 1 is left out, so a difference in that
  // element alone would not pass for a walk.
  EXPECT_GT(std::hypot(walked[0].get<double>() - stood[0].get<double>(), walked[2].get<double>() - stood[2].get<double>()),
            1.0);
}

// With `record` left empty the game still records, into the sessions folder, and decides at the
// end whether to keep the files. Three sessions share one data folder here: a clean one, one that
// logs an error and one whose scene does not load.
TEST_F(RecordingTest, AnUnaskedSessionIsKeptOnlyWhenItLoggedAnError) {
  const fs::path sessions = data / "sessions";
  fs::create_directories(data);
  app::FrontEndOptions options;
  options.dataDir = data.string();
  options.scene = "forest2";
  options.width = 160;
  options.height = 90;
  options.standIn = [](int frame, double& seconds) {
    seconds = 1.0 / 60;
    return frame < 3;
  };
  ASSERT_EQ(app::RunGame(options), 0);
  ASSERT_TRUE(fs::is_directory(sessions));
  // The folder is made even for a clean session, but nothing stays in it.
  EXPECT_TRUE(fs::is_empty(sessions));

  options.standIn = [](int frame, double& seconds) {
    seconds = 1.0 / 60;
    // Logged in the middle of the session through the game's own log, which is what makes the
    // recording worth keeping.
    if (frame == 1) hearth::Log::Error("a wrong result seen by hand");
    return frame < 3;
  };
  // Capturing has to start before RunGame, because the notice naming the kept file goes to
  // standard error during the call.
  testing::internal::CaptureStderr();
  ASSERT_EQ(app::RunGame(options), 0);
  const std::string told = testing::internal::GetCapturedStderr();
  std::vector<fs::path> kept;
  for (const auto& entry : fs::directory_iterator(sessions)) kept.push_back(entry.path());
  // The script and its log (an empty store needs no copy).
  ASSERT_EQ(kept.size(), 2u);
  // A directory is listed in no particular order, so either entry may be the script.
  const fs::path script = kept[0].extension() == ".ews" ? kept[0] : kept[1];
  ASSERT_EQ(script.extension(), ".ews");
  EXPECT_NE(told.find("an error was logged; the recording of this session is kept at " + script.string()),
            std::string::npos)
      << told;
  EXPECT_NE(ReadFile(fs::path(script).replace_extension(".log")).find("error: a wrong result seen by hand"),
            std::string::npos);
  // The error was the stand-in's, not the game's: the replay reaches the same state.
  EXPECT_EQ(PlayFile(script).exit, app::kDriverOk);

  // A scene that does not load ends the session at once; its recording is kept and named,
  // and its replay fails where the window failed.
  fs::remove_all(sessions);
  options.scene = "no such scene";
  testing::internal::CaptureStderr();
  EXPECT_EQ(app::RunGame(options), app::kDriverError);
  const std::string failed = testing::internal::GetCapturedStderr();
  fs::path lost;
  for (const auto& entry : fs::directory_iterator(sessions))
    if (entry.path().extension() == ".ews") lost = entry.path();
  ASSERT_FALSE(lost.empty()) << failed;
  EXPECT_NE(failed.find("the recording of this session is kept at " + lost.string()), std::string::npos) << failed;
  const Replay replay = PlayFile(lost);
  EXPECT_EQ(replay.exit, app::kDriverError);
  EXPECT_NE(replay.Error().find("load: cannot load scene 'no such scene'"), std::string::npos) << replay.Error();
}

// ---------------------------------------------------------------- a crash

TEST(RecordingCrashTest, ACrashKeepsTheRecordingUpToItAndSaysWhere) {
  // The folder belongs to the parent test process. The child dies by a signal and runs no
  // destructors, so the files it wrote are still there for the checks below.
  TempDir dir{"recording-crash"};
  const fs::path script = dir.Path() / "crash.ews";
  // Runs in a child process. An early std::abort would satisfy `crashed`, since that accepts
  // SIGABRT, but the notice would not have been set and the message check would still fail the
  // test.
  const auto crash = [&] {
    app::RecordingPaths paths;
    std::string error;
    if (!app::PlanRecording(script, paths, error)) std::abort();
    app::Driver driver(std::cout, {});
    app::SessionRecorder recorder;
    if (!recorder.Start(paths, driver.World(), 5, error)) std::abort();
    // Set after Start has succeeded, when there is a script on disk for the notice to name.
    app::SetCrashNotice("the recording up to the crash is kept at " + script.string() + "\n");
    // The recorder writes a step down and the driver carries it out, so each step is given to
    // both, in the same order; otherwise the world and the recording would drift apart.
    recorder.Load("select");
    driver.RunLine("load select", 0);
    for (int i = 0; i < 3; ++i) {
      // `i % 2 == 0` gives down, up, down for the three frames, the sequence looked for in the
      // file below.
      recorder.Fed({.kind = hearth::sdl::FedInput::Kind::Key, .key = hearth::KeyCode::E, .down = i % 2 == 0});
      recorder.Frame(0.02, hearth::Screen::Width(), hearth::Screen::Height());
      driver.RunLine("frame 0.02", 0);
    }
    // Finish has not been called, so the script ends after its third frame with no state-hash
    // line.
    raise(SIGSEGV);
  };
  // Killed by the crash's signal, or by the abort a sanitizer makes of it.
  const auto crashed = [](int status) {
    // WTERMSIG has a meaning just when WIFSIGNALED is true, hence the order.
    return WIFSIGNALED(status) && (WTERMSIG(status) == SIGSEGV || WTERMSIG(status) == SIGABRT);
  };
  // The message is matched as a regular expression anywhere in the child's standard error, so the
  // dots in the path match any character.
  EXPECT_EXIT(crash(), crashed, "kept at " + script.string());

  // Every frame before the crash is in the file, and it plays; its end says it was cut short.
  const std::string text = ReadFile(script);
  // One unbroken run of lines: each key comes before the frame that uses it, and an unchanged
  // window size adds no "screen" line between frames.
  EXPECT_NE(text.find("key E down\nframe 0.02\nkey E up\nframe 0.02\nkey E down\nframe 0.02\n"), std::string::npos)
      << text;
  const Replay replay = PlayFile(script, "state time");
  EXPECT_EQ(replay.exit, app::kDriverError);
  EXPECT_NE(replay.Error().find("without its final state-hash check: it was cut short"), std::string::npos)
      << replay.Error();
  ASSERT_NE(replay.Find("time"), nullptr);
  // The driver still answers after refusing the missing end, and the count shows that all three
  // frames were played.
  EXPECT_EQ((*replay.Find("time"))["time"]["frame"], 3);
}

TEST(RecordingCrashTest, AScriptThatCannotBeWrittenInFullEndsAtTheFailureAndSaysSo) {
  TempDir dir{"recording-full"};
  const fs::path script = dir.Path() / "full.ews";
  // Runs in a child process, so the file limit does not reach the other tests. SIGXFSZ is ignored
  // because its default action would kill the child at the first write past the limit; ignored,
  // the write fails with EFBIG, whose text is "File too large".
  const auto fill = [&] {
    // A disk that fills after a few frames.
    signal(SIGXFSZ, SIG_IGN);
    // The limit is 2000 bytes for each file. A line such as "frame 0.016667" takes 15 bytes with
    // its newline, so the 400 frames below come to about 6000 bytes and are sure to cross it.
    const rlimit limit{2000, 2000};
    setrlimit(RLIMIT_FSIZE, &limit);
    app::RecordingPaths paths;
    std::string error;
    app::Driver driver(std::cout, {});
    app::SessionRecorder recorder;
    // Exit code 4 marks a failed setup, so it cannot be mistaken for the 3 that the test expects.
    if (!app::PlanRecording(script, paths, error) || !recorder.Start(paths, driver.World(), 0, error)) std::_Exit(4);
    for (int i = 0; i < 400; ++i) recorder.Frame(0.016667, hearth::Screen::Width(), hearth::Screen::Height());
    const bool whole = recorder.Finish(driver.World());
    std::fprintf(stderr, "%s", recorder.WriteError().c_str());
    // No exit handlers: a leak check in a child forked from a threaded test program can hang.
    std::_Exit(whole ? 0 : 3);
  };
  EXPECT_EXIT(fill(), testing::ExitedWithCode(3), "File too large");
  const std::string text = ReadFile(script);
  EXPECT_LE(text.size(), 2000u);
  // A recording that lost lines must not carry a closing hash, or the replay would report a
  // changed state instead of a script that was cut short.
  EXPECT_EQ(text.find("state-hash"), std::string::npos);
  EXPECT_EQ(PlayFile(script).exit, app::kDriverError);
}

// ---------------------------------------------------------------- damaged recordings

// `body` as a recording: its start, and the state hash it comes to at its end.
std::string AsRecording(const fs::path& folder, const std::string& body) {
  // Plays the body once with a bare "state-hash", which prints the hash instead of checking it,
  // then writes that hash into the closing line. `body` must end in a newline, since the last line
  // is appended straight to it.
  std::ostringstream out;
  app::Driver driver(out, {.scriptFolder = folder});
  std::istringstream in(body + "state-hash\n");
  EXPECT_EQ(driver.Run(in), app::kDriverOk) << out.str();
  std::string printed = out.str();
  // Takes the last object that begins with "parts", skipping whatever the body printed before it.
  // This relies on "parts" being the first key of the hash line; if it were not found, substr
  // would throw.
  const nlohmann::json hash = nlohmann::json::parse(printed.substr(printed.rfind("{\"parts\"")), nullptr, false);
  return "recording 1\n" + body + "state-hash " + hash["stateHash"].get<std::string>() + "\n";
}

// A recording made headless, with every kind of line the window writes.
std::string SmallRecording(const fs::path& folder) {
  // The damage cases below edit this text by exact match, so a changed line here needs its case
  // changed as well. The setup lines come before the first frame, and a second "screen" stands for
  // a resize during play.
  const std::string body =
      "seed 3\nprefs memory\nscreen 640 360\nmouse present\nload select\n"
      "key W down\nframe 0.016\nmouse-at 10 20.5\nmouse-move 1 -2\nframe 0.017\ntype \"a b\"\nscroll 2\n"
      "touch down 4 30 40 pointer\npointer-event down 30 40 left\nframe 0.015\ntouch up 4 30 40\n"
      "pointer-event up 30 40 left\ndevice-axis \"Gamepad Left X\" 0.5\nrelease-all\nscreen 800 600\nframe 0.02\n";
  return AsRecording(folder, body);
}

TEST(RecordingReplayTest, DamagedOrCutRecordingsAreRefusedClearly) {
  TempDir dir{"recording-damaged"};
  const std::string good = SmallRecording(dir.Path());
  // The undamaged recording has to pass first; otherwise the failures below would prove nothing
  // about the damage.
  ASSERT_EQ(PlayHeadless(good, dir.Path()).exit, app::kDriverOk);

  // Changes the first match. `from` must occur in the recording, since std::string::replace throws
  // when given npos.
  const auto replace = [&](const std::string& from, const std::string& to) {
    std::string text = good;
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  struct Case {
    const char* what;
    std::string script;
    int exit;
    const char* says;  // in the error, or the failed check's path
  };
  // The start of the last "frame" line; cutting here removes that frame and the closing hash
  // together.
  const std::size_t lastFrame = good.rfind("frame");
  // Two kinds of outcome: a script that breaks a rule is an error with a message, while one that
  // is still well formed, such as a step of 0.018 instead of 0.017, plays to its end and is caught
  // by the hash. Cutting 5 characters removes the newline and 4 characters of the hash, which the
  // command then refuses as wrong usage.
  const std::vector<Case> cases = {
      {"cut after a frame", good.substr(0, lastFrame), app::kDriverError, "without its final state-hash check"},
      {"cut inside the last line", good.substr(0, good.size() - 5), app::kDriverError, "state-hash: usage"},
      {"a time step changed", replace("frame 0.017", "frame 0.018"), app::kDriverExpectFailed, "stateHash"},
      {"stopped by a quit", replace("screen 800 600", "quit\nscreen 800 600"), app::kDriverError,
       "without its final state-hash check"},
      {"a frame left out", replace("frame 0.015\n", ""), app::kDriverExpectFailed, "stateHash"},
      {"a number torn", replace("mouse-at 10 20.5", "mouse-at 10 2\x01.5"), app::kDriverError, "mouse-at: expected"},
      {"an endless line", replace("scroll 2\n", "scroll 2" + std::string(app::kMaxScriptLineBytes, '0') + "\n"),
       app::kDriverError, "longer than 65536 bytes"},
      {"a step beyond a frame", replace("frame 0.02", "frame 5"), app::kDriverError, "frame: expected a number from 0 to 1"},
      {"a newer format", replace("recording 1", "recording 9"), app::kDriverError, "of format 9; this game plays format 1"},
      {"the start after a command", replace("recording 1\nseed 3", "seed 3\nrecording 1"), app::kDriverError,
       "on the first command"},
      {"a snapshot that is missing", replace("prefs memory", "prefs snapshot gone.sqlite3"), app::kDriverError,
       "cannot read the store"},
      {"a snapshot in another folder", replace("prefs memory", "prefs snapshot ../x.sqlite3"), app::kDriverError,
       "a name without folders"},
      {"a window of no size", replace("screen 640 360", "screen 0 360"), app::kDriverError, "screen: expected"},
  };
  for (const Case& c : cases) {
    const Replay replay = PlayHeadless(c.script, dir.Path());
    EXPECT_EQ(replay.exit, c.exit) << c.what;
    const nlohmann::json* failed = replay.Find("expect");
    // Picks the text to search by the expected kind of failure. If no check failed when one should
    // have, this is empty and the search below fails too.
    const std::string said = c.exit == app::kDriverError ? replay.Error()
                             : failed != nullptr        ? (*failed)["path"].get<std::string>()
                                                        : "";
    EXPECT_NE(said.find(c.says), std::string::npos) << c.what << ": " << said;
  }
}

TEST(RecordingReplayTest, ADamagedStoreCopyIsRefusedAndLeftAsItIs) {
  TempDir dir{"recording-store"};
  // Begins like a SQLite file, but what follows is no database, so the content has to be examined
  // for it to be refused.
  const std::string junk = "SQLite format 3" + std::string(600, '\x5a');
  WriteFile(dir.Path() / "s.prefs.sqlite3", junk);
  // No closing hash is needed, because the replay stops at the "prefs" line before it could be
  // missed.
  const Replay replay = PlayHeadless("recording 1\nprefs snapshot s.prefs.sqlite3\nframe 0.01\n", dir.Path());
  EXPECT_EQ(replay.exit, app::kDriverError);
  EXPECT_NE(replay.Error().find("prefs: cannot read the store"), std::string::npos) << replay.Error();
  // Opening the copy must not repair, replace or truncate it: it is the evidence that came with
  // the recording.
  EXPECT_EQ(ReadFile(dir.Path() / "s.prefs.sqlite3"), junk);
}

TEST(RecordingReplayTest, TheStartOfARecordingIsReadBeforeTheWindowOpens) {
  struct Case {
    std::string text;
    bool recording;
    // Zero by zero means that the start gave no usable size.
    int width, height;
  };
  // The last valid "screen" before the first frame wins: 1280 by 720 followed by 640 by 360 gives
  // the latter. An unusable one is passed over and leaves the earlier size standing, so 640 by 360
  // followed by 9 by 9 stays 640 by 360. Comments and blank lines may come before "recording", but
  // another command or an overlong line may not.
  const std::vector<Case> cases = {
      {"# a comment\n\nrecording 1\nseed 2\nscreen 800 600\nframe 0.1\n", true, 800, 600},
      {"recording 1\nscreen 1280 720\nload forest2\nscreen 640 360\nframe 0.1\n", true, 640, 360},
      {"recording 1\nscreen 640 360\nscreen 9 9\nframe 0.1\n", true, 640, 360},
      {"recording 1\nframe 0.1\nscreen 800 600\n", true, 0, 0},  // after the first frame: not the start
      {"recording 1\nscreen 9 9\n", true, 0, 0},                 // smaller than a window is
      {"recording 1\nscreen 800 \"600\n", true, 0, 0},
      {"seed 1\nrecording 1\n", false, 0, 0},
      {"", false, 0, 0},
      {std::string(app::kMaxScriptLineBytes + 1, '#') + "\nrecording 1\n", false, 0, 0},
      {"\"recording 1\n", false, 0, 0},
  };
  for (const Case& c : cases) {
    std::istringstream in(c.text);
    app::RecordingStart start;
    std::string error;
    EXPECT_EQ(app::ReadRecordingStart(in, start, error), c.recording) << c.text.substr(0, 40);
    EXPECT_EQ(start.width, c.width) << c.text.substr(0, 40);
    EXPECT_EQ(start.height, c.height) << c.text.substr(0, 40);
    // An error is given exactly when the text is not a recording; a bad size alone is not one.
    EXPECT_EQ(error.empty(), c.recording) << c.text.substr(0, 40);
  }
}

// ---------------------------------------------------------------- the command line

std::string Program() { return std::string(EMBERWILD_BINARY); }

// Quotes a path for the shell that Capture starts. A path with a single quote in it would end the
// quoting early.
std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

TEST(RecordingCommandLineTest, ARecordingPlaysFromAnyFolderHeadlessAndInTheWindow) {
  TempDir dir{"recording-cli"};
  {
    auto store = hearth::SqlitePreferences::Open(dir.Path() / "bug.prefs.sqlite3", nullptr);
    ASSERT_TRUE(store);
    store->SetInt("myJewels", 12);
  }
  const std::string body = "prefs snapshot bug.prefs.sqlite3\nscreen 200 120\nload select\nkey E down\nframe 0.02\n"
                           "key E up\nframe 0.03\n";
  // Three variants of one body: complete with its hash, started as a recording but lacking the
  // end, and a plain script with neither.
  WriteFile(dir.Path() / "bug.ews", AsRecording(dir.Path(), body));
  WriteFile(dir.Path() / "cut.ews", "recording 1\n" + body);
  WriteFile(dir.Path() / "plain.ews", body);
  struct Case {
    std::string command;
    int exit;
    const char* says;
  };
  // `env` sets the video driver for that one command, leaving the test's own environment alone.
  const std::string replay = "env SDL_VIDEODRIVER=offscreen " + Program() + " --replay ";
  const std::vector<Case> cases = {
      {Program() + " --headless --script " + Quoted(dir.Path() / "bug.ews"), app::kDriverOk, "\"stateHash\""},
      {replay + Quoted(dir.Path() / "bug.ews"), app::kDriverOk, "\"stateHash\""},
      {Program() + " --headless --script " + Quoted(dir.Path() / "cut.ews"), app::kDriverError, "cut short"},
      {replay + Quoted(dir.Path() / "cut.ews"), app::kDriverError, "cut short"},
      {replay + Quoted(dir.Path() / "plain.ews"), app::kDriverError, "this is no recording"},
      {replay + Quoted(dir.Path() / "none.ews"), app::kDriverError, "cannot read the recording"},
      {Program() + " --headless --replay " + Quoted(dir.Path() / "bug.ews"), app::kDriverError, "play in the window"},
  };
  for (const Case& c : cases) {
    int status = 0;
    // From another folder: the copy of the store is found beside the script.
    const std::string out = emberwild_test::Capture("cd / && " + c.command, status);
    // The program's exit status is the driver's own code, so it can be compared with the same
    // constants as a replay in this process.
    EXPECT_EQ(status, c.exit) << c.command << "\n" << out;
    EXPECT_NE(out.find(c.says), std::string::npos) << c.command << "\n" << out;
  }
}

TEST(RecordingCommandLineTest, ThePlayerChoosesToKeepEverySession) {
  TempDir dir{"recording-setting"};
  const fs::path data = dir.Path() / "data";
  int status = 0;
  std::string out = emberwild_test::Capture(Program() + " --record-sessions on --data-dir " + Quoted(data), status);
  ASSERT_EQ(status, 0) << out;
  EXPECT_NE(out.find("every session in the window is kept under " + (data / "sessions").string()), std::string::npos)
      << out;
  {
    auto store = hearth::SqlitePreferences::Open(data / hearth::PreferencesFileName, nullptr);
    ASSERT_TRUE(store);
    // The choice is kept in the player's store as 1 or 0, so the session started below picks it up
    // from the data folder without an option of its own.
    EXPECT_EQ(store->GetInt(app::kRecordSessionsKey), 1);
  }
  // A session that went well is kept now, and plays to its end.
  ScopedEnv video{"SDL_VIDEODRIVER", "offscreen"};
  app::FrontEndOptions options;
  options.dataDir = data.string();
  options.scene = "select";
  options.width = 160;
  options.height = 90;
  options.standIn = [](int frame, double& seconds) {
    seconds = 0.02;
    return frame < 3;
  };
  ASSERT_EQ(app::RunGame(options), 0);
  // Counts scripts alone, since a kept session also has a log and may have a copy of the store
  // beside it.
  std::vector<fs::path> scripts;
  for (const auto& entry : fs::directory_iterator(data / "sessions"))
    if (entry.path().extension() == ".ews") scripts.push_back(entry.path());
  ASSERT_EQ(scripts.size(), 1u);
  EXPECT_EQ(PlayFile(scripts[0]).exit, app::kDriverOk);

  out = emberwild_test::Capture(Program() + " --record-sessions off --data-dir " + Quoted(data), status);
  ASSERT_EQ(status, 0) << out;
  auto store = hearth::SqlitePreferences::Open(data / hearth::PreferencesFileName, nullptr);
  ASSERT_TRUE(store);
  EXPECT_EQ(store->GetInt(app::kRecordSessionsKey), 0);
  // Neither "on" nor "off". The test asks just that it is refused, not for a particular code.
  out = emberwild_test::Capture(Program() + " --record-sessions maybe --data-dir " + Quoted(data), status);
  EXPECT_NE(status, 0) << out;
}

// ---------------------------------------------------------------- files and words

TEST(RecordingFilesTest, ARecordingNeverReplacesAFile) {
  TempDir dir{"recording-plan"};
  const fs::path folder = dir.Path();
  // A recording is a set of files sharing one stem, so a log or a store copy with that stem blocks
  // the name just as a script does.
  WriteFile(folder / "taken.ews", "mine");
  WriteFile(folder / "log-taken.log", "mine");
  WriteFile(folder / "store-taken.prefs.sqlite3", "mine");
  // A link to nothing. A plain exists() follows the link and says false, so the link itself has to
  // be looked at to count the name as taken.
  fs::create_symlink(folder / "nowhere", folder / "link.ews");
  struct Case {
    fs::path script;
    const char* says;  // empty: planned
  };
  // The name ".ews" is refused because std::filesystem treats a leading dot as part of the stem:
  // such a name has no extension.
  const std::vector<Case> cases = {
      {folder / "new.ews", ""},
      {folder / "taken.ews", "exists; a recording never replaces a file"},
      {folder / "log-taken.ews", "exists"},
      {folder / "store-taken.ews", "exists"},
      {folder / "link.ews", "exists"},
      {folder / "plain.txt", "give a name ending in .ews"},
      {folder / ".ews", "give a name ending in .ews"},
      {folder / "missing" / "a.ews", "does not exist"},
      {folder / "bad\nname.ews", "no control characters"},
  };
  for (const Case& c : cases) {
    app::RecordingPaths paths;
    std::string error;
    EXPECT_EQ(app::PlanRecording(c.script, paths, error), std::string(c.says).empty()) << c.script;
    // For a planned case `says` is empty and is found in any text, so this line checks the refused
    // cases alone.
    EXPECT_NE(error.find(c.says), std::string::npos) << c.script << ": " << error;
  }
  EXPECT_EQ(ReadFile(folder / "taken.ews"), "mine");

  // --record over a taken name stops before any window opens, the file as it was.
  app::FrontEndOptions options;
  options.dataDir = (folder / "data").string();
  options.record = (folder / "taken.ews").string();
  // Ends the session at its first frame, so the test could not hang if a window did open.
  options.standIn = [](int, double&) { return false; };
  testing::internal::CaptureStderr();
  EXPECT_EQ(app::RunGame(options), app::kDriverError);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("--record: "), std::string::npos);
  EXPECT_EQ(ReadFile(folder / "taken.ews"), "mine");
}

TEST(RecordingFilesTest, TheSessionsFolderKeepsTheNewestRecordingsAndNothingElseGoes) {
  TempDir dir{"recording-sessions"};
  const fs::path folder = dir.Path();
  // Three old sessions, written from oldest to newest, each a script with its log.
  for (const char* stem : {"session-20261224-100000", "session-20261225-100000", "session-20261226-090000"}) {
    WriteFile(folder / (std::string(stem) + ".ews"), "recording 1\n");
    WriteFile(folder / (std::string(stem) + ".log"), "");
  }
  WriteFile(folder / "session-20261223-100000.prefs.sqlite3", "a copy whose script is gone");
  WriteFile(folder / "notes.ews", "the player's own");
  app::RecordingPaths paths;
  std::string error;
  // The limit of 2 counts the session being planned: it and the newest old one make two, so the
  // two older sessions go, with their logs.
  ASSERT_TRUE(app::PlanSessionRecording(folder, paths, error, 2)) << error;
  EXPECT_EQ(paths.script.parent_path(), folder);
  EXPECT_TRUE(paths.script.filename().string().starts_with("session-"));
  EXPECT_FALSE(fs::exists(folder / "session-20261224-100000.ews"));
  EXPECT_FALSE(fs::exists(folder / "session-20261224-100000.log"));
  EXPECT_FALSE(fs::exists(folder / "session-20261225-100000.ews"));
  EXPECT_TRUE(fs::exists(folder / "session-20261226-090000.ews"));
  EXPECT_TRUE(fs::exists(folder / "session-20261226-090000.log"));
  EXPECT_TRUE(fs::exists(folder / "notes.ews"));
  // Clearing goes by scripts, so a store copy without one is left alone.
  EXPECT_TRUE(fs::exists(folder / "session-20261223-100000.prefs.sqlite3"));
}

TEST(RecordingWordsTest, NumbersReadBackAsTheSameBits) {
  // Values that a short decimal would lose: the largest float, the smallest denormal, the next
  // float after 1 and negative zero. 16777217 is 2^24 + 1, which a float cannot hold, so it is
  // already rounded to 16777216 here.
  const std::vector<float> floats = {0.1f,
                                     -2.5f,
                                     1e-7f,
                                     16777217.0f,
                                     3.4028235e38f,
                                     std::numeric_limits<float>::denorm_min(),
                                     std::nextafter(1.0f, 2.0f),
                                     -0.0f,
                                     0.33333334f};
  for (const float value : floats) {
    float back = 0;
    std::string error;
    ASSERT_TRUE(app::ReadFloat(app::ScriptWord(value), back, error)) << app::ScriptWord(value) << ": " << error;
    // Compares bits because -0.0f == 0.0f would hide a lost sign.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(back), std::bit_cast<std::uint32_t>(value)) << app::ScriptWord(value);
  }
  // Frame times are doubles, so they need more digits than a float would: 1.0 / 60 must not come
  // back as its nearest float.
  for (const double value : {1.0 / 60, 0.016667, 0.1, 1e-6}) {
    double back = 0;
    std::string error;
    ASSERT_TRUE(app::ReadFloat(app::ScriptWord(value), back, error));
    EXPECT_EQ(back, value);
  }
  // Nothing fed is undefined; a word the driver refuses would end the replay.
  EXPECT_EQ(app::ScriptWord(std::numeric_limits<float>::quiet_NaN()), "0");
}

TEST(RecordingWordsTest, EveryTextFedComesBackAsItWasTyped) {
  // Each text holds something the script syntax could trip over: a space, quotes, a backslash, the
  // comment sign, characters beyond ASCII and a lone tab.
  for (const std::string text : {"2", "a b", "say \"hi\"", "back\\slash", "#hash", "汉字", "\t"}) {
    std::ostringstream out;
    app::Driver driver(out, {});
    const std::vector<std::string> lines = app::FedLines({.kind = hearth::sdl::FedInput::Kind::Text, .text = text});
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_TRUE(driver.RunLine(lines[0], 1)) << lines[0] << out.str();
    // The typed text is looked at after a frame has run, since that is when the game would see it.
    ASSERT_TRUE(driver.RunLine("frame 0.01", 2)) << out.str();
    EXPECT_EQ(hearth::Input::InputString(), text) << lines[0];
  }
}

}  // namespace
