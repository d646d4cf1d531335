/*
 * Writes a played session as a driver script that can be replayed, with a log and a copy of the
 * store beside it. A plan function first picks three free names; SessionRecorder::Start then
 * creates the files and writes the opening lines, Fed and Frame append the input and the frame
 * times in the order they come, and Finish adds a hash of the final state and closes. Discard
 * removes the files a recording made. The word functions keep numbers and texts exact through the
 * script's syntax, and the reading half recognises a recording and loads its store into memory. A
 * separate crash notice holds a message to print on a fatal signal.
 */
#include "app/recording.h"

#include <fmt/format.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <ctime>
#include <limits>
#include <istream>

#include "app/driver.h"
#include "app/front_end.h"
#include "app/script_lexer.h"
#include "app/state_hash.h"
#include "hearth/input.h"
#include "hearth/preferences.h"
#include "hearth/screen.h"
#include "hearth/ui_events.h"
#include "hearth/world.h"

namespace app {
namespace {

using Kind = hearth::sdl::FedInput::Kind;

// The driver reads a number as a double and narrows it; the shortest text of a float does
// not always survive that, its double's text always does.
bool ReadsBackAs(const std::string& text, float value) {
  // The range is checked before the cast because narrowing a double beyond float's range is
  // undefined. Bits are compared instead of values so that 0 and -0 count as different.
  double back = 0;
  const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), back);
  return problem == std::errc() && end == text.data() + text.size() &&
         std::fabs(back) <= std::numeric_limits<float>::max() &&
         std::bit_cast<std::uint32_t>(static_cast<float>(back)) == std::bit_cast<std::uint32_t>(value);
}

std::string Point(hearth::Vector2 at) { return ScriptWord(at.x) + " " + ScriptWord(at.y); }

// The wheel command takes at most this many steps a line; more are written as several lines.
constexpr float kWheelStepsALine = 1000;

void ScrollLines(float steps, std::vector<std::string>& lines) {
  // A scroll of 2500 becomes lines of 1000, 1000 and 500, and -1500 becomes -1000 and -500.
  // Exactly 1000 stays one line, as the test is strict.
  while (std::fabs(steps) > kWheelStepsALine) {
    const float part = std::copysign(kWheelStepsALine, steps);
    lines.push_back("scroll " + ScriptWord(part));
    steps -= part;
  }
  lines.push_back("scroll " + ScriptWord(steps));
}

bool Exists(const std::filesystem::path& path) {
  // A path that cannot be examined gives a type other than `not_found` and so counts as taken; the
  // doubt falls on the side of not writing.
  std::error_code ec;
  // A link, even one to nothing, is a file the recording would write through.
  return std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::not_found;
}

std::FILE* CreateNew(const std::filesystem::path& path, std::string& error) {
  // "x": the open fails on any existing name, a link included, so nothing is replaced.
  std::FILE* file = std::fopen(path.c_str(), "wx");
  if (file == nullptr) error = fmt::format("cannot create '{}': {}", path.string(), std::strerror(errno));
  return file;
}

std::string UtcStamp(const char* format) {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  std::array<char, 64> text{};
  std::strftime(text.data(), text.size(), format, &utc);
  return text.data();
}

// ---------------------------------------------------------------- the crash notice

std::array<char, 2048> g_Notice{};
// Zero means there is no notice; the handler then prints nothing but still passes the signal on.
std::size_t g_NoticeLength = 0;
constexpr std::array kFatalSignals = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
// Entry i is the disposition that kFatalSignals[i] had before. Installing and restoring both rely
// on that pairing, so the two arrays must keep the same order.
std::array<struct sigaction, kFatalSignals.size()> g_Previous{};
bool g_Installed = false;

// Only async-signal-safe calls: the text was made before the crash.
void OnFatalSignal(int signal) {
  if (g_NoticeLength > 0) {
    const ssize_t written = write(STDERR_FILENO, g_Notice.data(), g_NoticeLength);
    (void)written;
  }
  // Told once: whatever the crash becomes next (a sanitizer's abort) is not told again.
  for (std::size_t i = 0; i < kFatalSignals.size(); ++i) sigaction(kFatalSignals[i], &g_Previous[i], nullptr);
  // The signal is blocked while its own handler runs, so this one is delivered when the handler
  // returns, under the disposition just put back. Where that is the default, the process ends by
  // the same signal that struck it.
  raise(signal);
}

}  // namespace

// ---------------------------------------------------------------- words

