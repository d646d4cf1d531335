#pragma once
// Content on disk: object templates by path and data assets by type or path.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "hearth/content_node.h"
#include "hearth/object.h"
#include "hearth/field_codec.h"

namespace hearth {

class World;

/// Base of data assets: content files with a registered type and fields, loaded once.
class DataAsset : public Object {
  HEARTH_TYPE(DataAsset, Object)
 public:
  /// The asset's path under content/assets/, without ".json".
  const std::string& AssetPath() const { return m_AssetPath; }

 private:
  friend class Resources;
  std::string m_AssetPath;
};

/// A parsed object template ("Building/Wall"); instantiate it with hearth::Instantiate.
class ObjectTemplate {
 public:
  ObjectTemplate(std::string path, std::string file, std::shared_ptr<const void> json);
  /// The path it was loaded by.
  const std::string& Path() const { return m_Path; }
  /// The root object's name.
  const std::string& Name() const { return m_Name; }
  const std::string& File() const { return m_File; }
  const void* Json() const { return m_Json.get(); }

 private:
  std::string m_Path;
  std::string m_File;
  std::string m_Name;
  std::shared_ptr<const void> m_Json;
};

/// A template field: written in content as its path, e.g. "m_PlacementFX": "Effects/Dust".
struct TemplateRef {
  const ObjectTemplate* value = nullptr;
  explicit operator bool() const { return value != nullptr; }
  const ObjectTemplate* operator->() const { return value; }
  const ObjectTemplate& operator*() const { return *value; }
};

template <>
struct FieldCodec<TemplateRef> {
  static void Read(const ContentNode& node, TemplateRef& value, ReadContext& context);
  static void Copy(const TemplateRef& source, TemplateRef& target, const CloneMap&) { target = source; }
};

/// The content folder of a world.
class Resources {
 public:
  explicit Resources(World& world) : m_World(world) {}
  ~Resources();

  /// A template under content/templates/; null (with the reasons logged) when missing or bad.
  const ObjectTemplate* LoadTemplate(std::string_view path);
  /// Like LoadTemplate, collecting the reasons instead of logging them.
  const ObjectTemplate* LoadTemplate(std::string_view path, std::vector<ContentError>& errors);
  /// Every template path under a folder ("Building"), sorted.
  std::vector<std::string> ListTemplates(std::string_view folder) const;
  /// A data asset under content/assets/ by path; null with the reasons logged.
  DataAsset* LoadAsset(std::string_view path);
  DataAsset* LoadAsset(std::string_view path, std::vector<ContentError>& errors);
  /// Every data asset of this type (or derived) under a folder ("" for all), in path order.
  std::vector<DataAsset*> LoadAll(const TypeInfo& type, std::string_view folder = "");
  template <class T>
  std::vector<T*> LoadAll(std::string_view folder = "") {
    std::vector<T*> typed;
    for (DataAsset* asset : LoadAll(T::StaticType(), folder)) typed.push_back(static_cast<T*>(asset));
    return typed;
  }
  /// A path is safe when it stays inside its folder: no "..", no leading '/', no '\\'.
  static bool IsSafePath(std::string_view path);
  /// Drops the data assets no handle refers to (they load again on request); with
  /// `collectMemory`, also gives the freed heap back to the system. Templates stay. The count dropped.
  std::size_t ReleaseUnused(bool collectMemory = false);

 private:
  DataAsset* ReadAsset(std::string_view path, std::vector<ContentError>& errors);
  World& m_World;
  std::map<std::string, std::unique_ptr<ObjectTemplate>, std::less<>> m_Templates;
  std::map<std::string, std::unique_ptr<DataAsset>, std::less<>> m_Assets;
  // Files that failed once, with why: reported again on request, not re-read.
  std::map<std::string, std::vector<ContentError>, std::less<>> m_FailedAssets;
};

}  // namespace hearth
