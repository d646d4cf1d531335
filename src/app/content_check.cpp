/*
 * Checks a content folder by loading it through the engine's own readers and gathering what they
 * refuse, plus checks of its own on names, sounds and widget calls. RunCheckCommand reads the
 * arguments, CheckContent sets up a world, and a Checker walks the folder and fills the result.
 * The build list is read before the scenes, which need their index from it. Names met along the
 * way are only collected, and are looked up once every asset has been loaded. The problem list is
 * tidied last, because that step rewrites entries made by all the others.
 */
#include "app/content_check.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <ostream>
#include <set>
#include <unordered_set>

#include "hearth/ads.h"
#include "hearth/audio.h"
#include "hearth/content_file.h"
#include "hearth/content_loader.h"
#include "hearth/game_object.h"
#include "hearth/input.h"
#include "hearth/log.h"
#include "hearth/resources.h"
#include "hearth/wav.h"
#include "hearth/world.h"
#include "items/item_database.h"

namespace app {
namespace {

namespace fs = std::filesystem;
using hearth::ContentError;

// A content folder is a few hundred files; a walk that finds far more is not one.
constexpr std::size_t kMaxEntries = 20000;
// The root's own entries have depth 0, so a folder at depth 32 is still listed but not entered.
constexpr int kMaxFolderDepth = 32;
// A sound file is read whole to see that it plays; music is a few megabytes.
constexpr std::size_t kMaxSoundBytes = std::size_t{64} << 20;

// The names the engine's own readers note: a sprite's texture, and the component a widget's
// call names on its target.
constexpr const char* kTextureNames = "texture";
constexpr const char* kCallNames = "call";


// `path` is what the readers open and what problems are reported under; `relative` decides the
// order and which check a file gets.
struct ContentFile {
  fs::path path;
  std::string relative;  ///< '/'-separated, from the content folder
};

// ---------------------------------------------------------------- the files

bool HasJsonExtension(const fs::path& path) { return path.extension() == ".json"; }

// Gives the `.json` files found, sorted. When the walk is cut short, the files gathered so far are
// still returned and checked, next to the problem that tells of the stop.
std::vector<ContentFile> ListJsonFiles(const fs::path& root, std::vector<ContentError>& problems) {
  std::vector<ContentFile> files;
  std::error_code error;
  fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, error);
  if (error) {
    problems.push_back({root.string(), "", "cannot be read as a content folder: " + error.message()});
    return files;
  }
  std::size_t entries = 0;
  for (; it != fs::recursive_directory_iterator(); it.increment(error)) {
    if (error) {
      problems.push_back({root.string(), "", "the walk over the folder stopped: " + error.message()});
      break;
    }
    // Counts what the walk meets, folders and other kinds of file included, so a huge folder
    // without any JSON is stopped too.
    if (++entries > kMaxEntries) {
      problems.push_back({root.string(), "",
                          "holds more than " + std::to_string(kMaxEntries) + " entries; the check stops there"});
      break;
    }
    if (it.depth() >= kMaxFolderDepth) it.disable_recursion_pending();
    // Kept apart from the walk's `error`: an entry whose kind can't be read is passed over and the
    // walk goes on.
    std::error_code kind;
    if (!it->is_regular_file(kind) || !HasJsonExtension(it->path())) continue;
    files.push_back({it->path(), it->path().lexically_relative(root).generic_string()});
  }
  // The file system gives entries in no fixed order; sorting makes two runs over the same content
  // report alike.
  std::sort(files.begin(), files.end(), [](const ContentFile& a, const ContentFile& b) { return a.relative < b.relative; });
  return files;
}

// "templates/World/Gene Box.json" -> "World/Gene Box" when it lies in `folder`.
bool PathIn(const ContentFile& file, std::string_view folder, std::string& path) {
  // The 5 is the length of ".json", which ListJsonFiles has made sure of. "assets/ab.json" has 14
  // characters, so with the 7 of "assets/" the path is 14 - 7 - 5 = 2 long: "ab". The size test
  // comes first so the subtraction can't wrap below zero.
  if (!file.relative.starts_with(folder) || file.relative.size() <= folder.size() + 5) return false;
  path = file.relative.substr(folder.size(), file.relative.size() - folder.size() - 5);
  return true;
}

// A problem from a reader that gives its lines whole ("file: pointer: message").
ContentError FromLine(const std::string& file, const std::string& line) {
  // The file goes into its own field, so it is taken off the line to keep it from being told
  // twice. A pointer in the line stays part of the message.
  if (line.starts_with(file + ": ")) return {file, "", line.substr(file.size() + 2)};
  return {file, "", line};
}

// ---------------------------------------------------------------- the check

class Checker {
 public:
  // Holds references to all three, so they must outlive the checker. The root is taken from the
  // world, so the files listed here and those the world loads come from the same folder.
  Checker(hearth::World& world, const ContentCheckOptions& options, ContentCheckResult& result)
      : m_World(world), m_Options(options), m_Result(result), m_Root(world.ContentRoot()) {}

