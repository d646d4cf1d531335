#pragma once
// The headless driver: runs a script of commands against a world and prints what it is
// asked for as one JSON object per line.

#include <filesystem>
#include <iosfwd>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "hearth/log.h"

namespace hearth {
class World;
}

namespace app {

/// How the driver starts.
struct DriverOptions {
  std::string contentRoot;          ///< empty: the default content folder
  std::filesystem::path dataDir;    ///< empty: an in-memory store
  std::uint64_t seed = 0;
  double framesPerSecond = 60;
};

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
  int ExitCode() const;
  hearth::World& World() { return *m_World; }
  /// Drops the captured log lines; a long-running window calls it so the capture stays small.
  void ForgetLog();

 private:
  using Words = std::vector<std::string>;
  bool Execute(const Words& words);
  bool Fail(const std::string& message);
  void Print(const nlohmann::json& object);
  void Advance(int frames);

  bool CmdSeed(const Words& words);
  bool CmdFps(const Words& words);
  bool CmdPrefs(const Words& words);
  bool CmdSetPref(const Words& words);
  bool CmdGetPref(const Words& words);
  bool CmdLoad(const Words& words);
  bool CmdStep(const Words& words);
  bool CmdFrames(const Words& words);
  bool CmdCall(const Words& words);
  bool CmdClick(const Words& words);
  bool CmdPointer(const Words& words);
  bool CmdDrag(const Words& words);
  bool CmdTime(const Words& words);
  bool CmdState(const Words& words);
  bool CmdLog(const Words& words);
  bool CmdExpect(const Words& words);

  std::ostream& m_Out;
  DriverOptions m_Options;
  hearth::LogCapture m_Log;
  std::size_t m_LogPrinted = 0;
  std::unique_ptr<hearth::World> m_World;
  nlohmann::json m_LastState;
  bool m_HasState = false;
  bool m_Quit = false;
  bool m_Errored = false;
  int m_FailedExpects = 0;
  int m_Line = 0;
};

}  // namespace app
