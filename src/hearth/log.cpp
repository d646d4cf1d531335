/*
 * Sends each log line to a chain of active captures, to standard error, or to both. Constructing a
 * LogCapture pushes it onto the chain headed by g_Innermost, and destroying it pops it again, so
 * captures must end in reverse order of creation. Log::Write walks that chain through m_Outer, and
 * the counting methods then search what one capture stored.
 */
#include "hearth/log.h"

#include <cstdio>

namespace hearth {
namespace {
LogCapture* g_Innermost = nullptr;
}

const char* LogLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  // Reached only by a value outside the enumerators, which then reads as "info".
  return "info";
}

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::Write(LogLevel level, std::string_view text) {
  // A line is printed when no capture is active, or when at least one in the chain echoes.
  bool echo = g_Innermost == nullptr;
  for (LogCapture* capture = g_Innermost; capture != nullptr; capture = capture->m_Outer) {
    capture->m_Lines.push_back({level, std::string(text)});
    echo = echo || capture->m_Echo;
  }
  if (echo) {
    std::fprintf(stderr, "[%s] %.*s\n", LogLevelName(level), static_cast<int>(text.size()), text.data());
  }
}

LogCapture::LogCapture(bool echo) : m_Echo(echo), m_Outer(g_Innermost) { g_Innermost = this; }

LogCapture::~LogCapture() {
  // Captures are scoped, so the innermost one always ends first.
  g_Innermost = m_Outer;
}

std::size_t LogCapture::Count(LogLevel level, std::string_view text) const {
  std::size_t count = 0;
  for (const LogEntry& entry : m_Lines) count += entry.level == level && entry.text == text;
  return count;
}

std::size_t LogCapture::Count(LogLevel level) const {
  std::size_t count = 0;
  for (const LogEntry& entry : m_Lines) count += entry.level == level;
  return count;
}

bool LogCapture::Contains(LogLevel level, std::string_view fragment) const {
  for (const LogEntry& entry : m_Lines) {
    if (entry.level == level && entry.text.find(fragment) != std::string::npos) return true;
  }
  return false;
}

}  // namespace hearth