  // Goes through the whole check once, in an order the steps depend on. A root that is not a
  // folder ends it at once with a single problem, since everything after would fail for the same
  // reason.
  void Run() {
    m_Result.contentRoot = m_Root.string();
    std::error_code error;
    if (!fs::is_directory(m_Root, error)) {
      m_Result.problems.push_back({m_Root.string(), "", "is not a folder"});
      return;
    }
    const std::vector<ContentFile> files = ListJsonFiles(m_Root, m_Result.problems);
    // Filled before any file is read. TidyProblems uses the set to tell a file that had its own
    // check from one that is merely referred to.
    for (const ContentFile& file : files) m_Checked.insert(file.path.string());
    // Must come before CheckScene, which would otherwise call each scene unlisted.
    ReadBuildList();
    // The data first: the item database gives the names every other file is checked against.
    std::vector<const ContentFile*> scenes;
    for (const ContentFile& file : files) {
      ++m_Result.files;
      std::string path;
      // Already read by ReadBuildList; it is skipped here but still counted in `files`.
      if (file.relative == "build.json") continue;
      if (file.relative == "input.json") CheckInput(file);
      else if (file.relative == "settings.json") CheckSettings();
      else if (PathIn(file, "assets/", path)) CheckAsset(path);
      else if (PathIn(file, "templates/", path)) CheckTemplate(file, path);
      else if (PathIn(file, "scenes/", path) && path.find('/') == std::string::npos) scenes.push_back(&file);
      else Fail(file, "/", "not a file the game reads (scenes/, templates/, assets/, build.json, input.json, settings.json)");
    }
    // These pointers lead into `files`, which must not change between the loop above and this one.
    for (const ContentFile* scene : scenes) CheckScene(*scene);
    // Only now have all the assets, templates and scenes added their names and items.
    CheckNames();
    TidyProblems();
  }

 private:
  void Fail(const ContentFile& file, std::string pointer, std::string message) {
    m_Result.problems.push_back({file.path.string(), std::move(pointer), std::move(message)});
  }
  void Add(const std::vector<ContentError>& errors) {
    m_Result.problems.insert(m_Result.problems.end(), errors.begin(), errors.end());
  }
  // Takes over the problems at once but only stores the names, because the item database may not
  // have been read yet.
  void Add(const hearth::World::ContentReading& reading) {
    Add(reading.errors);
    m_Names.insert(m_Names.end(), reading.names.begin(), reading.names.end());
  }

  // ---- build.json, input.json, settings.json

