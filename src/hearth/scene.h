#pragma once
// Scenes and the scene manager: loading by name or build index, in the background with
// progress and an activation gate, and objects that survive a scene change.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace hearth {

class GameObject;

/// One loaded scene: its name, build index and root objects in order.
class Scene {
 public:
  const std::string& Name() const { return m_Name; }
  int BuildIndex() const { return m_BuildIndex; }
  const std::vector<GameObject*>& RootObjects() const { return m_Roots; }

 private:
  friend class World;
  friend class ContentLoader;
  friend class Transform;
  std::string m_Name;
  int m_BuildIndex = -1;
  std::vector<GameObject*> m_Roots;
};

/// The progress of a background scene load.
struct AsyncOperation {
  /// 0 to 0.9 while loading; 1 once the scene is active.
  float progress = 0;
  bool isDone = false;
  /// While false, the load stops at 0.9 and the old scene stays.
  bool allowSceneActivation = true;
  /// The load failed; `error` says why and the old scene stays.
  bool failed = false;
  std::string error;
};

/// Static view of the current world's scenes.
struct SceneManager {
  /// The scene objects are created in; its name is what the game asks for.
  static Scene* GetActiveScene();
  /// Replaces the loaded scenes (objects kept with DontDestroyOnLoad survive). During a
  /// frame the change happens at the end of the frame. False for an unknown scene.
  static bool LoadScene(std::string_view name);
  static bool LoadScene(int buildIndex);
  /// Starts a background load, polled each frame; null for an unknown scene.
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
  static int SceneCountInBuildSettings();
  /// Name of the scene at a build index, or "" when there is none.
  static std::string SceneNameAt(int buildIndex);
};

/// Keeps an object (a root) alive across scene loads.
void DontDestroyOnLoad(GameObject& object);

}  // namespace hearth
