#pragma once
// The engine log: diagnostics only, never texts for the player.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace hearth {

/// Severity of a log line.
enum class LogLevel { Info, Warning, Error };

/// One line of the log.
struct LogEntry {
  LogLevel level = LogLevel::Info;
  std::string text;
};

/// Name of a level as the driver prints it ("info", "warning", "error").
const char* LogLevelName(LogLevel level);

/// Writes to the engine log: to every active capture, else to standard error.
struct Log {
  static void Info(std::string_view text);
  static void Warning(std::string_view text);
  static void Error(std::string_view text);
  static void Write(LogLevel level, std::string_view text);
};

/// Collects every log line written while it lives; nested captures each see every line.
/// Lines do not reach standard error while a capture with `echo` false is active.
class LogCapture {
 public:
  explicit LogCapture(bool echo = false);
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  /// Every line captured so far, oldest first.
  const std::vector<LogEntry>& Lines() const { return m_Lines; }
  /// How many captured lines have this level and exactly this text.
  std::size_t Count(LogLevel level, std::string_view text) const;
  /// How many captured lines have this level.
  std::size_t Count(LogLevel level) const;
  /// Whether any captured line of this level contains `fragment`.
  bool Contains(LogLevel level, std::string_view fragment) const;
  void Clear() { m_Lines.clear(); }

 private:
  friend struct Log;
  std::vector<LogEntry> m_Lines;
  bool m_Echo = false;
  LogCapture* m_Outer = nullptr;
};

}  // namespace hearth
