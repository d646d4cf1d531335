/*
 * Runs a script of one command per line against a world of its own and prints results and errors
 * as one JSON object per line. The constructor resets the state shared across the program, so that
 * scripts run in turn do not affect each other. Run then takes each line through ReadScriptLine,
 * RunLine and Execute, which finds the command by its first word. The record in m_Context carries
 * line numbers, failed expects and the quit request between these steps. The first error sets
 * m_Errored, which stops the script and decides the exit code.
 */
#include "app/driver.h"

#include <fmt/format.h>

#include <istream>
#include <ostream>

#include "app/building_commands.h"
#include "app/script_lexer.h"
#include "hearth/ads.h"
#include "hearth/application.h"
#include "hearth/audio.h"
#include "hearth/input.h"
#include "hearth/preferences.h"
#include "hearth/screen.h"
#include "hearth/world.h"
#include "rewards/main_ui.h"

namespace app {

// Later members read m_Options because `options` has been moved from. The context refers to the
// world, options and log, and its printer holds `this`, so those must be initialised before it and
// the driver must not move.
Driver::Driver(std::ostream& out, DriverOptions options)
    : m_Out(out),
      m_Options(std::move(options)),
      m_Commands(m_Options.commands != nullptr ? *m_Options.commands : Commands()),
      m_World(std::make_unique<hearth::World>(
          hearth::WorldOptions{.contentRoot = m_Options.contentRoot, .seed = m_Options.seed})),
      m_Context(*m_World, m_Options, m_Log, [this](const nlohmann::json& object) { Print(object); }) {
  // Services shared by the whole program start afresh for each script.
  hearth::Ads::Reset();
  hearth::Application::ResetQuit();
  hearth::Audio::Reset();
  // Keys, touches and the cursor of an earlier script in the same program are not this one's.
  hearth::Input::Reset();
  // A recording's `screen` of an earlier script in the same program is not this one's screen.
  hearth::Screen::SetSize(1280, 720);
  hearth::Screen::SetDpi(0);
  hearth::Screen::SetSafeInsets(0, 0, 0, 0);
  Emberwild::MainUi::myJewels = 0;
  ForgetLastPlace();
  // A command registered twice would run one of two meanings of its name: no script runs.
  for (const std::string& name : m_Commands.Refused()) {
    Print({{"error", "the driver command '" + name + "' is registered twice"}, {"line", 0}});
    m_Errored = true;
  }
  if (!m_Options.dataDir.empty()) {
    std::string error;
    auto store = hearth::SqlitePreferences::Open(m_Options.dataDir / hearth::PreferencesFileName, &error);
    if (store) m_World->SetPreferences(std::move(store));
    else {
      Print({{"error", "cannot open the preferences store: " + error}, {"line", 0}});
      m_Errored = true;
    }
  }
}

// The world quits while the log and context it may still reach are alive.
Driver::~Driver() {
  if (m_World) m_World->Quit();
}

// An error outranks failed expects, which do not stop the script by themselves.
int Driver::ExitCode() const {
  if (m_Errored) return kDriverError;
  return m_Context.Record().failedExpects > 0 ? kDriverExpectFailed : kDriverOk;
}

// Reads by hand rather than with getline so that a line without an end cannot grow past the limit.
// After TooLong the rest of that line is still unread, so the caller must stop.
ScriptLineRead ReadScriptLine(std::istream& script, std::string& line) {
  line.clear();
  // `true` keeps leading whitespace; the sentry fails once an earlier call has set eofbit.
  std::istream::sentry ready(script, true);
  if (!ready) return ScriptLineRead::End;
  std::streambuf& in = *script.rdbuf();
  for (;;) {
    const int c = in.sbumpc();
    if (c == std::char_traits<char>::eof()) {
      script.setstate(std::ios::eofbit);
      // A last line without a newline still counts, while a newline at the very end adds no empty
      // line.
      return line.empty() ? ScriptLineRead::End : ScriptLineRead::Line;
    }
    if (c == '\n') return ScriptLineRead::Line;
    // Tested after the newline, so a line of exactly kMaxScriptLineBytes passes and one byte more
    // does not.
    if (line.size() == kMaxScriptLineBytes) return ScriptLineRead::TooLong;
    line.push_back(static_cast<char>(c));
  }
}

int Driver::Run(std::istream& script) {
  std::string line;
  int number = 0;
  while (!m_Errored && !m_Context.Record().quit) {
    const ScriptLineRead read = ReadScriptLine(script, line);
    if (read == ScriptLineRead::End) break;
    if (read == ScriptLineRead::TooLong) {
      LineTooLong(++number);
      break;
    }
    if (!RunLine(line, ++number)) break;
  }
  // Reached however the loop ended, since a recording stopped by quit also has to end with its
  // check.
  End(number);
  return ExitCode();
}

bool Driver::End(int lines) {
  const ScriptRecord& record = m_Context.Record();
  if (m_Errored || !record.recording || record.stateHashCheckLine == record.lastCommandLine) return !m_Errored;
  m_Context.Record().line = lines;
  return Fail(fmt::format("the recording ends at line {} without its final state-hash check: it was cut short "
                          "(as the recording of a crash is) or damaged; every line before it ran",
                          lines));
}

bool Driver::LineTooLong(int number) {
  m_Context.Record().line = number;
  return Fail(fmt::format("line {} is longer than {} bytes: a script line is one command", number, kMaxScriptLineBytes));
}

bool Driver::RunLine(const std::string& line, int number) {
  m_Context.Record().line = number;
  LexedLine lexed = LexLine(line);
  if (!lexed.error.empty()) return Fail(lexed.error);
  if (lexed.words.empty()) return true;
  // False means stop, for a quit as well as an error; only m_Errored tells them apart.
  return Execute(lexed.words) && !m_Context.Record().quit;
}

bool Driver::Fail(const std::string& message) {
  Print({{"error", message}, {"line", m_Context.Record().line}});
  m_Errored = true;
  return false;
}

void Driver::Print(const nlohmann::json& object) {
  // Invalid UTF-8 is replaced because dump would otherwise throw on it.
  m_Out << object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
  // Flushed per object, so what was printed survives a crash in a later command.
  m_Out.flush();
}

bool Driver::Execute(const Words& words) {
  const std::string& name = words[0];
  // Set before the lookup, so only lines holding a command move it.
  m_Context.Record().lastCommandLine = m_Context.Record().line;
  ++m_Context.Record().commandsRun;
  const CommandRunner* command = m_Commands.Find(name);
  if (command == nullptr) return Fail("unknown command '" + name + "'");
  std::string error;
  if (!(*command)(m_Context, Words(words.begin() + 1, words.end()), error)) return Fail(name + ": " + error);
  return true;
}

void Driver::ForgetLog() {
  m_Log.Clear();
  // The count refers to entries of the log just cleared, so the two are reset together.
  m_Context.Record().logPrinted = 0;
}

}  // namespace app
