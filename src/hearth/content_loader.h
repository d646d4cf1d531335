#pragma once
// Turns scene and template files into scene objects, staged so that a file with any error
// creates nothing, and so that a background load can create a little each frame.

#include <memory>
#include <string>
#include <vector>

#include "hearth/content_node.h"
#include "hearth/game_object.h"

namespace hearth {

class Scene;
class World;
class ObjectTemplate;

/// Parses a JSON file; false with one error when it is not a readable regular file, or with
/// its line and column when the JSON library refuses it (bad syntax, a number beyond a double).
bool ParseContentFile(const std::string& file, std::shared_ptr<const void>& json, std::vector<ContentError>& errors);

class ContentLoader {
 public:
  ContentLoader(World& world, std::string file);
  ~ContentLoader();

  /// Prepares a scene file; `firstId` is where its deterministic identifiers start.
  bool BeginScene(std::shared_ptr<const void> json, Scene& scene, int firstId);
  /// Creates up to `budget` more objects; true once every object of the file exists.
  bool StageSome(std::size_t budget);
  /// 0..1: the share of the file's root objects created.
  float Progress() const;
  /// Resolves references; on success the objects are ready to commit.
  bool Finish();
  /// Hands over the staged objects (creation order) for World::Commit.
  std::vector<GameObject*> TakeCreated();
  /// Creates nothing more and frees what was staged.
  void Abort();

  /// Stages one template instance with runtime identifiers (no scene roots touched).
  GameObject* StageTemplate(const ObjectTemplate& objectTemplate, Scene* scene);

  const std::vector<ContentError>& Errors() const { return m_Context.Errors(); }
  /// The names the file's marked fields hold, its templates' included.
  const std::vector<NamedUse>& NamedUses() const { return m_Context.NamedUses(); }

 private:
  GameObject* StageObject(const ContentNode& node, Scene* scene, Transform* parent, bool root);
  GameObject* StageTemplateInstance(const ContentNode& node, const std::string& path, Scene* scene, Transform* parent);
  void ReadObjectBody(const ContentNode& node, GameObject& object, bool templateInstance);
  void ReadTransform(const ContentNode& node, Transform& transform);
  void ReadComponent(const ContentNode& node, GameObject& object);
  void ReadFields(const ContentNode& node, Object& target, const TypeInfo& type, bool skipKnown);
  int NextId();
  GameObject* ResolvePath(const std::string& path, int scope) const;

  World& m_World;
  ReadContext m_Context;
  std::shared_ptr<const void> m_Json;
  Scene* m_Scene = nullptr;
  std::vector<GameObject*> m_Created;
  // Reference scopes: scope 0 is the file itself, each template instance adds one. A path's
  // first name is matched against the roots' names as the file wrote them.
  struct ScopeRoot {
    std::string name;
    GameObject* object = nullptr;
  };
  std::vector<std::vector<ScopeRoot>> m_Scopes;
  std::size_t m_NextRoot = 0;
  std::size_t m_RootCount = 0;
  int m_NextId = 0;
  bool m_RuntimeIds = true;
  int m_TemplateDepth = 0;
};

}  // namespace hearth
