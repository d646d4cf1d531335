#pragma once
// The soak: random legal play through the driver, from a seed, with the game's bookkeeping
// checked after every action. A broken rule stops the run with the step that broke it and
// the driver script that plays it again.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace hearth {
class World;
}

namespace app {

/// How one soak run plays.
struct SoakOptions {
  std::uint64_t seed = 1;
  int actions = 200;                  ///< actions of one run (an action is one or a few driver lines)
  std::string contentRoot;            ///< empty: the default content folder
  std::filesystem::path storeFile;    ///< empty: the in-memory store; else a fresh SQLite file there
  /// Called after each action's lines, before its checks, with the action's number and name:
  /// a test plants a fault there to see the soak catch it.
  std::function<void(hearth::World& world, int action, const std::string& name)> tamper;
};

/// A broken rule: the action that broke it (1-based) and what was seen.
struct SoakViolation {
  int action = 0;
  std::string what;
};

/// What a run did.
struct SoakRun {
  std::uint64_t seed = 0;
  int actions = 0;                    ///< actions run
  int lines = 0;                      ///< driver lines run
  int refused = 0;                    ///< lines the driver answered with an error (each checked to change nothing)
  std::optional<SoakViolation> violation;
  std::vector<std::string> script;    ///< every line run, as a driver script that plays the run again
};

/// Plays one run.
SoakRun RunSoak(const SoakOptions& options);

/// `emberwild soak [--seed N] [--seeds N] [--minutes M] [--actions N] [--out DIR] [--file-store]`:
/// runs seeds N, N+1, ... until the count or the time is up, printing progress; 0 when no rule
/// broke, 1 (with the seed, the action and the script written to DIR) when one did, 2 on bad words.
int RunSoakCommand(const std::vector<std::string>& words, std::ostream& out, std::ostream& err);

}  // namespace app