  void ReadBuildList() {
    // Fills `m_BuildIndex` from the "scenes" array and reports entries that can't be used. It runs
    // even when there is no build.json, so a missing one is left to the parser's errors and not
    // passed over.
    const fs::path file = m_Root / "build.json";
    m_Checked.insert(file.string());
    std::shared_ptr<const void> json;
    std::vector<ContentError> errors;
    if (!hearth::ParseContentFile(file.string(), json, errors)) return Add(errors);
    hearth::ContentNode root(json.get(), "");
    hearth::ContentNode scenes = root.Get("scenes");
    if (!scenes.IsArray()) {
      m_Result.problems.push_back({file.string(), "/scenes", "expected an array of scene names"});
      return;
    }
    for (std::size_t i = 0; i < scenes.Size(); ++i) {
      hearth::ContentNode entry = scenes.At(i);
      const std::string name = entry.AsString();
      if (!entry.IsString() || name.empty()) {
        // The game skips it, and every scene after it would take the wrong build index.
        m_Result.problems.push_back({file.string(), entry.Pointer(), "expected a scene name"});
        continue;
      }
      // The first listing keeps its index. In ["A", "B", "A"], A stays at 0 and the third entry is
      // reported as listed already at /scenes/0.
      if (m_BuildIndex.contains(name)) {
        m_Result.problems.push_back({file.string(), entry.Pointer(),
                                     "'" + name + "' is listed already at /scenes/" + std::to_string(m_BuildIndex[name])});
        continue;
      }
      // The position in the array, not a count of the good entries: ["A", "", "B"] gives B the
      // index 2. It is noted before the file is looked for, so the duplicate check also works for
      // a scene whose file is missing.
      m_BuildIndex[name] = static_cast<int>(i);
      std::error_code error;
      const fs::path sceneFile = m_Root / "scenes" / (name + ".json");
      // The name is tested before the disk is touched: one that is no plain file name is refused
      // without a look outside scenes/. Both cases give the same message.
      if (!hearth::Resources::IsSafePath(name) || name.find('/') != std::string::npos ||
          !fs::is_regular_file(sceneFile, error))
        m_Result.problems.push_back({file.string(), entry.Pointer(), "no scene file scenes/" + name + ".json"});
    }
  }

  void CheckInput(const ContentFile& file) {
    // The map is filled only to make the reader run; its errors are what counts.
    hearth::InputMap map;
    std::vector<std::string> errors;
    if (hearth::InputMap::Load(file.path.string(), map, errors)) return;
    for (const std::string& line : errors) m_Result.problems.push_back(FromLine(file.path.string(), line));
  }

  void CheckSettings() {
    hearth::AdSettings settings;
    std::string error;
    // The reader takes the folder, not the file, so the file's path is put together again for
    // FromLine to find at the start of the error.
    if (hearth::ReadAdSettings(m_Root.string(), settings, error)) return;
    m_Result.problems.push_back(FromLine((m_Root / "settings.json").string(), error));
  }

  // ---- data assets

  void CheckAsset(const std::string& path) {
    ++m_Result.assets;
    std::vector<ContentError> errors;
    // Loads through the world's resources, as the later templates and scenes do. The errors are
    // added before the null test, so an asset that loads with complaints is reported as well.
    hearth::DataAsset* asset = m_World.GetResources().LoadAsset(path, errors);
    Add(errors);
    if (asset == nullptr) return;
    const std::string file = (m_Root / "assets" / (path + ".json")).string();
    if (const auto* database = dynamic_cast<const Emberwild::ItemDatabase*>(asset)) {
      m_HasItemDatabase = true;
      // Names from several databases would be joined into one set; an item needs to be in just one
      // of them.
      for (std::string& name : database->GetAllItemNames()) m_ItemNames.insert(std::move(name));
    } else if (const auto* clip = dynamic_cast<const hearth::AudioClip*>(asset)) {
      CheckSoundFile(file, clip->m_File);
    }
  }

