/*
 * Turns the command line into one run of the program and returns its exit code. The words prefs,
 * soak and check go straight to their own commands; everything else is parsed into one Arguments
 * record. A stored setting is handled first, then headless runs, and what remains goes to the
 * front end as FrontEndOptions. Headless runs build a Driver and feed it text, either a script or
 * lines composed here, so a scene option is simply a load line run before the rest. Option
 * conflicts are caught partly by the parser and partly by checks before a mode starts.
 */
#include "app/cli.h"

#include <CLI/CLI.hpp>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/content_check.h"
#include "app/driver.h"
#include "app/front_end.h"
#include "app/icon_render.h"
#include "app/prefs_inspector.h"
#include "app/recording.h"
#include "app/soak.h"
#include "app/sound.h"
#include "hearth/audio.h"
#include "hearth/preferences.h"

#ifndef EMBERWILD_VERSION
// Used only when the build does not define a version itself.
#define EMBERWILD_VERSION "0.0.0"
#endif

namespace app {
namespace {

// The headless demo: a level (the forest unless --scene names another), a few seconds
// of play, its state.
constexpr const char* kDemoScene = "forest2";
// RunScriptOf puts a load line in front of this, which makes it a complete driver script.
constexpr const char* kDemoPlay =
    "step 3\n"
    "state\n";

// The defaults double as "not given": an empty string or a benchFrames of 0 means the option was
// absent, and the mode checks in RunCommandLine rely on that.
struct Arguments {
  bool headless = false;
  bool demo = false;
  bool sound = false;
  std::string script;
  std::string dataDir;
  std::string content;
  std::uint64_t seed = 0;
  double fps = 60;
  std::string scene;
  std::string size;
  std::string screenshot;
  double after = 0;
  int benchFrames = 0;
  std::string record;
  std::string replay;
  std::string recordSessions;
  bool gles = false;
  std::string renderIcons;
  int iconSize = 64;
};

// Width and height are not copied here; RunCommandLine fills them from --size, and without it they
// keep the defaults of FrontEndOptions.
FrontEndOptions FrontEndFrom(const Arguments& arguments) {
  FrontEndOptions options;
  options.contentRoot = arguments.content;
  options.dataDir = arguments.dataDir;
  options.seed = arguments.seed;
  options.scene = arguments.scene;
  options.screenshot = arguments.screenshot;
  options.after = arguments.after;
  options.script = arguments.script;
  options.benchFrames = arguments.benchFrames;
  options.record = arguments.record;
  options.replay = arguments.replay;
  options.gles = arguments.gles || EnvironmentAsksGles();
  return options;
}

// The driver line that loads `scene`, quoted so any name stays one word.
std::string LoadLine(const std::string& scene) {
  std::string line = "load \"";
  for (const char c : scene) {
    // A quote or backslash in the name gets a backslash before it, so a"b becomes load "a\"b" and
    // the quote does not end the word early.
    if (c == '"' || c == '\\') line += '\\';
    line += c;
  }
  return line + "\"\n";
}

// A save folder that is not there yet is made, for every front end alike.
bool PrepareDataDir(const std::string& dataDir) {
  // An empty name means no folder was given, so there is nothing to make.
  if (dataDir.empty()) return true;
  std::error_code ec;
  std::filesystem::create_directories(dataDir, ec);
  // create_directories returns false for a folder that already exists, so its result is ignored;
  // the error code and the is_directory test decide. The error_code overloads report failure
  // without throwing.
  if (!ec && std::filesystem::is_directory(dataDir, ec)) return true;
  std::cerr << "emberwild: cannot use the save folder '" << dataDir << "': "
            << (ec ? ec.message() : std::string("it is not a folder")) << "\n";
  return false;
}

// Without a window to ask the player in, play does not start on a damaged store.
bool RefuseDamagedStore(const std::string& dataDir) {
  if (dataDir.empty()) return false;
  std::string error;
  if (!IsDamagedStore(dataDir, &error)) return false;
  std::cerr << DamagedSaveMessage(dataDir, error)
            << "emberwild: play without a window does not start on a damaged saved game; restore it with "
               "`emberwild prefs restore-backup` first\n";
  return true;
}

int RunScriptOf(Driver& driver, const Arguments& arguments);

int RunDriver(const Arguments& arguments) {
  // Checked before the Driver is built, because the Driver is given the same folder.
  if (RefuseDamagedStore(arguments.dataDir)) return kDriverError;
  DriverOptions options;
  options.contentRoot = arguments.content;
  options.dataDir = arguments.dataDir;
  options.seed = arguments.seed;
  options.framesPerSecond = arguments.fps;
  // For plays/a.ews the folder is plays, while a bare file name gives an empty path. Standard
  // input has no folder, so the option keeps its default.
  if (arguments.script != "-") options.scriptFolder = std::filesystem::path(arguments.script).parent_path();
  Driver driver(std::cout, options);
  // The constructor has no return value, so a failed set-up is read from the exit code before
  // anything runs.
  if (driver.ExitCode() != kDriverOk) return driver.ExitCode();
  if (arguments.sound) {
    std::string error;
    // Sound needs the driver's world, so it starts after the driver is built, and before the
    // script so that the first sounds are heard.
    if (!StartSound(driver.World(), true, error)) {
      std::cerr << "emberwild: --sound: " << error << "\n";
      return kDriverError;
    }
  }
  // Held in a variable so that the sound clean-up below runs after a failed script too, and the
  // script's own result is still what gets returned.
  const int code = RunScriptOf(driver, arguments);
  if (arguments.sound) {
    // The script ran faster than its sounds are heard: let them finish, then close the device.
    DrainSound(10);
    hearth::Audio::Reset();
  }
  return code;
}

int RunScriptOf(Driver& driver, const Arguments& arguments) {
  if (arguments.demo) {
    std::istringstream demo(LoadLine(arguments.scene.empty() ? kDemoScene : arguments.scene) + kDemoPlay);
    return driver.Run(demo);
  }
  // Declared outside the branch because the stream must stay open until the final Run. The script
  // is opened before the scene loads, so an unreadable file fails without loading a level.
  std::ifstream file;
  if (arguments.script != "-") {
    file.open(arguments.script);
    if (!file) {
      std::cerr << "emberwild: cannot read the script '" << arguments.script << "'\n";
      return kDriverError;
    }
  }
  // --scene opens the level the script then plays, as it does for a screenshot.
  if (!arguments.scene.empty()) {
    std::istringstream load(LoadLine(arguments.scene));
    // The load runs on the same driver as the script, so the script starts in the loaded level. If
    // the load fails, the script is not run.
    if (driver.Run(load) != kDriverOk) return driver.ExitCode();
  }
  return driver.Run(arguments.script == "-" ? static_cast<std::istream&>(std::cin) : file);
}

// Stores whether every session in the window is kept, for the sessions to come.
int StoreRecordSessions(const Arguments& arguments) {
  if (RefuseDamagedStore(arguments.dataDir)) return kDriverError;
  std::string error;
  std::filesystem::path dataDir = arguments.dataDir;
  // The setting has to be written to a real file, so the default folder is worked out here; an
  // empty result means that failed and error says why.
  if (dataDir.empty()) dataDir = hearth::DefaultDataDir(&error);
  if (dataDir.empty()) {
    std::cerr << "emberwild: " << error << "\n";
    return kDriverError;
  }
  auto store = hearth::SqlitePreferences::Open(dataDir / hearth::PreferencesFileName, &error);
  // The parser accepts only on and off, so anything other than on is off here.
  const bool keep = arguments.recordSessions == "on";
  // A store that did not open short-circuits the write. The message then comes from opening;
  // otherwise it comes from the store's last error.
  if (!store || !store->SetInt(kRecordSessionsKey, keep ? 1 : 0)) {
    std::cerr << "emberwild: the setting was not stored: " << (store ? store->LastError() : error) << "\n";
    return kDriverError;
  }
  std::cout << (keep ? "emberwild: every session in the window is kept under " + (dataDir / "sessions").string()
                     : std::string("emberwild: a session in the window is kept only when it logs an error or crashes"))
            << "\n";
  return kDriverOk;
}

}  // namespace

int RunCommandLine(int argc, char** argv) {
  // The save inspector has words of its own.
  if (argc >= 2 && std::string(argv[1]) == "prefs")
    return RunPrefsCommand(std::vector<std::string>(argv + 2, argv + argc), std::cout, std::cerr);
  // These words count only as the first argument and are tested before the parser is set up, since
  // they take arguments of their own. Everything after the word is passed on, possibly an empty
  // list.
  if (argc >= 2 && std::string(argv[1]) == "soak")
    return RunSoakCommand(std::vector<std::string>(argv + 2, argv + argc), std::cout, std::cerr);
  if (argc >= 2 && std::string(argv[1]) == "check")
    return RunCheckCommand(std::vector<std::string>(argv + 2, argv + argc), std::cout, std::cerr);

  CLI::App cli{"Emberwild: a first-person survival game.\n"
               "Without options it plays the game in a window; --headless runs a driver script instead,\n"
               "--screenshot writes a picture and --bench-frames prints frame times, both without a display.\n"
               "emberwild prefs list|get KEY|dump [--data-dir DIR] [--json] shows a saved game.\n"
               "emberwild check [--content DIR] checks every content file and prints each problem."};
  cli.set_version_flag("--version", std::string("emberwild ") + EMBERWILD_VERSION);
  // The options below are bound to these fields by reference and parsing writes into them, so the
  // record must outlive the parse.
  Arguments arguments;
  cli.add_flag("--headless", arguments.headless, "Run without a window, driven by a script");
  auto* script = cli.add_option("--script", arguments.script, "Driver script to run (- for standard input)")
                     ->type_name("FILE|-");
  auto* demo = cli.add_flag("--demo", arguments.demo, "Run the headless demo: the forest level for a few seconds");
  cli.add_flag("--sound", arguments.sound,
               "With --headless: play the sounds on SDL's audio device (SDL_AUDIODRIVER chooses it)");
  // In CLI11 an exclusion works in both directions, so each conflicting pair is declared once.
  script->excludes(demo);
  cli.add_option("--data-dir", arguments.dataDir, "Folder of the saved game (default: $XDG_DATA_HOME/emberwild)")
      ->type_name("DIR");
  // This folder must already exist or parsing fails, unlike the one for --data-dir, which
  // PrepareDataDir makes.
  cli.add_option("--content", arguments.content, "Content folder to load instead of the built-in one")
      ->type_name("DIR")
      ->check(CLI::ExistingDirectory);
  cli.add_option("--seed", arguments.seed, "Seed of the game's randomness")->capture_default_str();
  cli.add_option("--fps", arguments.fps, "Frames a second of a headless run")->check(CLI::Range(1.0, 1000.0))
      ->capture_default_str();
  cli.add_option("--scene", arguments.scene,
                 "Scene to open (default: boot; forest2 for --demo and --bench-frames; with --script, "
                 "loaded before the script runs)")
      ->type_name("NAME");
  auto* gles = cli.add_flag("--gles", arguments.gles,
               "Draw on OpenGL ES 3.0, as phones do, instead of desktop OpenGL 3.3 (also EMBERWILD_GLES=1)");
  cli.add_option("--size", arguments.size, "Window or picture size in pixels (default 1280x720)")->type_name("WxH");
  auto* screenshot = cli.add_option("--screenshot", arguments.screenshot, "Render one frame offscreen to a PNG")
                         ->type_name("FILE.png");
  cli.add_option("--after", arguments.after, "Seconds of play before the screenshot")
      ->check(CLI::Range(0.0, 86400.0))
      ->type_name("SECONDS");
  auto* bench = cli.add_option("--bench-frames", arguments.benchFrames,
                               "Render N frames offscreen and print the renderer's and the game logic's frame times")
                    ->check(CLI::Range(1, 1000000))
                    ->type_name("N");
  screenshot->excludes(bench);
  auto* icons = cli.add_option("--render-icons", arguments.renderIcons,
                               "Draw every item's icon from its model offscreen into DIR (see docs/icons.md)")
                    ->type_name("DIR");
  cli.add_option("--icon-size", arguments.iconSize, "Side of the icons --render-icons draws, pixels")
      ->check(CLI::Range(16, 1024))
      ->capture_default_str();
  icons->excludes(screenshot);
  icons->excludes(bench);
  auto* record = cli.add_option("--record", arguments.record,
                                "Record the session in the window as a driver script (a new file; see docs/replays.md)")
                     ->type_name("FILE.ews");
  auto* replay = cli.add_option("--replay", arguments.replay,
                                "Play a recorded session in a window at its recorded pace")
                     ->type_name("FILE.ews");
  record->excludes(replay);
  record->excludes(screenshot);
  record->excludes(bench);
  replay->excludes(screenshot);
  replay->excludes(bench);
  replay->excludes(script);
  auto* recordSessions =
      cli.add_option("--record-sessions", arguments.recordSessions,
                     "Keep (on) the recording of every session in the window under the data folder's sessions/, "
                     "or only of those that go wrong (off); stored for the sessions to come")
          ->check(CLI::IsMember({"on", "off"}))
          ->type_name("on|off");
  // --data-dir is left out of this list on purpose of use: it selects the store that the setting
  // is written to.
  for (CLI::Option* other : {script, demo, screenshot, bench, record, replay, gles}) recordSessions->excludes(other);
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    // --help and --version also arrive here, because CLI11 throws for them too; exit prints the
    // right text and returns 0 for those and an error code for real mistakes.
    return cli.exit(error);
  }

