#pragma once
// The world: every scene object, the per-type index, the frame loop, scenes, time,
// randomness, routines, resources and preferences. Static helpers act on the current
// world, so game code reads as plain verbs.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "hearth/content_node.h"
#include "hearth/game_object.h"
#include "hearth/random.h"
#include "hearth/scene.h"
#include "hearth/time.h"

namespace hearth {

class Behaviour;
class Collider;
class PhysicsWorld;
class Preferences;
class Resources;
class RoutineScheduler;
class ObjectTemplate;
class ContentLoader;
struct SceneLoad;
struct GraphicsState;

/// How a world starts.
struct WorldOptions {
  std::string contentRoot;  ///< empty: $EMBERWILD_CONTENT or the source tree's content/
  std::uint64_t seed = 0;
  double fixedDeltaTime = 0.02;
};

/// Which trigger callback a physics step sends.
enum class TriggerMessage { Enter, Stay, Exit };

/// Owns all scene objects. Constructing one makes it current; destroying it restores the
/// previous one.
class World {
 public:
  explicit World(WorldOptions options = {});
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  /// The world static helpers act on. A programming error when there is none.
  static World& Current();
  static World* CurrentOrNull();

  // ---- frame ----
  /// Runs one frame of `deltaTime` seconds: fixed steps, Update, routines, LateUpdate,
  /// end-of-frame routines, scene changes, deferred destruction.
  void Step(double deltaTime);
  bool InFrame() const { return m_InFrame; }
  /// Tells every behaviour the application quits.
  void Quit();

  // ---- objects ----
  GameObject& CreateGameObject(std::string name, Scene* scene = nullptr);
  /// Destroys at the end of the frame (at once outside a frame is not done: still deferred
  /// until the next Step or FlushDestroyed).
  void Destroy(Object* object);
  /// Destroys now; for tests and tools.
  void DestroyImmediate(Object* object);
  /// Runs deferred destruction now (the driver calls it between frames).
  void FlushDestroyed();
  /// A copy of a live object and its children, named with "(Clone)".
  GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
  /// A new instance of a template, named template name + "(Clone)"; null on bad content.
  GameObject* Instantiate(const ObjectTemplate& objectTemplate, Transform* parent = nullptr);
  void KeepAcrossScenes(GameObject& object);

  // ---- lookups (per-type index, creation order) ----
  Component* FindObjectOfType(const TypeInfo& type, bool includeInactive = false) const;
  std::vector<Component*> FindObjectsOfType(const TypeInfo& type, bool includeInactive = false) const;
  GameObject* FindWithTag(std::string_view tag) const;
  std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
  /// An active object by path ("/Player/World Camera") or by name anywhere.
  GameObject* Find(std::string_view pathOrName) const;
  /// Like Find, inactive objects included.
  GameObject* FindIncludingInactive(std::string_view pathOrName) const;
  std::size_t ObjectCount() const { return m_Objects.size(); }

  // ---- scenes ----
  Scene* ActiveScene() const { return m_ActiveScene; }
  const std::vector<std::unique_ptr<Scene>>& LoadedScenes() const { return m_Scenes; }
  /// Loads a scene now, replacing the current ones; false (and logged) on failure.
  bool LoadSceneNow(std::string_view name);
  bool RequestSceneLoad(std::string_view name);
  /// While one lives, a requested scene load waits as it does inside a frame, and runs when
  /// the last one ends: a handler that loads a scene must not free itself under its caller.
  class DeferSceneLoads {
   public:
    explicit DeferSceneLoads(World& world) : m_World(world) { ++m_World.m_DeferLoads; }
    ~DeferSceneLoads() {
      if (--m_World.m_DeferLoads == 0 && !m_World.m_InFrame) m_World.RunRequestedSceneLoad();
    }
    DeferSceneLoads(const DeferSceneLoads&) = delete;
    DeferSceneLoads& operator=(const DeferSceneLoads&) = delete;

   private:
    World& m_World;
  };
  std::shared_ptr<AsyncOperation> LoadSceneInBackground(std::string_view name);
  const std::vector<std::string>& BuildScenes();
  /// Errors of the last failed load, for front ends that must report them.
  const std::vector<ContentError>& LastContentErrors() const { return m_LastErrors; }

  /// What one content file holds when read as its load reads it, without making it live.
  struct ContentReading {
    std::vector<ContentError> errors;
    /// The names its marked fields hold (its templates' included).
    std::vector<NamedUse> names;
  };
  /// Sees the objects of a file read for checking: made, fields set, references resolved,
  /// never awake, no frame run; freed when it returns.
  using StagedObjects = std::function<void(const std::vector<GameObject*>& objects)>;
  /// Reads the scene file `file` as a load of scene `name` at `buildIndex` reads it; when it
  /// reads cleanly, `inspect` sees its objects. False with its problems in `reading`.
  bool InspectSceneFile(const std::string& file, std::string_view name, int buildIndex, ContentReading& reading,
                        const StagedObjects& inspect = {});
  /// The same for one template, read as an instance of it is.
  bool InspectTemplate(const ObjectTemplate& objectTemplate, ContentReading& reading,
                       const StagedObjects& inspect = {});