std::string ScriptWord(float value) {
  // Nothing fed is infinite or undefined; a line the driver refuses would end the replay.
  if (!std::isfinite(value)) return "0";
  std::string text = fmt::format("{}", value);
  return ReadsBackAs(text, value) ? text : fmt::format("{}", static_cast<double>(value));
}

std::string ScriptWord(double value) { return std::isfinite(value) ? fmt::format("{}", value) : "0"; }

std::string QuotedWord(std::string_view text) {
  // An empty text must be quoted or the word would vanish from the line, and a `#` or a space
  // would end it early. `say "hi"` becomes `"say \"hi\""`, while a word such as `jump` stays bare.
  bool bare = !text.empty();
  for (const char c : text) bare = bare && c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '"' && c != '#';
  if (bare) return std::string(text);
  std::string word = "\"";
  for (const char c : text) {
    // No line carries a line break: it is left out.
    if (c == '\n') continue;
    if (c == '"' || c == '\\') word += '\\';
    word += c;
  }
  return word + '"';
}

// Turns one event into script lines: one for each kind but Scroll, which may need several. The
// fields are shared between kinds: `position` is a place for MouseTo but a movement for MouseBy,
// and `text` is typed text for Text but the axis name for DeviceAxis.
std::vector<std::string> FedLines(const hearth::sdl::FedInput& fed) {
  std::vector<std::string> lines;
  const std::string finger = std::to_string(fed.finger);
  switch (fed.kind) {
    case Kind::Key:
      lines.push_back(fmt::format("key {} {}", hearth::KeyCodeName(fed.key), fed.down ? "down" : "up"));
      break;
    case Kind::Text: lines.push_back("type " + QuotedWord(fed.text)); break;
    case Kind::MouseTo: lines.push_back("mouse-at " + Point(fed.position)); break;
    case Kind::MouseBy: lines.push_back("mouse-move " + Point(fed.position)); break;
    case Kind::Scroll: ScrollLines(fed.value, lines); break;
    case Kind::DeviceAxis: lines.push_back("device-axis " + QuotedWord(fed.text) + " " + ScriptWord(fed.value)); break;
    case Kind::TouchDown:
      lines.push_back("touch down " + finger + " " + Point(fed.position) + (fed.pointer ? " pointer" : ""));
      break;
    case Kind::TouchMove: lines.push_back("touch move " + finger + " " + Point(fed.position)); break;
    case Kind::TouchUp: lines.push_back("touch up " + finger + " " + Point(fed.position)); break;
    case Kind::ReleaseAll: lines.push_back("release-all"); break;
    case Kind::PointerDown:
      lines.push_back("pointer-event down " + Point(fed.position) + " " + hearth::PointerButtonName(fed.button));
      break;
    case Kind::PointerMove: lines.push_back("pointer-event move " + Point(fed.position)); break;
    case Kind::PointerUp:
      lines.push_back("pointer-event up " + Point(fed.position) + " " + hearth::PointerButtonName(fed.button));
      break;
  }
  return lines;
}

// ---------------------------------------------------------------- reading a start

bool ReadRecordingStart(std::istream& script, RecordingStart& start, std::string& error) {
  // Cleared first, so a recording without a `screen` line leaves the default size and not one from
  // an earlier call.
  start = {};
  std::string line;
  bool recording = false;
  // The limit keeps the search short in a long script. Reaching it, the end of the script or the
  // first `frame` is no error once `recording` has been seen.
  for (int number = 1; number <= kRecordingStartLines; ++number) {
    const ScriptLineRead read = ReadScriptLine(script, line);
    if (read == ScriptLineRead::TooLong) {
      error = fmt::format("line {} is longer than {} bytes: this is no recording", number, kMaxScriptLineBytes);
      return false;
    }
    if (read == ScriptLineRead::End) break;
    const LexedLine lexed = LexLine(line);
    if (!lexed.error.empty() || lexed.words.empty()) {
      // Before the `recording` command a line that cannot be split into words settles that this is
      // no recording. After it such a line is passed over, and lines without words are skipped in
      // both cases.
      if (!recording && !lexed.error.empty()) break;
      continue;
    }
    const std::vector<std::string>& words = lexed.words;
    if (!recording) {
      if (words[0] != "recording") break;
      recording = true;
      continue;
    }
    if (words[0] == "frame") break;
    int width = 0, height = 0;
    // The last size before the first frame: the window's, after the size the game started with.
    if (words[0] == "screen" && words.size() == 3 && ParseSize(words[1] + "x" + words[2], width, height)) {
      start.width = width;
      start.height = height;
    }
  }
  if (!recording) error = "this is no recording: its first command is not 'recording' (a recording's start)";
  return recording;
}

