#pragma once
// The headless driver: runs a script of commands against a world and prints what it is
// asked for as one JSON object per line.

#include <filesystem>
#include <iosfwd>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/commands.h"
#include "hearth/log.h"

namespace hearth {
class World;
}

namespace app {

/// The most frames one command may run (`step`, `frames`), so no script line runs for hours.
inline constexpr long long kMaxFramesPerCommand = 1'000'000;

/// How the driver starts.
struct DriverOptions {
  std::string contentRoot;          ///< empty: the default content folder
  std::filesystem::path dataDir;    ///< empty: an in-memory store
  std::uint64_t seed = 0;
  double framesPerSecond = 60;
  const CommandRegistry* commands = nullptr;  ///< null: the registry every CommandEntry fills
  /// Frames a whole script may run (`step` and `frames` together); 0 for no budget. A command
  /// that would pass it runs nothing and stops the script with an error.
  long long frameBudget = 0;
  /// The folder of the script's file, where `prefs snapshot` finds the store a recording
  /// kept beside it; empty: the working folder (a script on standard input).
  std::filesystem::path scriptFolder;
};

/// The longest script line: a line is one command, and a damaged file could be one endless line.
inline constexpr std::size_t kMaxScriptLineBytes = 64 * 1024;

/// How reading one script line went.
enum class ScriptLineRead { Line, End, TooLong };
/// The next line of `script` without its line break; TooLong, having read no more than
/// kMaxScriptLineBytes of it, for a longer one.
ScriptLineRead ReadScriptLine(std::istream& script, std::string& line);

/// Exit codes of a script run.
enum DriverExit { kDriverOk = 0, kDriverExpectFailed = 1, kDriverError = 2 };

class Driver {
 public:
  Driver(std::ostream& out, DriverOptions options);
  ~Driver();

  /// Runs every line; stops at the first error. Returns a DriverExit code.
  int Run(std::istream& script);
  /// Runs one line (1-based number for messages); false stops the script.
  bool RunLine(const std::string& line, int number);
  /// The script stopped after line `lines` (its end, or `quit`): a recording must have ended
  /// with its state-hash check (an error otherwise); nothing after an error. Run calls it; a
  /// caller of RunLine calls it too.
  bool End(int lines);
  /// A line too long to be a command (ReadScriptLine's TooLong): an error that stops the script.
  bool LineTooLong(int number);
  int ExitCode() const;
  hearth::World& World() { return *m_World; }
  /// Drops the captured log lines; a long-running window calls it so the capture stays small.
  void ForgetLog();

 private:
  using Words = std::vector<std::string>;
  bool Execute(const Words& words);
  bool Fail(const std::string& message);
  void Print(const nlohmann::json& object);

  std::ostream& m_Out;
  DriverOptions m_Options;
  const CommandRegistry& m_Commands;
  hearth::LogCapture m_Log;
  std::unique_ptr<hearth::World> m_World;
  CommandContext m_Context;
  bool m_Errored = false;
};

}  // namespace app
