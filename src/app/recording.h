#pragma once
// A session in the window written down as a driver script: the start (seed, store, screen,
// scene), then per frame what reached the input and the frame's time step, then the final
// state hash. `--headless --script` and `--replay` play it again; docs/replays.md.

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "hearth/log.h"
#include "hearth/sdl/sdl_input.h"

namespace hearth {
class Preferences;
class World;
}  // namespace hearth

namespace app {

/// The format of the recordings this game writes (the script's `recording` line).
inline constexpr int kRecordingVersion = 1;

/// What the start of a recording says, read before a window opens for it.
struct RecordingStart {
  int width = 0;   ///< the window of its last `screen` before its first frame, 16 to 8192 (0: none)
  int height = 0;
};
/// The lines of `script` up to its first `frame` (no more than kRecordingStartLines): false
/// with `error` when its first command is not `recording`, or a line of them is too long.
bool ReadRecordingStart(std::istream& script, RecordingStart& start, std::string& error);
inline constexpr int kRecordingStartLines = 100;

/// The store's setting that keeps every session's recording (int 1: keep), under
/// `<data dir>/sessions/`; without it a session's recording is kept only when it went wrong.
inline constexpr const char* kRecordSessionsKey = "RecordSessions";

/// A number as a script word that the driver reads back as exactly the same float.
std::string ScriptWord(float value);
/// The same for a double (a frame's time step).
std::string ScriptWord(double value);
/// A word the script lexer reads back as `text`: bare when it can be, else quoted.
std::string QuotedWord(std::string_view text);

/// The driver lines that feed `fed` again, in order (none for nothing a line can say).
std::vector<std::string> FedLines(const hearth::sdl::FedInput& fed);

/// The files of one recording: the script, the store as it was at the start, the log.
struct RecordingPaths {
  std::filesystem::path script;  ///< NAME.ews
  std::filesystem::path store;   ///< NAME.prefs.sqlite3, written only when the store holds keys
  std::filesystem::path log;     ///< NAME.log
};

/// The files for a recording at `script`, a path from outside (the command line): it must
/// end in ".ews", have no control characters, lie in a folder that exists, and none of its
/// three files may exist yet. False with `error` (for the player) otherwise.
bool PlanRecording(const std::filesystem::path& script, RecordingPaths& paths, std::string& error);
/// The session recordings a folder keeps: a new one removes the oldest beyond them.
inline constexpr std::size_t kKeptSessions = 50;
/// The files of a new recording named after the moment under `folder` (made when missing);
/// the oldest session recordings there go first, so that with it `keep` are left at most.
bool PlanSessionRecording(const std::filesystem::path& folder, RecordingPaths& paths, std::string& error,
                          std::size_t keep = kKeptSessions);

/// Every key of `from` written to `to` in one batch; false with `error`.
bool CopyStore(const hearth::Preferences& from, hearth::Preferences& to, std::string& error);
/// The store file `name` of `folder` read into memory, the file left as it is. `name` is a
/// file name alone (no folder in it), so a script reads only what lies beside it.
std::unique_ptr<hearth::Preferences> ReadStoreSnapshot(const std::filesystem::path& folder, const std::string& name,
                                                       std::string& error);

/// Writes a session as it is played. Every line reaches the file before the frame it belongs
/// to runs, so a crash in that frame leaves a recording that plays up to the crash.
class SessionRecorder {
 public:
  SessionRecorder() = default;
  ~SessionRecorder();
  SessionRecorder(const SessionRecorder&) = delete;
  SessionRecorder& operator=(const SessionRecorder&) = delete;

  /// Creates the files (never over an existing one), copies the store and writes the start:
  /// call it once the world's store is open and before the first scene loads.
  bool Start(const RecordingPaths& paths, hearth::World& world, std::uint64_t seed, std::string& error);
  bool Recording() const { return m_Script != nullptr; }
  /// The scene the window loads.
  void Load(const std::string& scene);
  /// What the window fed to the input.
  void Fed(const hearth::sdl::FedInput& fed);
  /// Before a frame runs: the window's size when it changed, then the frame's time step.
  void Frame(double seconds, int windowWidth, int windowHeight);
  /// Writes log lines to the log file; true when one of them is an error.
  bool Log(const std::vector<hearth::LogEntry>& lines);
  /// The final state-hash check; closes the files. False when a write of the script failed
  /// (WriteError says why): the file then ends at the failure.
  bool Finish(hearth::World& world);
  /// Closes the files and removes them (a session nobody asked to keep).
  void Discard();

  const RecordingPaths& Paths() const { return m_Paths; }
  /// Why writing the script failed; empty while every write went through.
  const std::string& WriteError() const { return m_WriteError; }
  /// Bytes of script written so far.
  std::size_t ScriptBytes() const { return m_ScriptBytes; }

 private:
  void Line(const std::string& line);
  void Close();
  void WriteFailed();

  RecordingPaths m_Paths;
  std::FILE* m_Script = nullptr;
  std::FILE* m_Log = nullptr;
  std::array<bool, 3> m_Made{};  ///< script, store, log: made by this recording
  std::size_t m_ScriptBytes = 0;
  std::string m_WriteError;
  int m_Width = 0;
  int m_Height = 0;
};

/// From now on a crash (a fatal signal) writes `message` to standard error before the
/// program ends as it would have; an empty message takes it back.
void SetCrashNotice(const std::string& message);

}  // namespace app
