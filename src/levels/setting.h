#pragma once
/// The settings panel: the look pad's touch speed and the sound volumes (stored), and three
/// graphics presets (not stored).

#include <string_view>
#include <vector>

#include "hearth/audio.h"
#include "hearth/camera.h"
#include "hearth/component.h"
#include "hearth/game_object.h"
#include "hearth/ui_slider.h"
#include "hearth/ui_toggle.h"

/// On the settings panel of the level map and of each level. The panel is opened by a button
/// bound to OpenPanel (the map's, the pause panel's) and closed by its own.
class Setting : public hearth::Behaviour {
  HEARTH_TYPE(Setting, hearth::Behaviour)
 public:
  /// Look sensitivity; its range is the scene's.
  hearth::Ref<hearth::Slider> TouchSpeed;
  /// Index 0 low, 1 mid, 2 high.
  std::vector<hearth::Ref<hearth::Toggle>> QualityTog;
  /// The post-processing effects object; shown only by the high preset. May be empty.
  hearth::Ref<hearth::GameObject> PostObj;
  /// The scene's main camera, taken on the first frame.
  hearth::Ref<hearth::Camera> mainCam;
  /// The volumes, each 0 to 1; any may be empty.
  hearth::Ref<hearth::Slider> MasterVolume;
  hearth::Ref<hearth::Slider> MusicVolume;
  hearth::Ref<hearth::Slider> EffectsVolume;

  /// Bound to the slider's change: the look pad's sensitivity, and the stored "TouchSensitivity".
  void ChangeTouchSpeed();
  /// Bound to the volume sliders' changes: heard at once, and stored.
  void ChangeMasterVolume();
  void ChangeMusicVolume();
  void ChangeEffectsVolume();
  /// The quality toggles' change handlers; `check` is the toggle's new state.
  void OnvalueLow(bool check);
  void OnvalueMid(bool check);
  void OnvalueHigh(bool check);
  /// Bound to a settings button and to the panel's close button: shows or hides the panel.
  void OpenPanel();
  void ClosePanel();

 protected:
  void Start() override;

 private:
  void ChangeVolume(hearth::Slider* slider, float hearth::AudioVolumes::*part, std::string_view key);
  void SetPostVisible(bool visible);
  void SetFarClip(float distance);
};
