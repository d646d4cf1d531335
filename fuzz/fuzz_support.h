#pragma once
// What every decoder target checks besides "no crash": a rejection reads empty and logs
// its one message; an accepted value survives a write and a read unchanged.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "hearth/log.h"

namespace fuzz {

/// Stops the run with `what` when `condition` fails: libFuzzer saves the input.
inline void Require(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
  }
}

/// True when `log` holds exactly one line, an error reading `text`, or none when `text` is empty.
inline bool LoggedOnly(const hearth::LogCapture& log, const std::string& text) {
  if (text.empty()) return log.Lines().empty();
  return log.Lines().size() == 1 && log.Count(hearth::LogLevel::Error, text) == 1;
}

}  // namespace fuzz