// ---------------------------------------------------------------- files

bool PlanRecording(const std::filesystem::path& script, RecordingPaths& paths, std::string& error) {
  const std::string text = script.string();
  for (const unsigned char c : text) {
    if (c < 0x20 || c == 0x7F) {
      error = "a recording's name has no control characters";
      return false;
    }
  }
  if (script.extension() != ".ews" || script.stem().empty()) {
    error = fmt::format("a recording is a driver script: give a name ending in .ews, not '{}'", text);
    return false;
  }
  const std::filesystem::path folder = script.has_parent_path() ? script.parent_path() : std::filesystem::path(".");
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) {
    error = fmt::format("the folder of the recording '{}' does not exist", text);
    return false;
  }
  RecordingPaths planned;
  // For `play/run.ews` the companions are `play/run.prefs.sqlite3` and `play/run.log`; a bare
  // `run.ews` puts all three in the current folder.
  planned.script = script;
  planned.store = folder / (script.stem().string() + ".prefs.sqlite3");
  planned.log = folder / (script.stem().string() + ".log");
  // All three names must be free, even if the store's copy turns out not to be needed. Nothing is
  // created yet, so a name can still be taken before Start, whose exclusive opens then refuse it.
  // `paths` is assigned only when the whole plan holds.
  for (const std::filesystem::path* path : {&planned.script, &planned.store, &planned.log}) {
    if (!Exists(*path)) continue;
    error = fmt::format("'{}' exists; a recording never replaces a file: give another name or move that one", path->string());
    return false;
  }
  paths = planned;
  return true;
}

namespace {

// The oldest sessions go, so that with the new one no more than `keep` are kept; only the
// files a session recording is made of, never anything else in the folder.
void PruneSessions(const std::filesystem::path& folder, std::size_t keep) {
  std::vector<std::string> stems;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::filesystem::path& path = it->path();
    const std::string name = path.filename().string();
    if (name.starts_with("session-") && path.extension() == ".ews" && it->symlink_status(ec).type() == std::filesystem::file_type::regular)
      stems.push_back(path.stem().string());
  }
  if (stems.size() < keep) return;
  std::sort(stems.begin(), stems.end());
  // One place is left for the session about to be made. With 5 stems and `keep` 3, i runs over 0,
  // 1 and 2, so the three first in name order go and two stay. The time stamp in the name makes
  // that order run from old to new.
  for (std::size_t i = 0; i + keep <= stems.size(); ++i)
    for (const char* ending : {".ews", ".log", ".prefs.sqlite3"}) std::filesystem::remove(folder / (stems[i] + ending), ec);
}

}  // namespace

bool PlanSessionRecording(const std::filesystem::path& folder, RecordingPaths& paths, std::string& error,
                          std::size_t keep) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    error = fmt::format("cannot make the folder '{}': {}", folder.string(), ec.message());
    return false;
  }
  // `keep` is raised to at least 1 because with 0 the loop in PruneSessions would run one past the
  // last stem.
  PruneSessions(folder, std::max<std::size_t>(keep, 1));
  const std::string stamp = "session-" + UtcStamp("%Y%m%d-%H%M%S");
  // A second session within the same second finds its name taken and tries the stamp with `-2`,
  // then `-3`, up to `-100`. The individual refusals are dropped, and only the final one reaches
  // the caller.
  for (int n = 1; n <= 100; ++n) {
    const std::string name = n == 1 ? stamp : fmt::format("{}-{}", stamp, n);
    std::string refused;
    if (PlanRecording(folder / (name + ".ews"), paths, refused)) return true;
  }
  error = fmt::format("no free name for a recording in '{}'", folder.string());
  return false;
}

bool CopyStore(const hearth::Preferences& from, hearth::Preferences& to, std::string& error) {
  // All the values go in through one batch with a single commit at the end. The code only sets
  // keys and clears none, so `to` should start empty if it is to equal `from`.
  hearth::PreferencesBatch batch = to.BeginBatch();
  for (const auto& [key, value] : from.Entries()) {
    if (const int* i = std::get_if<int>(&value)) batch.SetInt(key, *i);
    else if (const float* f = std::get_if<float>(&value)) batch.SetFloat(key, *f);
    else batch.SetString(key, std::get<std::string>(value));
  }
  if (batch.Commit()) return true;
  error = "the copy of the store was refused: " + to.LastError();
  return false;
}