  // Follows a clip's path down to decoded sound. Each step returns on failure, so a clip gets at
  // most one problem, the first that applies.
  void CheckSoundFile(const std::string& file, const std::string& sound) {
    if (sound.empty()) return;  // a clip with no sound yet plays silence
    // Has to come before the join below: `m_Root / sound` drops the root altogether when `sound`
    // is an absolute path.
    if (!hearth::Resources::IsSafePath(sound)) {
      m_Result.problems.push_back({file, "/m_File", "'" + sound + "' is not a path inside the content folder"});
      return;
    }
    const fs::path path = m_Root / sound;
    std::error_code error;
    // Asked separately so that a missing file gets its own message and not the reader's reason.
    if (!fs::exists(path, error)) {
      m_Result.problems.push_back({file, "/m_File", "no sound file '" + sound + "' in the content folder"});
      return;
    }
    std::string bytes, reason;
    // The limit is 64 << 20 = 67108864 bytes, handed to the reader so that a larger file is
    // refused and not taken into memory.
    if (!hearth::ReadRegularFile(path.string(), bytes, reason, kMaxSoundBytes)) {
      m_Result.problems.push_back({file, "/m_File", "'" + sound + "' " + reason});
      return;
    }
    hearth::PcmSound pcm;
    if (!hearth::DecodeWav({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}, pcm, reason))
      m_Result.problems.push_back({file, "/m_File", "'" + sound + "' is not a sound the game plays: " + reason});
  }

  // ---- templates and scenes

  void CheckTemplate(const ContentFile& file, const std::string& path) {
    // Loads the template, then has the world inspect it to collect its errors, its names and the
    // objects the widget calls are checked against. Without a template there is nothing to
    // inspect, and only the load errors are added.
    ++m_Result.templates;
    std::vector<ContentError> errors;
    const hearth::ObjectTemplate* objectTemplate = m_World.GetResources().LoadTemplate(path, errors);
    if (objectTemplate == nullptr) {
      // A file name the loader refuses as a path says so without naming the file.
      for (ContentError& error : errors)
        if (error.file == path) error = {file.path.string(), "/", "its path '" + path + "' " + error.message};
      return Add(errors);
    }
    hearth::World::ContentReading reading;
    // The callback reads `reading.names` while the inspection is still under way, so it counts on
    // the names being noted before it is called. The objects are used only inside it.
    m_World.InspectTemplate(*objectTemplate, reading, [&](const std::vector<hearth::GameObject*>& objects) {
      CheckCalls(file.path.string(), objectTemplate->Name(), reading.names, objects);
    });
    Add(reading);
  }

  // Inspects one scene with the build index the game would give it. An unlisted scene is reported
  // and still read, so its other problems show in the same run.
  void CheckScene(const ContentFile& file) {
    ++m_Result.scenes;
    // `stem` drops only the last extension: "Cave.v2.json" is the scene "Cave.v2".
    const std::string name = file.path.stem().string();
    auto listed = m_BuildIndex.find(name);
    int buildIndex = -1;
    if (listed != m_BuildIndex.end()) {
      buildIndex = listed->second;
    } else {
      Fail(file, "/", "not in the build list (build.json), so the game never loads it");
      buildIndex = FileBuildIndex(file);
    }
    hearth::World::ContentReading reading;
    LevelFigures figures;
    bool level = false;
    std::vector<ContentError> levelProblems;
    // The level check runs inside the callback because it needs the scene's objects. Its problems
    // are kept aside and added after the reading's, so the scene's own errors come first.
    m_World.InspectSceneFile(file.path.string(), name, buildIndex, reading,
                             [&](const std::vector<hearth::GameObject*>& objects) {
                               CheckCalls(file.path.string(), "", reading.names, objects);
                               if (!m_Options.levelTasks) return;
                               level = detail::CheckLevelTasks(m_World, file.path.string(), name, objects, figures,
                                                               levelProblems);
                             });
    Add(reading);
    Add(levelProblems);
    // The figures are kept only when the level check answered true; CheckSummary prints them.
    if (level) m_Result.levels.push_back(figures);
  }

