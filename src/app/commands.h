#pragma once
// The driver's commands, all in one registry. A feature adds its commands in its own
// `<feature>_commands.cpp` with a CommandEntry registrar, beside its state section, and
// reads their words with app/command_args.h; docs/driver.md says how.

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace hearth {
class LogCapture;
class World;
}  // namespace hearth

namespace app {

struct DriverOptions;

/// The words of a command after its name.
using CommandArgs = std::vector<std::string>;

/// What the driver keeps between lines for its own commands.
struct ScriptRecord {
  nlohmann::json lastState;     ///< what `expect` reads: the last `state` output, merged by section
  bool hasState = false;
  int failedExpects = 0;
  int line = 0;                 ///< the line running now (1-based; 0 outside a script)
  std::size_t logPrinted = 0;   ///< captured log lines that `log` has printed
  bool quit = false;            ///< `quit` ran: the script stops after this line
  long long framesRun = 0;      ///< frames `step`, `frames` and `frame` have run (the frame budget's count)
  int windowWidth = 0;          ///< the window size `screen` gave, set before every `frame` (0: none)
  int windowHeight = 0;
  bool recording = false;       ///< `recording` began the script: it must end with its state-hash check
  int lastCommandLine = 0;      ///< the line of the last command run (comments and blank lines are none)
  long long commandsRun = 0;    ///< commands begun, the one running now included
  int stateHashCheckLine = 0;   ///< the line of the last `state-hash EXPECTED`
};

/// What a command reaches besides its words: the world, the driver's output, options and
/// record, and its log capture.
class CommandContext {
 public:
  using Printer = std::function<void(const nlohmann::json& object)>;

  /// The driver's context: `print` writes one line of its output.
  CommandContext(hearth::World& world, DriverOptions& options, const hearth::LogCapture& log, Printer print);
  /// A context around a world alone, as a test of one command makes: default options, no log
  /// capture, and what is printed is kept in Printed().
  explicit CommandContext(hearth::World& world);
  ~CommandContext();
  CommandContext(const CommandContext&) = delete;
  CommandContext& operator=(const CommandContext&) = delete;

  hearth::World& World() const { return m_World; }
  DriverOptions& Options() const { return *m_Options; }
  /// The driver's log capture; null in a context around a world alone.
  const hearth::LogCapture* Log() const { return m_Log; }
  ScriptRecord& Record() { return m_Record; }
  const ScriptRecord& Record() const { return m_Record; }
  /// Prints one JSON object as one line of output.
  void Print(const nlohmann::json& object);
  /// What was printed, in a context around a world alone (the driver's context keeps nothing).
  const std::vector<nlohmann::json>& Printed() const { return m_Printed; }

 private:
  hearth::World& m_World;
  std::unique_ptr<DriverOptions> m_OwnOptions;
  DriverOptions* m_Options = nullptr;
  const hearth::LogCapture* m_Log = nullptr;
  Printer m_Print;
  std::vector<nlohmann::json> m_Printed;
  ScriptRecord m_Record;
};

/// Runs one command, given the words after its name; false with `error` set on bad input or
/// when the scene lacks what it needs (the driver then prints the command's name and `error`).
class CommandRunner {
 public:
  /// A command that needs the driver: its output, its options or its record.
  using WithContext = std::function<bool(CommandContext& context, const CommandArgs& args, std::string& error)>;
  /// A command of the world alone. Once it succeeds, what it destroyed is gone before the
  /// next line, as at the end of a frame.
  using WithWorld = std::function<bool(hearth::World& world, const CommandArgs& args, std::string& error)>;

  explicit CommandRunner(WithContext run);
  explicit CommandRunner(WithWorld run);

  bool operator()(CommandContext& context, const CommandArgs& args, std::string& error) const;
  /// Runs against a world alone, in a fresh context (a test's form).
  bool operator()(hearth::World& world, const CommandArgs& args, std::string& error) const;

 private:
  WithContext m_Run;
};

/// Commands by name. A name is taken once: a second registration is refused and remembered,
/// and a driver built on a registry with a refused name does not run a script.
class CommandRegistry {
 public:
  /// False, keeping the first, when `name` is taken (or empty).
  bool Add(const std::string& name, CommandRunner run);
  /// The command of that name, or null.
  const CommandRunner* Find(const std::string& name) const;
  /// Every name, sorted.
  std::vector<std::string> Names() const;
  /// The names that were registered more than once (or empty), in the order refused.
  const std::vector<std::string>& Refused() const { return m_Refused; }

 private:
  std::map<std::string, CommandRunner, std::less<>> m_Commands;
  std::vector<std::string> m_Refused;
};

/// The registry every CommandEntry fills at start-up and the driver runs from.
CommandRegistry& Commands();

/// Registers a command at start-up: `static app::CommandEntry build("build", BuildCommand);`.
/// A name taken already is refused, told on standard error, and stops every driver run.
struct CommandEntry {
  CommandEntry(const std::string& name, CommandRunner::WithWorld run);
  CommandEntry(const std::string& name, CommandRunner::WithContext run);
};

/// The registered command of that name, or null.
const CommandRunner* FindCommand(const std::string& name);

}  // namespace app
