#include "app/cli.h"

#include <CLI/CLI.hpp>
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/driver.h"
#include "app/prefs_inspector.h"

#ifndef EMBERWILD_VERSION
#define EMBERWILD_VERSION "0.0.0"
#endif

namespace app {
namespace {

// The headless demo: the forest level, a few seconds of play, its state.
constexpr const char* kDemoScript =
    "load forest2\n"
    "step 3\n"
    "state\n";

struct Arguments {
  bool headless = false;
  bool demo = false;
  std::string script;
  std::string dataDir;
  std::string content;
  std::uint64_t seed = 0;
  double fps = 60;
};

int RunDriver(const Arguments& arguments) {
  DriverOptions options;
  options.contentRoot = arguments.content;
  options.dataDir = arguments.dataDir;
  options.seed = arguments.seed;
  options.framesPerSecond = arguments.fps;
  Driver driver(std::cout, options);
  if (driver.ExitCode() != kDriverOk) return driver.ExitCode();
  if (arguments.demo) {
    std::istringstream demo(kDemoScript);
    return driver.Run(demo);
  }
  if (arguments.script == "-") return driver.Run(std::cin);
  std::ifstream file(arguments.script);
  if (!file) {
    std::cerr << "emberwild: cannot read the script '" << arguments.script << "'\n";
    return kDriverError;
  }
  return driver.Run(file);
}

}  // namespace

int RunCommandLine(int argc, char** argv) {
  // The save inspector has words of its own.
  if (argc >= 2 && std::string(argv[1]) == "prefs")
    return RunPrefsCommand(std::vector<std::string>(argv + 2, argv + argc), std::cout, std::cerr);

  CLI::App cli{"Emberwild: a first-person survival game.\n"
               "Without options it plays the game; --headless runs a driver script instead.\n"
               "emberwild prefs list|get KEY|dump [--data-dir DIR] [--json] shows a saved game."};
  cli.set_version_flag("--version", std::string("emberwild ") + EMBERWILD_VERSION);
  Arguments arguments;
  cli.add_flag("--headless", arguments.headless, "Run without a window, driven by a script");
  auto* script = cli.add_option("--script", arguments.script, "Driver script to run (- for standard input)")
                     ->type_name("FILE|-");
  auto* demo = cli.add_flag("--demo", arguments.demo, "Run the headless demo: the forest level for a few seconds");
  script->excludes(demo);
  cli.add_option("--data-dir", arguments.dataDir, "Folder of the saved game (default: $XDG_DATA_HOME/emberwild)")
      ->type_name("DIR");
  cli.add_option("--content", arguments.content, "Content folder to load instead of the built-in one")
      ->type_name("DIR")
      ->check(CLI::ExistingDirectory);
  cli.add_option("--seed", arguments.seed, "Seed of the game's randomness")->capture_default_str();
  cli.add_option("--fps", arguments.fps, "Frames a second of a headless run")->check(CLI::Range(1.0, 1000.0))
      ->capture_default_str();
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    return cli.exit(error);
  }

  if (arguments.headless) {
    if (arguments.script.empty() && !arguments.demo) {
      std::cerr << "emberwild: --headless needs --script FILE|- or --demo\n";
      return kDriverError;
    }
    return RunDriver(arguments);
  }
  if (!arguments.script.empty()) {
    std::cerr << "emberwild: --script runs with --headless\n";
    return kDriverError;
  }
  // The windowed front end is a later addition; until then the game shows itself headless.
  std::cerr << "emberwild: this build has no window yet; running the headless demo\n";
  arguments.demo = true;
  return RunDriver(arguments);
}

}  // namespace app
