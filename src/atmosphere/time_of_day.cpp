/*
 * Runs the scene's clock as one number, the share of the day gone by, and derives the rest from
 * it. Awake takes that number from the editor's hour or from one stored for the scene; Step
 * advances it, then evaluates the curves and gradients there for the lights, fog and sky.
 * SetNormalizedTime moves just the time and the hour, so a jump made by the sleep handler or the
 * panel reaches the lights and State's listeners at the next Step. Without both lights the
 * component logs an error and switches itself off.
 */
#include "atmosphere/time_of_day.h"

#include <cmath>

#include "framework/language.h"
#include "hearth/field_codec.h"
#include "hearth/log.h"
#include "hearth/preferences.h"
#include "hearth/time.h"
#include "hearth/world.h"
#include "hub/game_controller.h"
#include "inventory/inventory_controller.h"
#include "storage/stored_bounds.h"

namespace Emberwild {

HEARTH_REGISTER(TimeOfDay) {
  fields.Add("eff", &TimeOfDay::eff);
  fields.Add("TimeText", &TimeOfDay::TimeText);
  fields.Add("m_Sun", &TimeOfDay::m_Sun);
  fields.Add("m_Moon", &TimeOfDay::m_Moon);
  fields.Add("m_StopTime", &TimeOfDay::m_StopTime);
  fields.Add("m_ShowGUI", &TimeOfDay::m_ShowGUI);
  fields.Add("m_CurrentHour", &TimeOfDay::m_CurrentHour);
  fields.Add("m_DayDuration", &TimeOfDay::m_DayDuration);
  fields.Add("m_RotationAxis", &TimeOfDay::m_RotationAxis);
  fields.Add("m_FogMode", &TimeOfDay::m_FogMode);
  fields.Add("m_FogIntensity", &TimeOfDay::m_FogIntensity);
  fields.Add("m_FogColor", &TimeOfDay::m_FogColor);
  fields.Add("m_SunIntensity", &TimeOfDay::m_SunIntensity);
  fields.Add("m_SunShadow", &TimeOfDay::m_SunShadow);
  fields.Add("m_SunColor", &TimeOfDay::m_SunColor);
  fields.Add("m_MoonIntensity", &TimeOfDay::m_MoonIntensity);
  fields.Add("m_MoonColor", &TimeOfDay::m_MoonColor);
  fields.Add("m_Skybox", &TimeOfDay::m_Skybox);
  fields.Add("Skyboxambient", &TimeOfDay::Skyboxambient);
  fields.Add("m_SkyboxBlend", &TimeOfDay::m_SkyboxBlend);
  fields.Handler("Panel_StopTime", &TimeOfDay::Panel_StopTime);
  fields.Handler("Panel_Time", &TimeOfDay::Panel_Time);
  fields.Handler("Panel_DayDuration", &TimeOfDay::Panel_DayDuration);
}

namespace {

constexpr const char* kMissingLights =
    "The moon or sun are not assigned in the inspector! please assign them and restart the game.";

int HourOf(float normalizedTime) {
  // In float, as the hour has always been taken: h / 24 gives back hour h for every h.
  const int hour = static_cast<int>(std::floor(normalizedTime * 24.0f));
  return hour < 0 ? 0 : (hour > 23 ? 23 : hour);
}

// Clamps with `low` checked first, so a ceiling below 0 gives that ceiling, not undefined order.
float ClampAmbient(float value, float ceiling) {
  if (value < 0) return 0;
  if (value > ceiling) return ceiling;
  return value;
}

}  // namespace

const char* ToString(ET::TimeOfDay state) { return state == ET::TimeOfDay::Day ? "Day" : "Night"; }

void TimeOfDay::SetNormalizedTime(float value) {
  // Floor, unlike truncation, also wraps times below zero: 1.25 gives 0.25 and -0.25 gives 0.75.
  // Not-a-number fails the range check below and ends as 0.
  float wrapped = value - std::floor(value);
  // Just below a whole number the subtraction rounds up to 1, which is midnight again.
  if (!(wrapped >= 0 && wrapped < 1)) wrapped = 0;
  m_NormalizedTime = wrapped;
  m_CurrentHour = HourOf(wrapped);
}

ET::TimeOfDay TimeOfDay::StateAt(float normalizedTime) {
  // Both bounds are strict, so 06:00 (0.25) and 18:00 (0.75) count as night; the default editor
  // hour 6 therefore wakes as night and turns to day once time moves on.
  return normalizedTime > 0.25f && normalizedTime < 0.75f ? ET::TimeOfDay::Day : ET::TimeOfDay::Night;
}

hearth::RenderSettings& TimeOfDay::Settings() {
  if (!m_Settings) m_Settings = &hearth::RenderSettings::Active(GetWorld());
  return *m_Settings;
}

// Sets the duration and the increment together, since Step reads just the increment: 900 seconds
// give about 0.00111 of a day per second. After Awake, writing m_DayDuration alone does not change
// the speed.
void TimeOfDay::SetDayDuration(int seconds) {
  m_DayDuration = seconds;
  // A day of no length stands still rather than spinning the clock into not-a-number.
  m_TimeIncrement = seconds > 0 ? 1.0f / static_cast<float>(seconds) : 0.0f;
}

bool TimeOfDay::HasLights() {
  if (m_Sun && m_Moon) return true;
  hearth::Log::Error(kMissingLights);
  SetEnabled(false);
  return false;
}

// ---- wake-up ----

void TimeOfDay::Awake() {
  // Comes first because the next lines dereference both lights.
  if (!HasLights()) return;
  m_SunTransform = &m_Sun->GetTransform();
  m_MoonTransform = &m_Moon->GetTransform();
  // Through the setter, so an editor hour outside 0..23 wraps like any other time.
  SetNormalizedTime(static_cast<float>(m_CurrentHour) / 24.0f);
  SetDayDuration(m_DayDuration);
  Settings().m_FogMode = m_FogMode;

  // Published for the editor's hour: with 12 in the editor and 22 stored, State stays Day until
  // the first Step finds Night.
  m_InternalState = StateAt(m_NormalizedTime);
  State.Set(m_InternalState);

  // The stored hour moves the clock at once; the first frame step publishes its state.
  InventoryController* inventory = InventoryController::Instance();
  if (inventory == nullptr) return;
  const std::string key = inventory->SceneName + "curtime";
  hearth::Preferences& prefs = GetWorld().Prefs();
  if (!prefs.HasKey(key)) return;
  StoredBounds bounds("[TimeOfDay]");
  // A stored 24 is accepted and becomes 1, which wraps to 0, midnight.
  SetNormalizedTime(static_cast<float>(bounds.Clamp(key, prefs.GetInt(key), 0, 24)) / 24.0f);
  Settings().m_FogMode = m_FogMode;
}

// ---- every frame ----

void TimeOfDay::Update() { Step(hearth::Time::DeltaTime()); }

void TimeOfDay::Step(float seconds) {
  if (!HasLights()) return;
  if (!m_StopTime) SetNormalizedTime(m_NormalizedTime + seconds * m_TimeIncrement);
  const float t = m_NormalizedTime;
  // While time is stopped the setter does not run here, so this brings the public m_CurrentHour
  // back in line with the time.
  m_CurrentHour = HourOf(t);

  hearth::RenderSettings& settings = Settings();
  // Reads the sun's intensity before this step's value is written below, so it is the one the
  // light already had. With the default 1.3, an intensity of 0.5 gives 0.65, and 2 is held at 1.3.
  settings.m_AmbientIntensity = ClampAmbient(m_Sun->m_Intensity * Skyboxambient, Skyboxambient);
  settings.m_FogDensity = m_FogIntensity.Evaluate(t);
  settings.m_FogColor = m_FogColor.Evaluate(t);

  const float sun = m_SunIntensity.Evaluate(t);
  m_Sun->m_Intensity = sun;
  const float ambient = sun * 0.45f;
  settings.m_AmbientLight = hearth::Color(ambient, ambient, ambient, ambient);
  m_Sun->m_Color = m_SunColor.Evaluate(t);
  m_Sun->m_ShadowStrength = m_SunShadow.Evaluate(t);
  m_Sun->SetEnabled(sun > 0);

  const float moon = m_MoonIntensity.Evaluate(t);
  m_Moon->m_Intensity = moon;
  m_Moon->m_Color = m_MoonColor.Evaluate(t);
  m_Moon->SetEnabled(moon > 0);

  if (m_Skybox) m_Skybox->SetFloat("_Blend", m_SkyboxBlend.Evaluate(t));

  const ET::TimeOfDay state = StateAt(t);
  // m_InternalState remembers what was last published, so State is set when the time crosses into
  // the other state and not on every frame.
  if (state != m_InternalState) {
    m_InternalState = state;
    State.Set(state);
  }

  UpdateClockText();
  if (TimeText) TimeText->m_Text = m_ClockText;
  // Replaces the whole local position: a sun intensity of 0.5 puts the object at (0, 26.5, 0).
  if (eff) eff->GetTransform().SetLocalPosition({0, sun * 53, 0});
  GameController::NormalizedTime = t;
}

std::string ClockTextAt(int hour, bool english) {
  // Adding 24 before the second remainder brings negative hours into range: -1 gives 23, and 24
  // gives 0.
  hour = ((hour % 24) + 24) % 24;
  if (!english) return "时间：" + std::to_string(hour) + "时";
  // A 12-hour clock has no hour 0: 0 reads 12 AM, 12 reads 12 PM and 19 reads 7 PM.
  const int twelve = hour % 12 == 0 ? 12 : hour % 12;
  return "Time: " + std::to_string(twelve) + (hour < 12 ? " AM" : " PM");
}

void TimeOfDay::UpdateClockText() {
  const bool english = PrefersEnglish(GetWorld().Prefs());
  // Rebuilt only when it changes: the frame step runs every frame.
  if (m_CurrentHour == m_ClockHour && english == m_ClockEnglish && !m_ClockText.empty()) return;
  m_ClockHour = m_CurrentHour;
  m_ClockEnglish = english;
  m_ClockText = ClockTextAt(m_CurrentHour, english);
}

// ---- test panel ----

std::vector<TimeOfDayPanelRow> TimeOfDay::TestPanelRows() const {
  if (!m_ShowGUI) return {};
  using Kind = TimeOfDayPanelRow::Kind;
  std::vector<TimeOfDayPanelRow> rows = {
      {Kind::Toggle, 0, 0, 0, 0, "Stop Time?", m_StopTime ? 1.0f : 0.0f, 0, 1},
      {Kind::Label, 0, 0, 0, 0, m_ClockText, 0, 0, 0},
      {Kind::Slider, 0, 0, 0, 0, "", m_NormalizedTime, 0, 1},
      {Kind::Label, 0, 0, 0, 0, "Day Duration: " + std::to_string(m_DayDuration) + " seconds", 0, 0, 0},
      {Kind::Slider, 0, 0, 0, 0, "", static_cast<float>(m_DayDuration), 0, 1000},
  };
  // One column from (8, 8), each row 128 by 20, one under the other.
  for (std::size_t i = 0; i < rows.size(); ++i) {
    rows[i].x = 8;
    rows[i].y = 8 + 20.0f * static_cast<float>(i);
    rows[i].width = 128;
    rows[i].height = 20;
  }
  return rows;
}

void TimeOfDay::Panel_StopTime(bool stop) {
  if (m_ShowGUI) m_StopTime = stop;
}

void TimeOfDay::Panel_Time(float value) {
  // Running time would carry the slider along, so it acts only once the clock is stopped. Its
  // right end, 1, wraps to 0, so the slider jumps back to midnight.
  if (!m_ShowGUI || !m_StopTime) return;
  SetNormalizedTime(value < 0 ? 0 : (value > 1 ? 1 : value));
}

void TimeOfDay::Panel_DayDuration(float seconds) {
  if (!m_ShowGUI) return;
  // Written so that not-a-number lands on 0 before the conversion to int.
  const float clamped = !(seconds >= 0) ? 0 : (seconds > 1000 ? 1000 : seconds);
  // The fraction is dropped, so a slider below 1 gives 0 seconds and the clock stands still.
  SetDayDuration(static_cast<int>(clamped));
}

}  // namespace Emberwild
