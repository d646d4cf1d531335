// The save inspector (`emberwild prefs dump`, with and without --json, and `get`) over any store file.

#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/prefs_inspector.h"
#include "fuzz_support.h"
#include "hearth/preferences.h"

namespace {

namespace fs = std::filesystem;

const fs::path& DataDir() {
  static const fs::path dir = fuzz::RunFolder() / "saved-game";
  return dir;
}

// The saved game and whatever the store keeps beside it go between inputs.
void RemoveStore() {
  std::error_code ignored;
  fs::remove_all(DataDir(), ignored);
}

int Inspect(std::vector<std::string> args, std::string& out, std::string& err) {
  args.insert(args.begin(), {"--data-dir", DataDir().string()});
  std::ostringstream printed;
  std::ostringstream errors;
  const int exit = app::RunPrefsCommand(args, printed, errors);
  out = printed.str();
  err = errors.str();
  return exit;
}

bool EveryLineIsAnObject(const std::string& text) {
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line))
    if (!nlohmann::json::parse(line, nullptr, false).is_object()) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  RemoveStore();
  const fs::path file = DataDir() / hearth::PreferencesFileName;
  fuzz::WriteFile(file, bytes);

  std::string out, err;
  const int exit = Inspect({"dump", "--json"}, out, err);
  // 0 shown, 1 unreadable, 3 damaged (and left as it is).
  fuzz::Require(exit == 0 || exit == 1 || exit == 3, "the inspector shows the save or says it cannot");
  fuzz::Require(exit == 0 ? err.empty() : out.empty() && !err.empty(), "output or a reason, never both");
  fuzz::Require(EveryLineIsAnObject(out), "--json prints one object a line");
  fuzz::Require(fuzz::ReadFile(file) == bytes, "the inspector leaves the saved game as it was");
  if (exit != 0) {
    RemoveStore();
    return 0;
  }

  // The plain dump shows the same store; get agrees with the dump on the first key.
  std::string plain, plainErr;
  fuzz::Require(Inspect({"dump"}, plain, plainErr) == 0, "a store dumped once dumps again");
  std::istringstream rows(out);
  std::string row;
  if (std::getline(rows, row)) {
    const nlohmann::json entry = nlohmann::json::parse(row, nullptr, false);
    // JSON output cannot carry a key that is not UTF-8: it shows U+FFFD in its place, and
    // that key cannot be asked for by what was shown.
    const std::string key = entry.value("key", std::string());
    if (key.find("\xEF\xBF\xBD") == std::string::npos) {
      std::string got, gotErr;
      fuzz::Require(Inspect({"get", "--json", "--", key}, got, gotErr) == 0, "every dumped key can be got");
      fuzz::Require(nlohmann::json::parse(got, nullptr, false) == entry, "get shows what dump shows");
    }
  }
  RemoveStore();
  return 0;
}
