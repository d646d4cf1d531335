#pragma once
/// The level's day-and-night clock: it drives the sun, the moon, the fog, the ambient light,
/// the sky's blend and the on-screen clock, and tells the game whether it is day or night.

#include <string>
#include <vector>

#include "framework/event_primitives.h"
#include "framework/singleton_behaviour.h"
#include "hearth/curve.h"
#include "hearth/game_object.h"
#include "hearth/gradient.h"
#include "hearth/light.h"
#include "hearth/material.h"
#include "hearth/render_settings.h"
#include "hearth/transform.h"
#include "hearth/ui_text.h"

namespace Emberwild {

/// The game's small enumerations, each named after what it describes.
namespace ET {
/// Day or night.
enum class TimeOfDay { Day = 0, Night = 1 };
}  // namespace ET

/// "Day" or "Night".
const char* ToString(ET::TimeOfDay state);

/// The clock as the player reads it at `hour` (0..23): "Time: 7 PM" in English, the
/// 24-hour hour in Chinese ("时间：19时").
std::string ClockTextAt(int hour, bool english);

/// One row of the test panel, for the window front end to draw (top-left, top to bottom).
struct TimeOfDayPanelRow {
  enum class Kind { Toggle, Label, Slider };
  Kind kind = Kind::Label;
  float x = 0, y = 0, width = 0, height = 0;
  /// The toggle's caption or the label's text.
  std::string text;
  /// The toggle's state (0 or 1) or the slider's position.
  float value = 0;
  float min = 0, max = 0;
};

/// The scene's day-and-night clock; its normalised time runs from 0 (midnight) up to 1.
class TimeOfDay : public SingletonBehaviour<TimeOfDay> {
  HEARTH_TYPE(TimeOfDay, hearth::Behaviour)
 public:
  /// Day or night; listeners run once per change.
  Value<ET::TimeOfDay> State{ET::TimeOfDay::Day};
  /// An effect object lifted with the sun's intensity; may be empty.
  hearth::Ref<hearth::GameObject> eff;
  /// The on-screen clock; may be empty.
  hearth::Ref<hearth::Text> TimeText;
  hearth::Ref<hearth::Light> m_Sun;
  hearth::Ref<hearth::Light> m_Moon;
  bool m_StopTime = false;
  bool m_ShowGUI = false;
  /// The whole hour, 0 to 23; the editor's hour until the clock wakes.
  int m_CurrentHour = 6;
  /// Real seconds for one whole day.
  int m_DayDuration = 900;
  /// Kept for the editor; the cycle does not read it.
  hearth::Vector3 m_RotationAxis{1, 0, 0};
  hearth::FogMode m_FogMode = hearth::FogMode::Linear;
  hearth::AnimationCurve m_FogIntensity;
  hearth::Gradient m_FogColor;
  hearth::AnimationCurve m_SunIntensity;
  hearth::AnimationCurve m_SunShadow;
  hearth::Gradient m_SunColor;
  hearth::AnimationCurve m_MoonIntensity;
  hearth::Gradient m_MoonColor;
  /// The sky material; may be empty.
  hearth::Ref<hearth::Material> m_Skybox;
  /// Ceiling and scale of the scene's ambient intensity.
  float Skyboxambient = 1.3f;
  hearth::AnimationCurve m_SkyboxBlend;

  /// The normalised time of day, in [0, 1).
  float NormalizedTime() const { return m_NormalizedTime; }
  /// Wraps `value` into [0, 1) (not a number gives 0) and sets the hour from it.
  void SetNormalizedTime(float value);
  int CurrentHour() const { return m_CurrentHour; }
  /// The clock's text as last written ("Time: 13 PM"); empty before the first frame step.
  const std::string& ClockText() const { return m_ClockText; }
  /// Normalised time per real second.
  float TimeIncrement() const { return m_TimeIncrement; }
  /// One frame step of `seconds`; Update runs it with the frame time.
  void Step(float seconds);

  // ---- test panel: bound to the panel's controls, acting only while m_ShowGUI ----
  /// The rows to draw, empty unless m_ShowGUI.
  std::vector<TimeOfDayPanelRow> TestPanelRows() const;
  /// The "Stop Time?" toggle.
  void Panel_StopTime(bool stop);
  /// The time slider (0 to 1): moves the time only while it is stopped.
  void Panel_Time(float value);
  /// The day-duration slider (0 to 1000 seconds, whole seconds).
  void Panel_DayDuration(float seconds);

 protected:
  void Awake() override;
  void Update() override;

 private:
  /// Day strictly between 06:00 and 18:00.
  static ET::TimeOfDay StateAt(float normalizedTime);
  hearth::RenderSettings& Settings();
  void SetDayDuration(int seconds);
  bool HasLights();
  void UpdateClockText();

  ET::TimeOfDay m_InternalState = ET::TimeOfDay::Day;
  hearth::Ref<hearth::Transform> m_SunTransform;
  hearth::Ref<hearth::Transform> m_MoonTransform;
  float m_NormalizedTime = 0;
  float m_TimeIncrement = 0;
  hearth::Ref<hearth::RenderSettings> m_Settings;
  std::string m_ClockText;
  int m_ClockHour = -1;
  bool m_ClockEnglish = false;
};

}  // namespace Emberwild
