// The content loaders on any file: the first byte picks the loader, the rest is the file.
//
//   's' a scene (loaded, then two frames run)     't' an object template (instantiated, two frames)
//   'd' the item database asset                    'o' the settings (settings.json)
//   'b' the build list (build.json)                'i' the input asset (input.json)
//
// Any other first byte picks by its value. The file goes into a copy of the shipped content,
// so what it refers to (templates, assets) is the game's own.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "hearth/ads.h"
#include "hearth/audio.h"
#include "hearth/input.h"
#include "hearth/resources.h"
#include "hearth/world.h"
#include "items/item_database.h"

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kLoaders = "stdobi";

// Where each loader reads: the scene and template roots hold every shipped file beside the
// fuzzed one; the asset root has its own copy, so the other loaders keep the shipped database.
struct Roots {
  std::string content;
  std::string assets;
  std::string settings;
  std::string build;
};

const Roots& TheRoots() {
  static const Roots roots = [] {
    const fs::path run = fuzz::RunFolder();
    Roots made{fuzz::CopyOfContent(run / "content"), fuzz::CopyOfContent(run / "assets"), (run / "settings").string(),
               (run / "build").string()};
    fuzz::WriteFile(fs::path(made.content) / "build.json",
                    R"({ "scenes": ["boot", "select", "forest2", "snow", "fuzzed"] })");
    fuzz::WriteFile(fs::path(made.build) / "scenes" / "boot.json",
                    fuzz::ReadFile(fuzz::RealContent() / "scenes" / "boot.json"));
    fs::create_directories(made.settings);
    return made;
  }();
  return roots;
}

bool NamesFile(const std::vector<hearth::ContentError>& errors) {
  for (const hearth::ContentError& error : errors)
    if (error.file.empty() || error.message.empty()) return false;
  return true;
}

void RunFrames(hearth::World& world) {
  for (int frame = 0; frame < 2; ++frame) world.Step(1.0 / 60);
}

void LoadScene(std::string_view text) {
  fuzz::WriteFile(fs::path(TheRoots().content) / "scenes" / "fuzzed.json", text);
  hearth::World world({.contentRoot = TheRoots().content});
  const bool loaded = world.LoadSceneNow("fuzzed");
  // A file with any problem creates nothing and says where.
  fuzz::Require(loaded == world.LastContentErrors().empty(), "a scene loads exactly when it has no error");
  fuzz::Require(NamesFile(world.LastContentErrors()), "every content error names its file");
  if (!loaded) {
    fuzz::Require(world.ObjectCount() == 0, "a refused scene creates nothing");
    return;
  }
  RunFrames(world);
  world.Quit();
}

void LoadTemplate(std::string_view text) {
  fuzz::WriteFile(fs::path(TheRoots().content) / "templates" / "Fuzzed" / "Fuzzed.json", text);
  hearth::World world({.contentRoot = TheRoots().content});
  fuzz::Require(world.LoadSceneNow("boot"), "the boot scene loads");
  std::vector<hearth::ContentError> errors;
  const hearth::ObjectTemplate* made = world.GetResources().LoadTemplate("Fuzzed/Fuzzed", errors);
  fuzz::Require((made == nullptr) == !errors.empty(), "a template is refused exactly when it has an error");
  fuzz::Require(NamesFile(errors), "every content error names its file");
  if (made == nullptr) return;
  const std::size_t before = world.ObjectCount();
  hearth::LogCapture log;
  hearth::GameObject* instance = world.Instantiate(*made);
  if (instance == nullptr) {
    fuzz::Require(world.ObjectCount() == before, "a refused instance creates nothing");
    fuzz::Require(log.Count(hearth::LogLevel::Error) > 0, "a refused instance says why");
    return;
  }
  fuzz::Require(instance->Name() == made->Name() + "(Clone)", "an instance is named after its template");
  RunFrames(world);
  world.Quit();
}

void LoadItemDatabase(std::string_view text) {
  fuzz::WriteFile(fs::path(TheRoots().assets) / "assets" / "ItemDatabase.json", text);
  hearth::World world({.contentRoot = TheRoots().assets});
  std::vector<hearth::ContentError> errors;
  hearth::DataAsset* asset = world.GetResources().LoadAsset("ItemDatabase", errors);
  fuzz::Require((asset == nullptr) == !errors.empty(), "an asset is refused exactly when it has an error");
  fuzz::Require(NamesFile(errors), "every content error names its file");
  auto* database = dynamic_cast<Emberwild::ItemDatabase*>(asset);
  if (database == nullptr) return;
  const std::vector<std::string> names = database->GetAllItemNames();
  fuzz::Require(names.size() == static_cast<std::size_t>(database->GetItemCount()), "every item has a name in the walk");
  for (const std::string& name : names) {
    const Emberwild::ItemData* item = nullptr;
    fuzz::Require(database->FindItemByName(name, item) && item != nullptr && item->Name() == name,
                  "every item is found by its name");
    const Emberwild::ItemData* byId = nullptr;
    fuzz::Require(database->FindItemById(item->Id(), byId) && byId != nullptr, "every item is found by its id");
    const Emberwild::Recipe* recipe = nullptr;
    fuzz::Require(database->FindRecipeByName(name, recipe), "every item has its recipe answer");
  }
}

void LoadSettings(std::string_view text) {
  fuzz::WriteFile(fs::path(TheRoots().settings) / "settings.json", text);
  hearth::AdSettings settings;
  std::string error;
  const bool read = hearth::ReadAdSettings(TheRoots().settings, settings, error);
  fuzz::Require(read == error.empty(), "settings are refused exactly with a reason");
  if (read) fuzz::Require(settings.gameId.size() == 7, "an accepted game id has 7 digits");
}

void LoadBuildList(std::string_view text) {
  fuzz::WriteFile(fs::path(TheRoots().build) / "build.json", text);
  hearth::World world({.contentRoot = TheRoots().build});
  hearth::LogCapture log;
  const std::vector<std::string> scenes = world.BuildScenes();
  if (scenes.empty()) return;
  // Only the boot scene lies beside the list (its build index checked against the list).
  log.Clear();
  std::error_code ignored;
  const bool exists = fs::is_regular_file(fs::path(TheRoots().build) / "scenes" / (scenes.front() + ".json"), ignored);
  const bool loaded = world.LoadSceneNow(scenes.front());
  fuzz::Require(exists || !loaded, "a listed scene without its file is refused");
  fuzz::Require(loaded || log.Count(hearth::LogLevel::Error) > 0, "a scene that cannot load says why");
}

void LoadInput(std::string_view text) {
  const fs::path file = fuzz::RunFolder() / "input.json";
  fuzz::WriteFile(file, text);
  hearth::InputMap map;
  std::vector<std::string> errors;
  const bool read = hearth::InputMap::Load(file.string(), map, errors);
  fuzz::Require(read == errors.empty(), "a mapping is read exactly when it has no error");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::size_t named = kLoaders.find(static_cast<char>(data[0]));
  const char loader = named != std::string_view::npos ? kLoaders[named] : kLoaders[data[0] % kLoaders.size()];
  hearth::LogCapture quiet;
  hearth::Ads::Reset();
  hearth::Audio::Reset();
  hearth::Input::Reset();
  switch (loader) {
    case 's': LoadScene(text); break;
    case 't': LoadTemplate(text); break;
    case 'd': LoadItemDatabase(text); break;
    case 'o': LoadSettings(text); break;
    case 'b': LoadBuildList(text); break;
    default: LoadInput(text); break;
  }
  return 0;
}