  // An unlisted scene is read with the index it gives itself, so that is not a second problem.
  int FileBuildIndex(const ContentFile& file) {
    std::shared_ptr<const void> json;
    std::vector<ContentError> ignored;
    if (!hearth::ParseContentFile(file.path.string(), json, ignored)) return -1;
    hearth::ContentNode index = hearth::ContentNode(json.get(), "").Get("buildIndex");
    // Clamped to -1..1048576 before the cast, so a huge number in the file can't overflow the int.
    // A missing or fractional index becomes -1, the same as an unreadable file.
    return index.IsNumber() && index.IsInteger() ? static_cast<int>(std::clamp<long long>(index.AsInteger(), -1, 1 << 20))
                                                 : -1;
  }

  // ---- the calls of widgets

  // A widget's call names a component of its target; a target without one only logs when the
  // widget is used. `templateRoot` is the root's name when a template is read, empty for a scene.
  void CheckCalls(const std::string& file, const std::string& templateRoot, const std::vector<hearth::NamedUse>& names,
                  const std::vector<hearth::GameObject*>& objects) {
    // Parsed at the first call found and kept for the rest, so a file without widget calls isn't
    // parsed a second time.
    std::shared_ptr<const void> json;
    for (const hearth::NamedUse& use : names) {
      // A use noted from another file is skipped: its pointer belongs to that file's JSON and
      // would lead nowhere, or to the wrong place, in this one.
      if (use.kind != kCallNames || use.file != file) continue;
      std::vector<ContentError> ignored;
      if (json == nullptr && !hearth::ParseContentFile(file, json, ignored)) return;
      // The parser returns an untyped pointer, so this cast relies on the document behind it being
      // an `nlohmann::json`. The target is read from the JSON because the noted use carries just
      // the component's name and its place.
      const std::string path = TargetPath(*static_cast<const nlohmann::json*>(json.get()), use.pointer + "/m_Target");
      const hearth::GameObject* target = Resolve(objects, templateRoot, path);
      const hearth::TypeInfo* type = hearth::TypeRegistry::Find(use.name);
      // An unknown type or a path to nothing the reader has reported already.
      if (target == nullptr || type == nullptr || target->GetComponent(*type) != nullptr) continue;
      m_Result.problems.push_back({file, use.pointer + "/m_Component",
                                   "'" + path + "' has no " + use.name + ": using the widget would only log an error"});
    }
  }

  // Accepts a target written as a plain string or as an object with a string under "ref". Anything
  // else, a malformed pointer included, gives "", which Resolve turns into null so that CheckCalls
  // passes over it.
  static std::string TargetPath(const nlohmann::json& json, const std::string& pointer) {
    try {
      const nlohmann::json::json_pointer at(pointer);
      if (!json.contains(at)) return "";
      const nlohmann::json& target = json.at(at);
      if (target.is_string()) return target.get<std::string>();
      if (target.is_object() && target.contains("ref") && target["ref"].is_string()) return target["ref"].get<std::string>();
    } catch (const nlohmann::json::exception&) {
    }
    return "";
  }

  // As the loader resolves a path: the first root of that name holding the rest.
  static const hearth::GameObject* Resolve(const std::vector<hearth::GameObject*>& objects,
                                           const std::string& templateRoot, const std::string& path) {
    if (path.size() < 2 || path[0] != '/') return nullptr;
    // "/Player/Hand/Slot" has its second slash at 7, so `first` is "Player" and the rest
    // "Hand/Slot". "/Player" has none, and the root itself is the answer.
    const std::size_t slash = path.find('/', 1);
    const std::string first = path.substr(1, slash == std::string::npos ? std::string::npos : slash - 1);
    for (const hearth::GameObject* object : objects) {
      if (object->GetTransform().Parent() != nullptr) continue;
      // In a template the root goes by the template's name, whatever the object built from it is
      // called.
      if (first != (templateRoot.empty() ? object->Name() : templateRoot)) continue;
      if (slash == std::string::npos) return object;
      if (const hearth::Transform* found = object->GetTransform().Find(path.substr(slash + 1)))
        return &found->GetGameObject();
    }
    return nullptr;
  }

