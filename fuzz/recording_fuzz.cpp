// A recorded session on any bytes, read as `--replay` reads its start and played as
// `--headless --script` plays it, over the lighter levels, beside a copy of a store.
//
// Besides no crash: the start names a window a window can have; the copy of the store beside
// the recording is never written; and a recording passes only when its last command is its
// state-hash check, so a cut or damaged one never reads as played.

#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>

#include "app/driver.h"
#include "app/recording.h"
#include "app/script_lexer.h"
#include "fuzz_support.h"
#include "hearth/preferences.h"
#include "small_levels.h"

namespace {

constexpr long long kFrameBudget = 120;
constexpr const char* kSnapshot = "session.prefs.sqlite3";

std::string g_Outcome;

// The folder of the recordings, with the store's copy a recording names (made once).
const std::filesystem::path& Folder() {
  static const std::filesystem::path folder = [] {
    const std::filesystem::path made = fuzz::RunFolder() / "recording";
    std::filesystem::create_directories(made);
    auto store = hearth::SqlitePreferences::Open(made / kSnapshot, nullptr);
    fuzz::Require(store != nullptr, "the store's copy is made");
    store->SetString("language", "English");
    store->SetInt("myJewels", 3);
    return made;
  }();
  return folder;
}

bool OpensAFile(const app::LexedLine& lexed) {
  return lexed.words.size() >= 2 && lexed.words[0] == "prefs" && lexed.words[1] == "file";
}

}  // namespace

extern "C" const char* FuzzOutcome() { return g_Outcome.c_str(); }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string store = fuzz::ReadFile(Folder() / kSnapshot);

  std::istringstream startText(text);
  app::RecordingStart start;
  std::string error;
  const bool recording = app::ReadRecordingStart(startText, start, error);
  fuzz::Require(recording == error.empty(), "a start that is refused says why");
  fuzz::Require(start.width == 0 || (start.width >= 16 && start.width <= 8192 && start.height >= 16 && start.height <= 8192),
                "the start names a window a window can have");

  std::ostringstream out;
  hearth::LogCapture quiet;
  int exit = 0;
  std::vector<std::string> lastCommand;
  {
    app::Driver driver(out, {.contentRoot = fuzz::SmallLevelsContent(), .frameBudget = kFrameBudget,
                             .scriptFolder = Folder()});
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    for (;;) {
      const app::ScriptLineRead read = app::ReadScriptLine(lines, line);
      if (read == app::ScriptLineRead::End) break;
      if (read == app::ScriptLineRead::TooLong) {
        driver.LineTooLong(++number);
        break;
      }
      const app::LexedLine lexed = app::LexLine(line);
      ++number;
      if (OpensAFile(lexed)) continue;
      if (!lexed.words.empty()) lastCommand = lexed.words;
      if (!driver.RunLine(line, number)) break;
    }
    driver.End(number);
    exit = driver.ExitCode();
  }
  fuzz::Require(exit == app::kDriverOk || exit == app::kDriverExpectFailed || exit == app::kDriverError,
                "the exit code is one of the driver's");
  fuzz::Require(!recording || exit != app::kDriverOk ||
                    (lastCommand.size() == 2 && lastCommand[0] == "state-hash"),
                "a recording passes only when it ends with its state-hash check");
  fuzz::Require(fuzz::ReadFile(Folder() / kSnapshot) == store, "the store's copy beside a recording is never written");
  std::istringstream printed(out.str());
  std::string row;
  while (std::getline(printed, row)) {
    const nlohmann::json parsed = nlohmann::json::parse(row, nullptr, false);
    fuzz::Require(parsed.is_object(), "the driver prints one JSON object a line");
  }
  g_Outcome = std::to_string(exit) + " " + std::to_string(std::hash<std::string>{}(out.str()));
  return 0;
}
