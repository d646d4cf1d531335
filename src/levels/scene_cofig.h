#pragma once
/// The buttons' target for scene changes: the level map at once, a level in the background
/// behind the loading screen, whose percentage climbs one step a frame.

#include <memory>
#include <string>

#include "hearth/component.h"
#include "hearth/game_object.h"
#include "hearth/routine.h"
#include "hearth/scene.h"
#include "hearth/ui_image.h"
#include "hearth/ui_text.h"

/// One on the level map (and in each level, for the way back). Its loads run as a stepped
/// routine of its own, so they end when the scene they started in is replaced.
class SceneCofig : public hearth::Behaviour {
  HEARTH_TYPE(SceneCofig, hearth::Behaviour)
 public:
  /// The loading screen, hidden until a level load starts.
  hearth::Ref<hearth::GameObject> loadui;
  /// Its bar: the fill amount shows the shown percentage, 0 to 1.
  hearth::Ref<hearth::Image> loadprogress;
  /// Its label: the shown percentage as "37%".
  hearth::Ref<hearth::Text> percentText;

  /// The scene at build index 1 (the level map) at once.
  void loadstartscene();
  /// The same, then the release of assets no longer used.
  void loadSelectScene();
  /// The loading screen and the background load of "forest2".
  void loadForestScene();
  /// The loading screen and the background load of "snow".
  void loadSnowScene();

  /// A background load runs.
  bool IsLoading() const { return m_Loading; }
  /// The scene being loaded (or last loaded), "" before any.
  const std::string& LoadingScene() const { return m_Scene; }
  /// The load's progress as the engine reports it, 0 to 0.9 until it takes over.
  float Progress() const;
  /// The percentage on the screen, and the one it climbs to.
  int ShownPercent() const { return m_Shown; }
  int TargetPercent() const { return m_Target; }

 private:
  void LoadInBackground(const std::string& scene);
  void Show(int percent);
  hearth::Routine C_LoadScene(std::shared_ptr<hearth::AsyncOperation> operation);

  std::shared_ptr<hearth::AsyncOperation> m_Operation;
  std::string m_Scene;
  bool m_Loading = false;
  int m_Shown = 0;
  int m_Target = 0;
};