  // Comes after parsing, so a mistyped command or --help creates no folder.
  if (!PrepareDataDir(arguments.dataDir)) return kDriverError;
  // Returns before a mode is chosen, so even together with --headless this only stores the setting
  // and plays nothing.
  if (!arguments.recordSessions.empty()) return StoreRecordSessions(arguments);
  if (arguments.headless) {
    if (!arguments.screenshot.empty() || arguments.benchFrames > 0 || !arguments.renderIcons.empty()) {
      std::cerr << "emberwild: --screenshot and --bench-frames render, so they run without --headless\n";
      return kDriverError;
    }
    // Only the flag is refused. The environment setting is read in FrontEndFrom, which a headless
    // run does not reach, so having it set does not stop a script.
    if (arguments.gles) {
      std::cerr << "emberwild: --gles chooses how the window draws; a headless run draws nothing\n";
      return kDriverError;
    }
    if (!arguments.record.empty() || !arguments.replay.empty()) {
      std::cerr << "emberwild: --record and --replay play in the window; a headless run replays with --script FILE.ews\n";
      return kDriverError;
    }
    if (arguments.script.empty() && !arguments.demo) {
      std::cerr << "emberwild: --headless needs --script FILE|- or --demo\n";
      return kDriverError;
    }
    return RunDriver(arguments);
  }
  // From here on the run is not headless, so options that need a driver run are turned away before
  // the front end is prepared.
  if (arguments.sound) {
    std::cerr << "emberwild: --sound is for --headless; the window always plays sound\n";
    return kDriverError;
  }
  if (arguments.demo) {
    std::cerr << "emberwild: --demo runs with --headless\n";
    return kDriverError;
  }
  FrontEndOptions options = FrontEndFrom(arguments);
  // ParseSize writes straight into the options, and a malformed size ends the run before any mode
  // starts.
  if (!arguments.size.empty() && !ParseSize(arguments.size, options.width, options.height)) {
    std::cerr << "emberwild: --size takes WIDTHxHEIGHT, each 16 to 8192 (e.g. 1280x720)\n";
    return kDriverError;
  }
  if (!arguments.renderIcons.empty()) return RunRenderIcons(options, arguments.renderIcons, arguments.iconSize);
  // Tested before the script check below because --script may go with --screenshot; FrontEndFrom
  // has already passed the script on in the options.
  if (!arguments.screenshot.empty()) return RefuseDamagedStore(arguments.dataDir) ? kDriverError : RunScreenshot(options);
  if (!arguments.script.empty()) {
    std::cerr << "emberwild: --script runs with --headless or --screenshot\n";
    return kDriverError;
  }
  // Like a screenshot, this runs without a window, so a damaged store in the given folder ends it
  // here.
  if (arguments.benchFrames > 0) return RefuseDamagedStore(arguments.dataDir) ? kDriverError : RunBenchFrames(options);
  // Replays and normal play open a window, so RefuseDamagedStore is not applied to them.
  if (!arguments.replay.empty()) return RunReplay(options);
  return RunGame(options);
}

}  // namespace app
