/*
 * Loads object templates and data assets from JSON files under the world's content root and caches
 * them by path, so a repeated load returns the same object. A load looks in the cache, checks the
 * path, parses and validates the file, and stores only a complete result. Errors are appended to
 * the caller's list, or logged by the overloads that take none. A failed asset is remembered with
 * its errors, while a failed template is tried again on the next call. The caches own what the
 * returned pointers refer to, and ReleaseUnused can drop assets.
 */
#include "hearth/resources.h"

#include <algorithm>
#include <filesystem>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <nlohmann/json.hpp>

#include "hearth/content_loader.h"
#include "hearth/log.h"
#include "hearth/world.h"

namespace hearth {
namespace fs = std::filesystem;
using Json = nlohmann::json;

HEARTH_REGISTER(DataAsset) {}

namespace {
void LogErrors(const std::vector<ContentError>& errors) {
  for (const ContentError& error : errors) Log::Error(error.ToString());
}

// Turns a file into the path that loads it: assets/items/axe.json relative to assets becomes
// items/axe. A result that is just ".json" is kept whole, as cutting it would leave an empty path.
std::string Relative(const fs::path& file, const fs::path& folder) {
  std::string relative = fs::relative(file, folder).generic_string();
  if (relative.size() > 5 && relative.ends_with(".json")) relative.resize(relative.size() - 5);
  return relative;
}
}  // namespace

ObjectTemplate::ObjectTemplate(std::string path, std::string file, std::shared_ptr<const void> json)
    : m_Path(std::move(path)), m_File(std::move(file)), m_Json(std::move(json)) {
  // The pointer has lost its type, so the caller must pass one that really points to a
  // nlohmann::json value.
  const nlohmann::json& root = *static_cast<const nlohmann::json*>(m_Json.get());
  if (root.is_object() && root.contains("name") && root["name"].is_string()) m_Name = root["name"].get<std::string>();
}

Resources::~Resources() = default;

bool Resources::IsSafePath(std::string_view path) {
  if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos ||
      path.find(':') != std::string_view::npos || path.find('\0') != std::string_view::npos)
    return false;
  std::size_t start = 0;
  // The `<=` lets the loop see the empty part after a trailing slash: for "items/" the second
  // round starts at 6, the size, finds an empty part and refuses the path.
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    std::string_view part = path.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    // A ".." part could climb out of the folder the path is joined to; an empty or "." part would
    // give one file several cache keys.
    if (part.empty() || part == "." || part == "..") return false;
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return true;
}

const ObjectTemplate* Resources::LoadTemplate(std::string_view path) {
  std::vector<ContentError> errors;
  const ObjectTemplate* found = LoadTemplate(path, errors);
  LogErrors(errors);
  return found;
}

const ObjectTemplate* Resources::LoadTemplate(std::string_view path, std::vector<ContentError>& errors) {
  // The cache can be asked before the path is checked because only paths that passed the check are
  // stored.
  if (auto cached = m_Templates.find(path); cached != m_Templates.end()) return cached->second.get();
  if (!IsSafePath(path)) {
    errors.push_back({std::string(path), "", "not a template path inside content/templates"});
    return nullptr;
  }
  std::string file = (fs::path(m_World.ContentRoot()) / "templates" / (std::string(path) + ".json")).string();
  std::shared_ptr<const void> json;
  if (!ParseContentFile(file, json, errors)) return nullptr;
  const Json& root = *static_cast<const Json*>(json.get());
  if (!root.is_object() || !root.contains("name") || !root["name"].is_string()) {
    errors.push_back({file, "/", "a template is one object description with a \"name\""});
    return nullptr;
  }
  auto objectTemplate = std::make_unique<ObjectTemplate>(std::string(path), file, std::move(json));
  // Taken before the unique_ptr is moved into the map; the move does not change the object's
  // address.
  const ObjectTemplate* loaded = objectTemplate.get();
  m_Templates.emplace(std::string(path), std::move(objectTemplate));
  return loaded;
}

std::vector<std::string> Resources::ListTemplates(std::string_view folder) const {
  std::vector<std::string> paths;
  fs::path templates = fs::path(m_World.ContentRoot()) / "templates";
  fs::path root = templates / std::string(folder);
  std::error_code error;
  // IsSafePath refuses an empty path, so an empty folder lists nothing here, whereas LoadAll takes
  // it as the whole assets folder.
  if (!IsSafePath(folder) || !fs::is_directory(root, error)) return paths;
  for (const auto& entry : fs::recursive_directory_iterator(root, error))
    if (entry.is_regular_file() && entry.path().extension() == ".json") paths.push_back(Relative(entry.path(), templates));
  // Directory iteration has no defined order; sorting makes the list the same on every run.
  std::sort(paths.begin(), paths.end());
  return paths;
}

DataAsset* Resources::LoadAsset(std::string_view path) {
  std::vector<ContentError> errors;
  DataAsset* found = LoadAsset(path, errors);
  LogErrors(errors);
  return found;
}