  // ---- names

  void CheckNames() {
    std::set<std::tuple<std::string, std::string, std::string>> seen;
    std::size_t unchecked = 0;
    for (const hearth::NamedUse& use : m_Names) {
      if (use.name.empty()) continue;  // an empty name is no item, no picture
      // A template used in several scenes brings the same names each time. Kind, file and pointer
      // together mark one place in the content, so each place is counted and looked up once.
      if (!seen.emplace(use.kind, use.file, use.pointer).second) continue;
      if (use.kind == Emberwild::kItemNames) {
        if (!m_HasItemDatabase) {
          // Without a database every item name would fail, so they are counted and told as one
          // problem after the loop. They are left out of `m_Result.names`, which holds only names
          // really looked up.
          ++unchecked;
          continue;
        }
        ++m_Result.names;
        if (!m_ItemNames.contains(use.name))
          m_Result.problems.push_back({use.file, use.pointer, "no item named '" + use.name + "' in the item database"});
      } else if (use.kind == kTextureNames) {
        ++m_Result.names;
        std::error_code error;
        // The name may hold folders: "ui/heart" becomes "textures/ui/heart.png". Only the file's
        // presence is checked, not its picture.
        const std::string texture = "textures/" + use.name + ".png";
        if (!fs::is_regular_file(m_Root / texture, error))
          m_Result.problems.push_back({use.file, use.pointer, "no texture file '" + texture + "' in the content folder"});
      }
    }
    if (unchecked > 0)
      m_Result.problems.push_back({(m_Root / "assets").string(), "",
                                   "no item database loaded, so the " + std::to_string(unchecked) +
                                       " item names the content uses are not checked"});
  }

  // ---- the list

  // A referred file's problem comes back with every use ("... (used at F: P)"). When the file
  // was checked on its own the echo adds nothing; when it is missing, the use is the place to fix.
  void TidyProblems() {
    // Rebuilds the problem list in its old order, without echoes and duplicates. Both are judged
    // on the finished list, since the file a problem refers to may be checked before or after the
    // one using it.
    std::vector<ContentError> tidy;
    std::unordered_set<std::string> seen;
    for (ContentError& problem : m_Result.problems) {
      const std::size_t used = problem.message.find(" (used at ");
      if (used != std::string::npos) {
        if (m_Checked.contains(problem.file)) continue;
        // The 10 is the length of " (used at ". From "missing (used at a.json: /x/2)" on file
        // b.json, `place` is "a.json: /x/2)"; the split falls at ": /", and the problem becomes
        // file a.json, pointer "/x/2", message "b.json missing".
        const std::string place = problem.message.substr(used + 10);
        const std::size_t split = place.find(": /");
        // The closing bracket is sought after the split, so one in the file's name doesn't end the
        // place early.
        const std::size_t end = place.find(')', split == std::string::npos ? 0 : split);
        if (split != std::string::npos && end != std::string::npos) {
          // Put together before `problem` is overwritten, as it is made from the old file, pointer
          // and message.
          std::string what = problem.file + (problem.pointer.empty() ? "" : ": " + problem.pointer) + " " +
                             problem.message.substr(0, used);
          problem = {place.substr(0, split), place.substr(split + 2, end - split - 2), std::move(what)};
        }
      }
      // Compared after the rewrite, so two problems that now read the same become one. `ToString`
      // has to run before the move empties the entry.
      if (seen.insert(problem.ToString()).second) tidy.push_back(std::move(problem));
    }
    m_Result.problems = std::move(tidy);
  }

