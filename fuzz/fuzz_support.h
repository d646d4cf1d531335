#pragma once
// What every decoder target checks besides "no crash": a rejection reads empty and logs
// its one message; an accepted value survives a write and a read unchanged.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include <vector>

#include "hearth/log.h"
#include "hearth/preferences.h"
#include "persistence/pref_arrays.h"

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

/// Decodes `stored` into `decoded` and checks the read side every target shares: a rejection
/// reads empty and keeps no memory, the store's getter (`read`) gives what the decoder gives
/// (compared by `same`), and exactly the one message of the outcome is logged.
template <class T, class Read, class Same>
Emberwild::ArrayReadError CheckRead(std::string_view stored, std::vector<T>& decoded, const std::string& typeName,
                                    Read read, Same same) {
  using Emberwild::ArrayReadError;
  const ArrayReadError error = Emberwild::PrefArrays::Decode(stored, decoded);
  Require(error == ArrayReadError::None || (decoded.empty() && decoded.capacity() == 0),
          "a rejected value reads empty and keeps no memory");
  hearth::MemoryPreferences prefs;
  prefs.SetString("k", stored);
  hearth::LogCapture log;
  Require(same(read(prefs), decoded), "the getter reads what the decoder decodes");
  const std::string message = error == ArrayReadError::None      ? ""
                              : error == ArrayReadError::Corrupt ? "Corrupt preference file for k"
                                                                 : "k is not a " + typeName + " array";
  Require(LoggedOnly(log, message), "one exact message per rejection, none otherwise");
  return error;
}

}  // namespace fuzz
