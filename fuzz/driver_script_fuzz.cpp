// A driver script on any text, run in-process over the lighter levels: the lexer, every
// command's reading of its words, and what the commands do to the game.
//
// The script runs under a budget of frames, so one input stays short. `prefs file PATH`
// lines are passed over: they would open stores at paths the fuzzer makes up (the store
// has targets of its own).

#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>

#include "app/driver.h"
#include "app/script_lexer.h"
#include "fuzz_support.h"
#include "small_levels.h"

namespace {

constexpr long long kFrameBudget = 120;

// What the script came to: its exit code and everything it printed.
std::string g_Outcome;

bool OpensAFile(const app::LexedLine& lexed) {
  return lexed.words.size() >= 2 && lexed.words[0] == "prefs" && lexed.words[1] == "file";
}

}  // namespace

extern "C" const char* FuzzOutcome() { return g_Outcome.c_str(); }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string script(reinterpret_cast<const char*>(data), size);
  std::ostringstream out;
  hearth::LogCapture quiet;
  app::Driver driver(out, {.contentRoot = fuzz::SmallLevelsContent(), .frameBudget = kFrameBudget});
  std::istringstream lines(script);
  std::string line;
  int number = 0;
  bool stopped = false;
  while (!stopped && std::getline(lines, line)) {
    const app::LexedLine lexed = app::LexLine(line);
    ++number;
    if (OpensAFile(lexed)) continue;
    stopped = !driver.RunLine(line, number);
    // The lexer's verdict is the driver's: a line it refuses stops the script.
    fuzz::Require(lexed.error.empty() || stopped, "a line the lexer refuses stops the script");
  }
  const int exit = driver.ExitCode();
  fuzz::Require(exit == app::kDriverOk || exit == app::kDriverExpectFailed || exit == app::kDriverError,
                "the exit code is one of the driver's");
  // Every printed line is one JSON object, as scripts and tests read them.
  std::istringstream printed(out.str());
  std::string row;
  while (std::getline(printed, row)) {
    const nlohmann::json parsed = nlohmann::json::parse(row, nullptr, false);
    fuzz::Require(parsed.is_object(), "the driver prints one JSON object a line");
  }
  g_Outcome = std::to_string(exit) + " " + std::to_string(std::hash<std::string>{}(out.str()));
  return 0;
}