  hearth::World& m_World;
  const ContentCheckOptions& m_Options;
  ContentCheckResult& m_Result;
  fs::path m_Root;
  // Scene name to its position in build.json's array.
  std::map<std::string, int> m_BuildIndex;
  // Paths as strings, compared by spelling; they must be built from `m_Root` in the same way the
  // readers report them.
  std::unordered_set<std::string> m_Checked;
  // May hold the same place several times; CheckNames sorts that out.
  std::vector<hearth::NamedUse> m_Names;
  std::unordered_set<std::string> m_ItemNames;
  // Kept beside the set because an empty set could also come from a database without items, and
  // then unknown names are real problems.
  bool m_HasItemDatabase = false;
};

}  // namespace

ContentCheckResult CheckContent(const ContentCheckOptions& options) {
  ContentCheckResult result;
  // The engine logs what it refuses as well; the check reports it once, in its own words.
  hearth::LogCapture quiet;
  // Created after the capture and so destroyed before it, which keeps the capture alive for
  // whatever the world logs while it shuts down.
  hearth::World world({.contentRoot = options.contentRoot});
  Checker(world, options, result).Run();
  return result;
}

// Meant for a result without problems: the text says "no problems" without looking at the list,
// and RunCheckCommand calls it only once that list is empty.
std::string CheckSummary(const ContentCheckResult& result) {
  std::string line = "emberwild check: " + result.contentRoot + ": " + std::to_string(result.files) + " files (" +
                     std::to_string(result.scenes) + " scenes, " + std::to_string(result.templates) + " templates, " +
                     std::to_string(result.assets) + " assets), " + std::to_string(result.names) +
                     " names looked up, no problems";
  // Each level adds a part such as "; Cave: 5 of 3 'Gene Box', 2 water pick-ups", where 5 are
  // offered and 3 needed.
  for (const LevelFigures& level : result.levels) {
    line += "; " + level.scene + ": " + std::to_string(level.offered) + " of " + std::to_string(level.needed) + " '" +
            level.collectible + "', " + std::to_string(level.waterPickups) + " water pick-ups";
    if (level.pathogenGroups > 0) line += ", " + std::to_string(level.pathogenGroups) + " groups dropping it";
  }
  return line;
}

// Runs the check from the command line. Exit code 2 marks bad arguments and is given before any
// content is read, so a script can tell it from content that has problems.
int RunCheckCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  ContentCheckOptions options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--content" && i + 1 < args.size()) {
      // Steps over the folder word as well, so it isn't read as an argument of its own. A later
      // --content replaces an earlier one.
      options.contentRoot = args[++i];
      if (options.contentRoot.empty()) {
        err << "emberwild check: --content needs a folder\n";
        return 2;
      }
    } else if (args[i] == "--no-level-tasks") {
      options.levelTasks = false;
    } else if (args[i] == "--help" || args[i] == "-h") {
      out << "emberwild check [--content DIR] [--no-level-tasks]\n"
             "Reads every content file as the game does and prints each problem as file: /json/pointer: message.\n"
             "Exit 0 when there is none, 1 when there is any. --no-level-tasks leaves out the counts of what each\n"
             "level's tasks need (gene boxes, water pick-ups, pathogens).\n";
      return 0;
    } else {
      err << "emberwild check: unknown argument '" << args[i] << "' (emberwild check [--content DIR] [--no-level-tasks])\n";
      return 2;
    }
  }
  const ContentCheckResult result = CheckContent(options);
  // The problems go to `out`, one to a line, and the count to `err`, so the list can be piped on
  // without the closing sentence.
  for (const ContentError& problem : result.problems) out << problem.ToString() << "\n";
  if (!result.problems.empty()) {
    err << "emberwild check: " << result.problems.size() << (result.problems.size() == 1 ? " problem" : " problems")
        << " in " << result.contentRoot << "\n";
    return 1;
  }
  out << CheckSummary(result) << "\n";
  return 0;
}

}  // namespace app