  // ---- services ----
  Clock& GetClock() { return m_Clock; }
  Rng& GetRandom() { return m_Random; }
  RoutineScheduler& Routines() { return *m_Routines; }
  Resources& GetResources() { return *m_Resources; }
  const std::string& ContentRoot() const { return m_ContentRoot; }
  /// The preferences store; an in-memory one until another is set.
  Preferences& Prefs();
  void SetPreferences(std::unique_ptr<Preferences> preferences);
  /// The physics of this world, made on first use; it steps after each fixed update.
  PhysicsWorld& Physics();
  PhysicsWorld* PhysicsIfCreated() const { return m_Physics.get(); }
  /// The quality levels and global shader values of the run (they outlive scene loads).
  GraphicsState& Graphics() { return *m_Graphics; }
  const GraphicsState& Graphics() const { return *m_Graphics; }
  /// Calls a trigger callback on every behaviour of an active object, enabled or not, as
  /// physics engines do so a trigger can switch its listeners on.
  void SendTriggerMessage(GameObject& object, TriggerMessage message, Collider& other);

 private:
  friend class GameObject;
  friend class Behaviour;
  friend class ContentLoader;
  friend class Transform;

  // Creation and lifecycle.
  GameObject* NewObject(std::string name, Scene* scene, int instanceId);
  Component* NewComponent(GameObject& owner, const TypeInfo& type, int instanceId);
  int NextRuntimeId() { return --m_RuntimeIds; }
  void Commit(const std::vector<GameObject*>& created);
  void Discard(const std::vector<GameObject*>& created);
  void Register(Component& component);
  void Unregister(Component& component);
  void RefreshActive(GameObject& object, bool parentActive);
  void Activate(Behaviour& behaviour);
  void Deactivate(Behaviour& behaviour);
  void DestroyObjectNow(GameObject& object);
  void DestroyComponentNow(Component& component);
  void RemoveFromParentOrScene(GameObject& object);
  void SetTagIndex(GameObject& object, const std::string& oldTag, const std::string& newTag);

  // Frame phases.
  void RunStarts();
  void RunUpdates(int phase);
  void CompactUpdateList();
  void AdvanceSceneLoads();
  void UnloadScenes();
  void DestroyRoots(Scene& scene);

  WorldOptions m_Options;
  std::string m_ContentRoot;
  World* m_Previous = nullptr;
  Clock m_Clock;
  Rng m_Random;
  std::unique_ptr<RoutineScheduler> m_Routines;
  std::unique_ptr<Resources> m_Resources;
  std::unique_ptr<Preferences> m_Prefs;
  std::unique_ptr<PhysicsWorld> m_Physics;
  std::unique_ptr<GraphicsState> m_Graphics;

  std::vector<std::unique_ptr<GameObject>> m_Objects;
  struct TypeList {
    Component* head = nullptr;
    Component* tail = nullptr;
  };
  std::vector<TypeList> m_TypeIndex;
  std::unordered_map<std::string, std::vector<GameObject*>> m_Tags;
  std::vector<Behaviour*> m_Behaviours;  // update order: creation order, holes while iterating
  std::size_t m_BehaviourHoles = 0;
  std::vector<Behaviour*> m_PendingStarts;
  // Handles: what waits here may be freed first, by a scene unload or DestroyImmediate.
  std::vector<Ref<Object>> m_PendingDestroy;
  std::uint64_t m_Sequence = 0;
  int m_RuntimeIds = 0;
  bool m_InFrame = false;
  int m_DeferLoads = 0;
  void RunRequestedSceneLoad();

  std::vector<std::unique_ptr<Scene>> m_Scenes;
  Scene* m_ActiveScene = nullptr;
  std::unique_ptr<Scene> m_KeptScene;  // objects kept across scene loads
  std::vector<std::string> m_BuildScenes;
  bool m_BuildScenesRead = false;
  std::string m_RequestedScene;
  std::vector<std::unique_ptr<SceneLoad>> m_SceneLoads;
  std::vector<ContentError> m_LastErrors;
};

/// First component of type T (or derived) on an active object, in creation order.
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
  return static_cast<T*>(World::Current().FindObjectOfType(T::StaticType(), includeInactive));
}
/// Every component of type T (or derived), in creation order.
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
  std::vector<T*> typed;
  for (Component* component : World::Current().FindObjectsOfType(T::StaticType(), includeInactive))
    typed.push_back(static_cast<T*>(component));
  return typed;
}
inline void Destroy(Object* object) { World::Current().Destroy(object); }
inline void DestroyImmediate(Object* object) { World::Current().DestroyImmediate(object); }
inline GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr) {
  return World::Current().Instantiate(original, parent);
}
GameObject* Instantiate(const ObjectTemplate& objectTemplate, Transform* parent = nullptr);
/// Instantiates and places the root at a world position and rotation.
GameObject* Instantiate(const ObjectTemplate& objectTemplate, Vector3 position, Quaternion rotation);

}  // namespace hearth