DataAsset* Resources::LoadAsset(std::string_view path, std::vector<ContentError>& errors) {
  if (auto cached = m_Assets.find(path); cached != m_Assets.end()) return cached->second.get();
  if (auto failed = m_FailedAssets.find(path); failed != m_FailedAssets.end()) {
    // The stored errors are replayed without touching the disk, so a corrected file is not read
    // again while its record exists.
    errors.insert(errors.end(), failed->second.begin(), failed->second.end());
    return nullptr;
  }
  // The list may already hold errors of other loads. With two on entry and three afterwards, only
  // the third is recorded for this path.
  std::size_t firstError = errors.size();
  DataAsset* loaded = ReadAsset(path, errors);
  if (loaded == nullptr)
    m_FailedAssets.emplace(std::string(path), std::vector<ContentError>(errors.begin() + static_cast<std::ptrdiff_t>(firstError), errors.end()));
  return loaded;
}

DataAsset* Resources::ReadAsset(std::string_view path, std::vector<ContentError>& errors) {
  if (!IsSafePath(path)) {
    errors.push_back({std::string(path), "", "not an asset path inside content/assets"});
    return nullptr;
  }
  std::string file = (fs::path(m_World.ContentRoot()) / "assets" / (std::string(path) + ".json")).string();
  std::shared_ptr<const void> json;
  if (!ParseContentFile(file, json, errors)) return nullptr;
  ContentNode root(json.get(), "");
  ReadContext context(file);
  if (!root.IsObject() || !root.Has("type") || !root.Get("type").IsString()) {
    errors.push_back({file, "/", "a data asset needs a \"type\" string"});
    return nullptr;
  }
  const TypeInfo* type = TypeRegistry::Find(root.Get("type").AsString());
  // The IsA test is what makes the static_cast below valid, and an abstract type has no object to
  // create.
  if (type == nullptr || !type->IsA(DataAsset::StaticType()) || type->IsAbstract()) {
    errors.push_back({file, "/type", "unknown data asset type '" + root.Get("type").AsString() + "'"});
    return nullptr;
  }
  std::unique_ptr<DataAsset> asset(static_cast<DataAsset*>(type->Create()));
  asset->m_AssetPath = std::string(path);
  // Fields the file does not mention keep the values they had on creation.
  for (const std::string& key : root.Keys()) {
    if (key == "type") continue;
    const TypeInfo* owner = nullptr;
    const FieldInfo* field = type->FindField(key, &owner);
    if (field == nullptr) {
      context.Fail(root.Get(key), "unknown field '" + key + "' of " + type->Name());
      // Reading goes on after an unknown field, so one load reports the other bad fields too.
      continue;
    }
    field->read(owner->Cast(asset.get()), root.Get(key), context);
  }
  // Reading the fields is what collects references, so this follows the loop; it precedes the
  // Failed test so that a reference also stops the load.
  if (!context.References().empty()) context.Fail("/", "a data asset cannot refer to scene objects");
  if (context.Failed()) {
    for (const ContentError& error : context.Errors()) errors.push_back(error);
    // Returning here destroys the partly filled asset, which has not entered the cache yet.
    return nullptr;
  }
  DataAsset* loaded = asset.get();
  m_Assets.emplace(std::string(path), std::move(asset));
  return loaded;
}

std::vector<DataAsset*> Resources::LoadAll(const TypeInfo& type, std::string_view folder) {
  std::vector<DataAsset*> found;
  fs::path assets = fs::path(m_World.ContentRoot()) / "assets";
  fs::path root = folder.empty() ? assets : assets / std::string(folder);
  std::error_code error;
  if ((!folder.empty() && !IsSafePath(folder)) || !fs::is_directory(root, error)) return found;
  std::vector<std::string> paths;
  for (const auto& entry : fs::recursive_directory_iterator(root, error))
    if (entry.is_regular_file() && entry.path().extension() == ".json") paths.push_back(Relative(entry.path(), assets));
  std::sort(paths.begin(), paths.end());
  for (const std::string& path : paths) {
    // A broken file is reported the first time it is met, not on every search.
    bool knownBad = m_FailedAssets.contains(path);
    std::vector<ContentError> errors;
    DataAsset* asset = LoadAsset(path, errors);
    // The flag has to be read before LoadAsset, which records a new failure itself; read
    // afterwards, it would silence the first report.
    if (!knownBad) LogErrors(errors);
    // The type is known only once the file is loaded, so assets of other types in the folder are
    // loaded and cached as well.
    if (asset != nullptr && asset->GetType().IsA(type)) found.push_back(asset);
  }
  return found;
}

// Only assets are dropped, and only those whose life token no handle shares: code keeps
// assets in Ref handles, which would read null afterwards. Templates are handed out as plain
// pointers (template fields of assets and components, the instantiating code), which nothing
// counts, so dropping one could leave a pointer dangling. Records of broken files stay, so a
// broken file is still reported once.
std::size_t Resources::ReleaseUnused(bool collectMemory) {
  std::size_t dropped = 0;
  // An asset that held another by a handle lets that one go too: repeat until none is dropped.
  for (bool again = true; again;) {
    // If A holds B and B is visited first, B survives this pass, A is dropped, and the next pass
    // drops B. Two assets that hold each other by handles both stay.
    again = false;
    for (auto it = m_Assets.begin(); it != m_Assets.end();) {
      if (it->second->LifeToken().use_count() == 1) {
        // Erasing invalidates the iterator, so the loop goes on from the one erase returns.
        it = m_Assets.erase(it);
        ++dropped;
        again = true;
      } else {
        ++it;
      }
    }
  }
#if defined(__GLIBC__)
  // Freed blocks may stay in the process's heap; malloc_trim asks glibc to return them to the
  // system.
  if (collectMemory) malloc_trim(0);
#else
  (void)collectMemory;
#endif
  return dropped;
}

}  // namespace hearth