std::unique_ptr<hearth::Preferences> ReadStoreSnapshot(const std::filesystem::path& folder, const std::string& name,
                                                       std::string& error) {
  const std::filesystem::path file(name);
  // Joining a folder with an absolute path yields the absolute path alone, so a name with
  // separators could lead out of the script's folder. Backslashes are refused as well, whatever
  // the platform's separator.
  if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos || name == "." || name == "..") {
    error = fmt::format("a snapshot is a file beside the script: a name without folders, not '{}'", name);
    return nullptr;
  }
  const std::filesystem::path path = folder / file;
  std::string problem;
  const auto stored = hearth::SqlitePreferences::Open(path, hearth::PreferencesOpenOptions{.readOnly = true}, &problem);
  if (!stored) {
    error = fmt::format("cannot read the store '{}': {}", path.string(), problem);
    return nullptr;
  }
  // The replay gets a copy in memory, so whatever the game saves while replaying does not alter
  // the snapshot, and the same recording can be played again from the same start.
  auto memory = std::make_unique<hearth::MemoryPreferences>();
  if (!CopyStore(*stored, *memory, error)) return nullptr;
  return memory;
}

// ---------------------------------------------------------------- the recorder

SessionRecorder::~SessionRecorder() { Close(); }

bool SessionRecorder::Start(const RecordingPaths& paths, hearth::World& world, std::uint64_t seed, std::string& error) {
  m_Paths = paths;
  m_Script = CreateNew(paths.script, error);
  if (m_Script == nullptr) return false;
  // The order is script, store, log, the same as in Discard, which deletes by these flags. Each
  // flag is set only after this recorder has created the file, so a failure further down removes
  // nothing that belonged to someone else.
  m_Made = {true, false, false};
  m_Log = CreateNew(paths.log, error);
  m_Made[2] = m_Log != nullptr;
  const auto entries = world.Prefs().Entries();
  bool copied = m_Log != nullptr;
  if (copied && !entries.empty()) {
    // The file is first created empty through the exclusive open, which claims the name, and then
    // closed for SQLite to open; SQLite takes an empty file as a new database. An empty store
    // skips all this, and the script says `prefs memory` instead.
    std::FILE* store = CreateNew(paths.store, error);
    copied = m_Made[1] = store != nullptr;
    if (store != nullptr) std::fclose(store);
    std::string problem;
    auto copy = copied ? hearth::SqlitePreferences::Open(
                             paths.store, hearth::PreferencesOpenOptions{.refreshLastGoodCopy = false}, &problem)
                       : nullptr;
    if (copied && copy == nullptr) error = fmt::format("cannot write the store's copy '{}': {}", paths.store.string(), problem);
    copied = copy != nullptr && CopyStore(world.Prefs(), *copy, error);
  }
  if (!copied) {
    Discard();
    return false;
  }
  Line("# Emberwild: a session played in the window, recorded " + UtcStamp("%Y-%m-%d %H:%M:%S UTC") + ".");
  Line("# Play it again: emberwild --headless --script FILE, or in the window: emberwild --replay FILE.");
  // This must be the first command in the script, since ReadRecordingStart gives up on any other.
  // The comment lines above it hold no words and do not count.
  Line(fmt::format("recording {}", kRecordingVersion));
  Line("seed " + std::to_string(seed));
  Line(entries.empty() ? std::string("prefs memory")
                       : "prefs snapshot " + QuotedWord(paths.store.filename().string()));
  m_Width = hearth::Screen::Width();
  m_Height = hearth::Screen::Height();
  // The size and the mouse's presence are written before any frame, so a replay starts from the
  // same conditions. The size is also remembered, so that Frame writes a new `screen` line only
  // after a change.
  Line(fmt::format("screen {} {}", m_Width, m_Height));
  Line(hearth::Input::MousePresent() ? "mouse present" : "mouse absent");
  std::fflush(m_Script);
  return true;
}

void SessionRecorder::Load(const std::string& scene) {
  if (Recording()) Line("load " + QuotedWord(scene));
}

void SessionRecorder::Fed(const hearth::sdl::FedInput& fed) {
  if (!Recording()) return;
  for (const std::string& line : FedLines(fed)) Line(line);
}

