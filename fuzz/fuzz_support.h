#pragma once
// What every target checks besides "no crash", and the files they share: a decoder's
// rejection reads empty and logs its one message; an accepted value survives a write and a
// read unchanged; file-reading targets work in one temporary folder per process.

#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "hearth/log.h"
#include "hearth/preferences.h"
#include "storage/pref_arrays.h"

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

// ---- Files ------------------------------------------------------------------------------

/// The shipped content folder.
inline std::filesystem::path RealContent() { return EMBERWILD_CONTENT_DIR; }

/// A folder of this process's own, removed at exit; each worker of a parallel run gets its own.
/// It lies in memory (/dev/shm) where there is one, so the store's syncs cost nothing. A
/// worker stopped by a finding cannot remove its folder: the next one to start removes the
/// folders of processes that are gone.
inline const std::filesystem::path& RunFolder() {
  // Never destroyed, so the removal at exit still has it.
  static const std::filesystem::path* folder = [] {
    std::error_code error;
    const std::filesystem::path base =
        std::filesystem::is_directory("/dev/shm", error) ? "/dev/shm" : std::filesystem::temp_directory_path();
    const std::string prefix = "emberwild-fuzz-";
    for (const auto& entry : std::filesystem::directory_iterator(base, error)) {
      const std::string name = entry.path().filename().string();
      if (name.rfind(prefix, 0) != 0) continue;
      const long pid = std::strtol(name.c_str() + prefix.size(), nullptr, 10);
      if (pid > 0 && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
        std::filesystem::remove_all(entry.path(), error);
    }
    std::string pattern = (base / (prefix + std::to_string(getpid()) + "-XXXXXX")).string();
    Require(mkdtemp(pattern.data()) != nullptr, "a temporary folder can be made");
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(RunFolder(), ignored);
    });
    return new std::filesystem::path(pattern);
  }();
  return *folder;
}

/// Writes `bytes` to `file` (its folders made first), replacing what was there.
inline void WriteFile(const std::filesystem::path& file, std::string_view bytes) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  Require(static_cast<bool>(out.flush()), "the run folder takes the input");
}

/// The bytes of `file`; empty when it cannot be read.
inline std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// A copy of the shipped content at `folder` (made once per process), for a target to put
/// files of its own beside the shipped ones.
inline std::string CopyOfContent(const std::filesystem::path& folder) {
  if (!std::filesystem::exists(folder)) {
    std::filesystem::create_directories(folder.parent_path());
    std::filesystem::copy(RealContent(), folder, std::filesystem::copy_options::recursive);
  }
  return folder.string();
}

}  // namespace fuzz
