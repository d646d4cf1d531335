// The "loading", "map", "settings" and "pause" state sections: a level's background load behind
// the loading screen, the level map's stars and lock, what the settings have set, and the pause.
#include <nlohmann/json.hpp>

#include "app/state.h"
#include "atmosphere/fog.h"
#include "hearth/application.h"
#include "hearth/camera.h"
#include "hearth/time.h"
#include "hearth/graphics_settings.h"
#include "hearth/input.h"
#include "hearth/preferences.h"
#include "hearth/world.h"
#include "levels/language_setting.h"
#include "levels/loadingui.h"
#include "levels/mapstar.h"
#include "levels/pause_panel.h"
#include "levels/scene_cofig.h"
#include "levels/setting.h"

namespace app {
namespace {

// Each writer finds its object through First and copies what it shows into its section.
// WriteLoading uses neutral values when the object is missing, while the map, pause and settings
// writers return early. WritePause and WriteSettings also read state that belongs to the engine,
// the preferences or another object, and they do so before that return. WriteFog reads the shader
// globals and then the fog areas. All of them only read, so they can run in any order.
template <class T>
T* First(hearth::World& world) {
  return static_cast<T*>(world.FindObjectOfType(T::StaticType(), true));
}

// All keys are written even without a SceneCofig, as empty texts, zeros and false, so "present" is
// what tells an idle loader from a missing one.
void WriteLoading(hearth::World& world, nlohmann::json& section) {
  const SceneCofig* config = First<SceneCofig>(world);
  section["present"] = config != nullptr;
  section["active"] = config != nullptr && config->IsLoading();
  section["scene"] = config != nullptr ? config->LoadingScene() : "";
  section["progress"] = config != nullptr ? config->Progress() : 0.0f;
  section["shown"] = config != nullptr ? config->ShownPercent() : 0;
  section["target"] = config != nullptr ? config->TargetPercent() : 0;
  section["text"] = config != nullptr && config->percentText ? config->percentText->m_Text : "";
  section["fill"] = config != nullptr && config->loadprogress ? config->loadprogress->FillAmount() : 0.0f;
  section["screenShown"] = config != nullptr && config->loadui && config->loadui->ActiveInHierarchy();
  const Emberwild::Loadingui* hints = First<Emberwild::Loadingui>(world);
  // -1 marks a missing hints object, which 0 could not do if it is also a tip's index.
  section["hint"] = hints != nullptr ? hints->ShownTip() : -1;
}

// Gives one boolean per star in list order. An unset reference prints false but keeps its place,
// so an active, an unset and another active star give [true, false, true].
nlohmann::json Lit(const std::vector<hearth::Ref<hearth::GameObject>>& stars) {
  nlohmann::json lit = nlohmann::json::array();
  for (const auto& star : stars) lit.push_back(star && star->ActiveSelf());
  return lit;
}

// Expects an array of booleans as Lit makes it, since get<bool> throws on any other type. [true,
// false, true] gives 2.
int Count(const nlohmann::json& lit) {
  int count = 0;
  for (const auto& star : lit) count += star.get<bool>() ? 1 : 0;
  return count;
}

void WriteMap(hearth::World& world, nlohmann::json& section) {
  const Emberwild::Mapstar* map = First<Emberwild::Mapstar>(world);
  section["present"] = map != nullptr;
  if (map == nullptr) return;
  section["forest"] = Lit(map->ForestStar);
  section["snow"] = Lit(map->SnowStar);
  // Counts the arrays written just above, so those lines must come first. Otherwise
  // section["forest"] would create a null entry, and walking that gives 0 without an error.
  section["forestStars"] = Count(section["forest"]);
  section["snowStars"] = Count(section["snow"]);
  section["snowLocked"] = map->SnowLocked();
}

void WriteSettings(hearth::World& world, nlohmann::json& section) {
  const hearth::GraphicsState& graphics = world.Graphics();
  section["lodBias"] = graphics.quality.lodBias;
  section["shadowDistance"] = graphics.quality.shadowDistance;
  const hearth::Camera* camera = hearth::Camera::Main();
  section["farClip"] = camera != nullptr ? camera->farClipPlane : 0.0f;
  // The rendering path prints as its enum number, and -1 stands for no main camera.
  section["renderingPath"] = camera != nullptr ? static_cast<int>(camera->renderingPath) : -1;
  const hearth::InputMap* map = hearth::Input::Map();
  // This one axis supplies the sensitivity in use. A missing input map and a missing axis both end
  // up as 0 on the next line.
  const hearth::InputAxis* look = map != nullptr ? map->FindAxis("Horizontal3") : nullptr;
  section["sensitivity"] = look != nullptr ? look->m_Sensitivity : 0.0f;
  const hearth::Preferences& prefs = world.Prefs();
  // The stored value is printed beside the one in use, so a script can compare them. It is null
  // when the setting was never stored.
  section["storedSensitivity"] = prefs.HasKey("TouchSensitivity") ? nlohmann::json(prefs.GetFloat("TouchSensitivity"))
                                                                  : nlohmann::json(nullptr);
  section["language"] = prefs.HasKey("Language") ? nlohmann::json(prefs.GetString("Language")) : nlohmann::json(nullptr);
  // The language keys depend on their own object, not on Setting, and are left out when it is
  // missing.
  if (const auto* languages = First<Emberwild::GUISystem::LanguageSetting>(world)) {
    section["languageLabel"] = languages->language ? languages->language->m_Text : "";
    nlohmann::json toggles = nlohmann::json::array();
    for (const auto& toggle : languages->LanguageTog) toggles.push_back(toggle && toggle->IsOn());
    section["languageToggles"] = toggles;
  }
  // Looked up last because its absence ends the function. "present" therefore speaks of Setting
  // alone, and the keys above are written either way.
  const Setting* setting = First<Setting>(world);
  section["present"] = setting != nullptr;
  if (setting == nullptr) return;
  section["panelShown"] = setting->GetGameObject().ActiveInHierarchy();
  section["slider"] = setting->TouchSpeed ? setting->TouchSpeed->Value() : 0.0f;
  nlohmann::json quality = nlohmann::json::array();
  // An unset toggle prints false but keeps its place, so positions match those in QualityTog.
  for (const auto& toggle : setting->QualityTog) quality.push_back(toggle && toggle->IsOn());
  section["quality"] = quality;
  section["postShown"] = setting->PostObj ? nlohmann::json(setting->PostObj->ActiveSelf()) : nlohmann::json(nullptr);
}

void WritePause(hearth::World& world, nlohmann::json& section) {
  const Emberwild::PausePanel* pause = First<Emberwild::PausePanel>(world);
  section["present"] = pause != nullptr;
  // The time scale and the quit request are global, so they are written before the return for
  // levels without a pause panel.
  section["timeScale"] = hearth::Time::TimeScale();
  section["quitRequested"] = hearth::Application::QuitRequested();
  if (pause == nullptr) return;
  section["paused"] = pause->IsPaused();
  section["panelShown"] = pause->m_Panel && pause->m_Panel->ActiveInHierarchy();
  section["buttonShown"] = pause->m_PauseButton && pause->m_PauseButton->ActiveInHierarchy();
  // Each of these three tests the reference before following it, so a part that is not set prints
  // false.
  section["settingsShown"] = pause->m_Settings && pause->m_Settings->GetGameObject().ActiveInHierarchy();
  section["leaveSaves"] = pause->LeaveSaves();
  section["lastSaveWritten"] = pause->LastLeaveSaveWritten();
}

// Prints x, y, z and w as an array; WriteFog uses it for the corners of the fog box.
nlohmann::json Vector(const hearth::Vector4& v) { return {v.x, v.y, v.z, v.w}; }
nlohmann::json Rgba(const hearth::Color& c) { return {c.r, c.g, c.b, c.a}; }

void WriteFog(hearth::World& world, nlohmann::json& section) {
  const hearth::ShaderGlobals& globals = hearth::Shader::Globals(world);
  section["keywords"] = globals.keywords;
  nlohmann::json values = nlohmann::json::object();
  // A global that was not set is left out of "values" instead of printing null. The names must be
  // spelled exactly as they were set, because a misspelled one also just drops out.
  for (const char* name : {"_DODDepthFogStart", "_DODDepthFogEnd", "_DODFogIntensity", "_HeighFogStart", "_HeighFogEnd",
                           "_SkyboxFogHeight", "_DODSkyboxFogIntensity"})
    if (const float* value = globals.floats.Find(name)) values[name] = *value;
  for (const char* name : {"_DODFogColor", "_HightFogColor", "_DODSunColor"})
    if (const hearth::Color* value = globals.colors.Find(name)) values[name] = Rgba(*value);
  section["values"] = values;
  nlohmann::json areas = nlohmann::json::array();
  for (hearth::Component* component : world.FindObjectsOfType(NimboFogArea::StaticType())) {
    const auto& area = static_cast<const NimboFogArea&>(*component);
    // An area may have no material. Its box and color are then null, while its size and scale are
    // still printed.
    const hearth::Material* material = area.FogMaterial.Get();
    const hearth::Vector3 scale = area.GetTransform().LocalScale();
    areas.push_back({{"object", area.GetGameObject().Name()},
                     {"volumeSize", {area.VolumeSize.x, area.VolumeSize.y, area.VolumeSize.z}},
                     {"localScale", {scale.x, scale.y, scale.z}},
                     {"boxMin", material != nullptr ? Vector(material->GetVector("_BoxMin")) : nlohmann::json(nullptr)},
                     {"boxMax", material != nullptr ? Vector(material->GetVector("_BoxMax")) : nlohmann::json(nullptr)},
                     {"color", material != nullptr ? Rgba(material->GetColor("_Color")) : nlohmann::json(nullptr)}});
  }
  section["areas"] = areas;
}

// These objects are the only link between the section names and the writers; a writer without one
// would not be reached.
StateSection loading("loading", WriteLoading);
StateSection fog("fog", WriteFog);
StateSection pause("pause", WritePause);
StateSection map("map", WriteMap);
StateSection settings("settings", WriteSettings);

}  // namespace
}  // namespace app
