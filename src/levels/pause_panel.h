#pragma once
/// The pause panel of a level: Escape (the phone's back key), or its on-screen button, stops
/// the game clock and shows resume, settings, the map and quit. Leaving for the map or
/// quitting runs the level's save first.

#include "hearth/component.h"
#include "hearth/game_object.h"
#include "levels/scene_cofig.h"
#include "levels/setting.h"

namespace Emberwild {

/// On the root of the pause panel's template, in each level's canvas.
class PausePanel : public hearth::Behaviour {
  HEARTH_TYPE(PausePanel, hearth::Behaviour)
 public:
  /// The page of buttons, shown while paused.
  hearth::Ref<hearth::GameObject> m_Panel;
  /// The on-screen pause button, hidden while paused; may be empty.
  hearth::Ref<hearth::GameObject> m_PauseButton;
  /// The level's settings panel, opened from the page; may be empty.
  hearth::Ref<Setting> m_Settings;
  /// Loads the map; may be empty (the map is then loaded directly).
  hearth::Ref<SceneCofig> m_SceneConfig;

  /// Bound handlers.
  void Pause();
  void Resume();
  void TogglePause();
  void OpenSettings();
  /// Saves the level, then loads the level map.
  void ToMap();
  /// Saves the level, then asks the program to end.
  void Quit();

  bool IsPaused() const { return m_Paused; }
  /// The leave saves run so far, and whether the last one was written.
  int LeaveSaves() const { return m_LeaveSaves; }
  bool LastLeaveSaveWritten() const { return m_LastSaveWritten; }

 protected:
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void SetPaused(bool paused);
  void SaveBeforeLeaving();

  bool m_Paused = false;
  float m_TimeScaleBefore = 1;
  int m_LeaveSaves = 0;
  bool m_LastSaveWritten = false;
};

}  // namespace Emberwild
