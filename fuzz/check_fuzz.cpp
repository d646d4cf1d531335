// `emberwild check` on any file: the first byte picks where the file goes in a copy of the
// shipped content, the rest is the file; then the whole folder is checked.
//
//   's' a scene, scenes/fuzzed.json (listed in the build list)   't' a template, templates/Fuzzed/Fuzzed.json
//   'a' a data asset, assets/Fuzzed.json                          'b' the build list, build.json
//
// Any other first byte picks by its value. Each input starts from the shipped files: what an
// input wrote is removed before the next.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "app/content_check.h"
#include "fuzz_support.h"
#include "hearth/log.h"

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kPlaces = "stab";
constexpr const char* kBuildList = R"({ "scenes": ["boot", "select", "forest2", "snow", "fuzzed"] })";

const fs::path& TheRoot() {
  static const fs::path root = fuzz::CopyOfContent(fuzz::RunFolder() / "check");
  return root;
}

fs::path PlaceOf(char place) {
  switch (place) {
    case 's': return TheRoot() / "scenes" / "fuzzed.json";
    case 't': return TheRoot() / "templates" / "Fuzzed" / "Fuzzed.json";
    case 'a': return TheRoot() / "assets" / "Fuzzed.json";
    default: return TheRoot() / "build.json";
  }
}

void Reset() {
  std::error_code ignored;
  for (char place : kPlaces)
    if (place != 'b') fs::remove(PlaceOf(place), ignored);
  fuzz::WriteFile(PlaceOf('b'), kBuildList);
}

bool WellFormed(const hearth::ContentError& problem) {
  if (problem.file.empty() || problem.message.empty()) return false;
  return problem.pointer.empty() || problem.pointer.starts_with("/") || problem.pointer.starts_with("line ");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::size_t named = kPlaces.find(static_cast<char>(data[0]));
  const char place = named != std::string_view::npos ? kPlaces[named] : kPlaces[data[0] % kPlaces.size()];
  hearth::LogCapture quiet;
  Reset();
  fuzz::WriteFile(PlaceOf(place), text);

  const app::ContentCheckResult first = app::CheckContent({.contentRoot = TheRoot().string()});
  for (const hearth::ContentError& problem : first.problems)
    fuzz::Require(WellFormed(problem), "every problem names its file, a pointer or a line, and what is wrong");
  // The check keeps nothing between runs: the same folder gives the same list.
  const app::ContentCheckResult again = app::CheckContent({.contentRoot = TheRoot().string()});
  fuzz::Require(again.problems.size() == first.problems.size(), "a second check finds as many problems");
  for (std::size_t i = 0; i < first.problems.size(); ++i)
    fuzz::Require(again.problems[i].ToString() == first.problems[i].ToString(), "a second check finds the same problems");
  return 0;
}