void SessionRecorder::Frame(double seconds, int windowWidth, int windowHeight) {
  if (!Recording()) return;
  // The new size goes in ahead of the frame line, so the replay has already resized when it runs
  // the frame that first saw the change.
  if (windowWidth != m_Width || windowHeight != m_Height) {
    m_Width = windowWidth;
    m_Height = windowHeight;
    Line(fmt::format("screen {} {}", m_Width, m_Height));
  }
  Line("frame " + ScriptWord(seconds));
  // Flushed on each frame because text still in the stdio buffer is lost in a crash; the script
  // then reaches at least to the last frame handed over here. A full disk also shows at this
  // point.
  if (std::fflush(m_Script) != 0) WriteFailed();
}

// Answers whether any of these lines is an error, which it works out even when no log file is
// open.
bool SessionRecorder::Log(const std::vector<hearth::LogEntry>& lines) {
  bool errored = false;
  for (const hearth::LogEntry& line : lines) {
    errored = errored || line.level == hearth::LogLevel::Error;
    if (m_Log != nullptr) std::fprintf(m_Log, "%s: %s\n", hearth::LogLevelName(line.level), line.text.c_str());
  }
  if (m_Log != nullptr && !lines.empty()) std::fflush(m_Log);
  return errored;
}

bool SessionRecorder::Finish(hearth::World& world) {
  if (!Recording()) return m_WriteError.empty();
  // The report must hold both `parts` and `stateHash`: indexing a const JSON object with a missing
  // key is undefined.
  const nlohmann::json report = StateHashReport(world);
  // The parts let a replay that ends elsewhere show which part differs.
  Line("# parts: " + report["parts"].dump());
  Line("state-hash " + report["stateHash"].get<std::string>());
  // Closing comes before the result is judged, because the last buffered bytes may reach the disk,
  // or fail to, only in fclose.
  Close();
  return m_WriteError.empty();
}

void SessionRecorder::Discard() {
  // The files are closed before they are removed, and the flags are cleared at the end, so a
  // second call deletes nothing.
  Close();
  std::error_code ec;
  const std::array<const std::filesystem::path*, 3> paths = {&m_Paths.script, &m_Paths.store, &m_Paths.log};
  // Only what this recording made: a name someone else took meanwhile stays theirs.
  for (std::size_t i = 0; i < paths.size(); ++i)
    if (m_Made[i]) std::filesystem::remove(*paths[i], ec);
  m_Made = {};
}

// After a failed write nothing more is written: the file ends there, and a replay says it was
// cut short rather than play on past a hole.
void SessionRecorder::Line(const std::string& line) {
  if (!m_WriteError.empty()) return;
  // m_Script must be open here: Start calls this after creating the file, the other callers after
  // asking Recording().
  if (std::fputs(line.c_str(), m_Script) == EOF || std::fputc('\n', m_Script) == EOF) WriteFailed();
  m_ScriptBytes += line.size() + 1;
}

void SessionRecorder::WriteFailed() {
  // Has to be called straight after the failing call, before anything else changes errno. The
  // first reason is kept, since later failures tend to be consequences of it.
  if (m_WriteError.empty()) m_WriteError = std::strerror(errno);
}

void SessionRecorder::Close() {
  // Both pointers are nulled below, so closing again, as the destructor does after Finish or
  // Discard, has no effect. A failed fclose counts as a write error for the script but not for the
  // log.
  if (m_Script != nullptr && std::fclose(m_Script) != 0) WriteFailed();
  if (m_Log != nullptr) std::fclose(m_Log);
  m_Script = nullptr;
  m_Log = nullptr;
}

// Sets the text printed on a fatal signal, cut to the 2048 bytes of the fixed buffer, as a handler
// must not allocate. The first non-empty message installs the handlers and later ones only replace
// the text; installing twice would store OnFatalSignal itself as the previous handler. An empty
// message puts the earlier handlers back.
void SetCrashNotice(const std::string& message) {
  const std::size_t length = std::min(message.size(), g_Notice.size());
  std::memcpy(g_Notice.data(), message.data(), length);
  g_NoticeLength = length;
  if (!message.empty() && !g_Installed) {
    struct sigaction action {};
    action.sa_handler = OnFatalSignal;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < kFatalSignals.size(); ++i) sigaction(kFatalSignals[i], &action, &g_Previous[i]);
    g_Installed = true;
  } else if (message.empty() && g_Installed) {
    for (std::size_t i = 0; i < kFatalSignals.size(); ++i) sigaction(kFatalSignals[i], &g_Previous[i], nullptr);
    g_Installed = false;
  }
}

}  // namespace app
