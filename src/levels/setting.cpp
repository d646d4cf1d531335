#include "levels/setting.h"

#include "hearth/graphics_settings.h"
#include "hearth/input.h"
#include "hearth/preferences.h"
#include "hearth/world.h"
#include "storage/settings_keys.h"

HEARTH_REGISTER(Setting) {
  fields.Add("TouchSpeed", &Setting::TouchSpeed);
  fields.Add("QualityTog", &Setting::QualityTog);
  fields.Add("PostObj", &Setting::PostObj);
  fields.Add("mainCam", &Setting::mainCam);
  fields.Add("MasterVolume", &Setting::MasterVolume);
  fields.Add("MusicVolume", &Setting::MusicVolume);
  fields.Add("EffectsVolume", &Setting::EffectsVolume);
  fields.Handler("ChangeTouchSpeed", &Setting::ChangeTouchSpeed);
  fields.Handler("ChangeMasterVolume", &Setting::ChangeMasterVolume);
  fields.Handler("ChangeMusicVolume", &Setting::ChangeMusicVolume);
  fields.Handler("ChangeEffectsVolume", &Setting::ChangeEffectsVolume);
  fields.Handler("OnvalueLow", &Setting::OnvalueLow);
  fields.Handler("OnvalueMid", &Setting::OnvalueMid);
  fields.Handler("OnvalueHigh", &Setting::OnvalueHigh);
  fields.Handler("OpenPanel", &Setting::OpenPanel);
  fields.Handler("ClosePanel", &Setting::ClosePanel);
}

namespace {
constexpr const char* kStoredKey = "TouchSensitivity";
// The look pad's horizontal axis in input.json.
constexpr const char* kLookAxis = "Horizontal3";
}  // namespace

// ---------------------------------------------------------------- first frame

void Setting::Start() {
  hearth::Preferences& prefs = GetWorld().Prefs();
  if (TouchSpeed && prefs.HasKey(kStoredKey)) {
    // The slider holds the value within its range (a value that is no number reads as its low end).
    TouchSpeed->SetValue(prefs.GetFloat(kStoredKey, 0));
    hearth::Input::SetAxisSensitivity(kLookAxis, TouchSpeed->Value());
  }
  // No preset now: the quality at the start is the scene's own.
  const auto attach = [this](std::size_t index, void (Setting::*handler)(bool)) {
    if (index < QualityTog.size() && QualityTog[index])
      QualityTog[index]->m_OnValueChanged.AddListener([this, handler](bool check) { (this->*handler)(check); });
  };
  attach(0, &Setting::OnvalueLow);
  attach(1, &Setting::OnvalueMid);
  attach(2, &Setting::OnvalueHigh);
  mainCam = hearth::Camera::Main();
  // The sliders show what is stored without writing it back; the sound already plays at it.
  const hearth::AudioVolumes stored = Emberwild::StoredVolumes(prefs);
  if (MasterVolume) MasterVolume->SetValueWithoutNotify(stored.master);
  if (MusicVolume) MusicVolume->SetValueWithoutNotify(stored.music);
  if (EffectsVolume) EffectsVolume->SetValueWithoutNotify(stored.effects);
  hearth::Audio::SetVolumes(stored);
}

// ---------------------------------------------------------------- handlers

void Setting::ChangeTouchSpeed() {
  if (!TouchSpeed) return;
  const float value = TouchSpeed->Value();
  hearth::Input::SetAxisSensitivity(kLookAxis, value);
  GetWorld().Prefs().SetFloat(kStoredKey, value);
}

void Setting::ChangeMasterVolume() {
  ChangeVolume(MasterVolume.Get(), &hearth::AudioVolumes::master, Emberwild::SettingsKeys::MasterVolume);
}
void Setting::ChangeMusicVolume() {
  ChangeVolume(MusicVolume.Get(), &hearth::AudioVolumes::music, Emberwild::SettingsKeys::MusicVolume);
}
void Setting::ChangeEffectsVolume() {
  ChangeVolume(EffectsVolume.Get(), &hearth::AudioVolumes::effects, Emberwild::SettingsKeys::EffectsVolume);
}

// The slider's range is the scene's; what is heard and stored is kept within 0 to 1.
void Setting::ChangeVolume(hearth::Slider* slider, float hearth::AudioVolumes::*part, std::string_view key) {
  if (slider == nullptr) return;
  hearth::AudioVolumes volumes = hearth::Audio::Volumes();
  volumes.*part = slider->Value();
  hearth::Audio::SetVolumes(volumes);
  GetWorld().Prefs().SetFloat(key, hearth::Audio::Volumes().*part);
}

// Off first shows the post-processing again, so a switch from low to another preset ends with
// what the new row says (the one turned off reports before the one turned on).
void Setting::OnvalueLow(bool check) {
  SetPostVisible(!check);
  if (!check) return;
  hearth::QualitySettings::SetLodBias(0.3f);
  if (mainCam) mainCam->renderingPath = hearth::RenderingPath::Forward;
  SetFarClip(250);
  SetPostVisible(false);
  hearth::QualitySettings::SetShadowDistance(0);
}

void Setting::OnvalueMid(bool check) {
  if (!check) return;
  SetPostVisible(false);
  hearth::QualitySettings::SetLodBias(0.5f);
  hearth::QualitySettings::SetShadowDistance(20);
  SetFarClip(400);
}

void Setting::OnvalueHigh(bool check) {
  if (!check) return;
  SetPostVisible(true);
  hearth::QualitySettings::SetLodBias(0.8f);
  hearth::QualitySettings::SetShadowDistance(60);
  SetFarClip(600);
}

void Setting::OpenPanel() { GetGameObject().SetActive(true); }
void Setting::ClosePanel() { GetGameObject().SetActive(false); }

void Setting::SetPostVisible(bool visible) {
  if (PostObj) PostObj->SetActive(visible);
}

void Setting::SetFarClip(float distance) {
  if (mainCam) mainCam->farClipPlane = distance;
}
