/*
 * Draws fog in two independent ways: a box volume with its own material, and a global fog made of
 * shader-wide values and keywords. The volume prepares its material and measures its size when
 * enabled, and each update then sends the box corners to that material; the colour and visibility
 * setters write to the same material and skip it while there is none. The global fog pushes its
 * fields to the shaders when enabled, so a field changed later has no effect until SetGlobalFog
 * runs again. Disabling it switches only the fog keyword.
 */
#include "atmosphere/fog.h"

#include <cfloat>
#include <cmath>

#include "hearth/camera.h"
#include "hearth/graphics_settings.h"
#include "hearth/log.h"
#include "hearth/mesh_renderer.h"
#include "hearth/render_settings.h"

// VolumeSize is not registered, because OnEnable measures it from the transform.
HEARTH_REGISTER(NimboFogArea) {
  fields.Add("FogMaterial", &NimboFogArea::FogMaterial);
  fields.Add("FogColor", &NimboFogArea::FogColor);
}

HEARTH_REGISTER(DodGlobalFog) {
  fields.Add("m_fogType", &DodGlobalFog::m_fogType);
  fields.Add("m_fogColor", &DodGlobalFog::m_fogColor);
  fields.Add("m_depthFogStart", &DodGlobalFog::m_depthFogStart);
  fields.Add("m_depthFogEnd", &DodGlobalFog::m_depthFogEnd);
  fields.Add("m_hightfogcolor", &DodGlobalFog::m_hightfogcolor);
  fields.Add("m_heightFogStart", &DodGlobalFog::m_heightFogStart);
  fields.Add("m_fogHeight", &DodGlobalFog::m_fogHeight);
  fields.Add("m_fogIntensity", &DodGlobalFog::m_fogIntensity);
  fields.Add("m_skyboxFogHeight", &DodGlobalFog::m_skyboxFogHeight);
  fields.Add("m_skyboxFogIntensity", &DodGlobalFog::m_skyboxFogIntensity);
  fields.Add("m_sunColor", &DodGlobalFog::m_sunColor);
  fields.Add("m_SunOn", &DodGlobalFog::m_SunOn);
}

// The area that woke last, or null before the first one wakes and after that one is destroyed.
// Callers must test it.
NimboFogArea* NimboFogArea::Instance = nullptr;

namespace {
constexpr const char* kFogShader = "Hidden/Nimbo/FogArea";
// Slightly more than half, so the box reaches a little past the object's faces: a size of 10 spans
// -5.051 to 5.051.
constexpr float kBoxFactor = 0.5051f;

// Two decimals, a midpoint going to the even neighbour. A float written 2.345 is a hair above
// it; the hair is the float's own, so it still counts as the midpoint.
float RoundToHundredths(float value) {
  // Infinity and NaN have no fraction to round; the steps below would turn infinity into NaN.
  if (!std::isfinite(value)) return value;
  const double scaled = static_cast<double>(value) * 100.0;
  const double low = std::floor(scaled);
  const double rest = scaled - low;
  // The tolerance grows with the value, as a float's own error does. For 2.345 scaled is about
  // 234.500003 and the hair about 0.00003, so it counts as a midpoint; low is 234, even, and the
  // result is 2.34. For 2.355 low is 235, odd, and the result is 2.36.
  const double hair = std::fabs(scaled) * FLT_EPSILON;
  double rounded;
  // Comparing the remainder with 0 also works below zero, where fmod gives -1 for odd values:
  // -2.345 has low -235 and goes up to -234, which is -2.34.
  if (std::fabs(rest - 0.5) <= hair)
    rounded = std::fmod(low, 2.0) == 0 ? low : low + 1;
  else
    rounded = std::round(scaled);
  return static_cast<float>(rounded / 100.0);
}

// The sign of the factor picks the corner: negative for the minimum, positive for the maximum.
hearth::Vector4 Box(hearth::Vector3 size, float factor) {
  return {size.x * factor, size.y * factor, size.z * factor, 0};
}
}  // namespace

// ---------------------------------------------------------------- NimboFogArea

void NimboFogArea::Awake() { Instance = this; }

void NimboFogArea::OnDestroy() {
  // Cleared only if it still points here. When a second area has woken since, destroying the first
  // must not take the second one's place away.
  if (Instance == this) Instance = nullptr;
}

void NimboFogArea::OnEnable() {
  // Only an area without a material makes one. FogMaterial then points to it, so enabling the area
  // again reuses it.
  if (!FogMaterial) {
    if (!hearth::Shader::Exists(kFogShader)) {
      hearth::Log::Error(std::string("[NimboFogArea] - no shader '") + kFogShader + "'");
      // Leaving here keeps FogMaterial empty, and Update then does nothing.
      return;
    }
    m_OwnMaterial = std::make_unique<hearth::Material>();
    m_OwnMaterial->m_Shader = kFogShader;
    // FogColor is applied only to a material made here; an assigned one keeps its own colour until
    // SetNewFogColor is called.
    m_OwnMaterial->SetColor("_Color", FogColor);
    // m_OwnMaterial keeps the ownership, so the material must live as long as anything here points
    // to it.
    FogMaterial = m_OwnMaterial.get();
  }
  VolumeObj = &GetGameObject();
  if (auto* renderer = GetComponent<hearth::MeshRenderer>()) renderer->m_Material = FogMaterial;
  // The fog shader reads the scene's depth.
  if (hearth::Camera* camera = hearth::Camera::Main()) camera->depthTextureMode |= hearth::DepthTextureMode::Depth;
  hearth::Transform& transform = GetTransform();
  // Measured before the scale is rounded, so the shader's box keeps the exact size: with x at
  // 2.345 the scale is set to 2.34 while VolumeSize.x stays 2.345.
  VolumeSize = transform.LossyScale();
  transform.SetLocalScale({RoundToHundredths(VolumeSize.x), VolumeSize.y, VolumeSize.z});
}

void NimboFogArea::Update() {
  if (!FogMaterial) return;
  // The size comes from OnEnable, so scaling the object afterwards does not change the box until
  // the area is enabled again.
  FogMaterial->SetVector("_BoxMin", Box(VolumeSize, -kBoxFactor));
  FogMaterial->SetVector("_BoxMax", Box(VolumeSize, kBoxFactor));
}

void NimboFogArea::SetNewFogColor(hearth::Color color) {
  // Stored even without a material, so one made later in OnEnable starts with this colour.
  FogColor = color;
  if (FogMaterial) FogMaterial->SetColor("_Color", color);
}

void NimboFogArea::SetDayNightFillAmount(float f) {
  // Acts on the active skybox material, not on the fog, and does nothing when no skybox is set.
  if (hearth::Material* sky = hearth::RenderSettings::Active().m_Skybox.Get()) sky->SetFloat("_DayNightCtrl", f);
}

void NimboFogArea::SetVisibilityAndDrawOrder(float v, int order) {
  if (FogMaterial) FogMaterial->SetFloat("_Visibility", v);
  m_SortingOrder = order;
}

// ---------------------------------------------------------------- DodGlobalFog

void DodGlobalFog::OnEnable() {
  SetGlobalFog();
  SetPlatform();
}

// The colours and distances stay set in the shaders; only the keyword goes back to none.
void DodGlobalFog::OnDisable() { SetFogType(FogType::None); }

// Several values go out under two names, one with a DOD prefix, so that shaders reading either
// name agree; change both together. The names must match the shaders letter for letter, including
// spellings such as _HeighFogStart.
void DodGlobalFog::SetGlobalFog() {
  using hearth::Shader;
  SetFogType(m_fogType);
  Shader::SetGlobalColor("_FogColor", m_fogColor);
  Shader::SetGlobalColor("_DODFogColor", m_fogColor);
  Shader::SetGlobalFloat("_DepthFogStart", m_depthFogStart);
  Shader::SetGlobalFloat("_DODDepthFogStart", m_depthFogStart);
  Shader::SetGlobalFloat("_DepthFogEnd", m_depthFogEnd);
  Shader::SetGlobalFloat("_DODDepthFogEnd", m_depthFogEnd);
  Shader::SetGlobalFloat("_HeighFogStart", m_heightFogStart);
  Shader::SetGlobalFloat("_HeighFogEnd", m_fogHeight);
  Shader::SetGlobalColor("_HightFogColor", m_hightfogcolor);
  // The field counts in percent: 50 reaches the shaders as 0.5. The skybox intensity below is
  // passed on unscaled.
  Shader::SetGlobalFloat("_FogIntensity", m_fogIntensity * 0.01f);
  Shader::SetGlobalFloat("_DODFogIntensity", m_fogIntensity * 0.01f);
  Shader::SetGlobalFloat("_SkyboxFogHeight", m_skyboxFogHeight);
  Shader::SetGlobalFloat("_SkyboxFogIntensity", m_skyboxFogIntensity);
  Shader::SetGlobalFloat("_DODSkyboxFogIntensity", m_skyboxFogIntensity);
  Shader::SetGlobalColor("_DODSunColor", m_sunColor);
  // Global keywords stay on until disabled, so the off case has to be sent too.
  if (m_SunOn)
    Shader::EnableKeyword("DOD_SUN_ON");
  else
    Shader::DisableKeyword("DOD_SUN_ON");
}

// Leaves exactly one of the four keywords on. The array order follows the enum's numbers, so the
// two must be changed together.
void DodGlobalFog::SetFogType(FogType fogType) {
  using hearth::Shader;
  const int type = static_cast<int>(fogType);
  const char* keywords[] = {"DOD_FOG_NONE", "DOD_FOG_LINEAR", "DOD_FOG_EXP", "DOD_FOG_EXP2"};
  // Values outside 1 to 3 fall back to the first keyword: 2 selects DOD_FOG_EXP, while 0 or 7
  // selects DOD_FOG_NONE.
  const int on = type >= 1 && type <= 3 ? type : 0;
  for (int i = 0; i < 4; ++i) {
    if (i == on)
      Shader::EnableKeyword(keywords[i]);
    else
      Shader::DisableKeyword(keywords[i]);
  }
}

// The choice is made when compiling. Both keywords are set each time, so the pair can never be on
// together after this call.
void DodGlobalFog::SetPlatform() {
#if defined(_WIN32)
  hearth::Shader::EnableKeyword("DOD_PLATFORM_PC");
  hearth::Shader::DisableKeyword("DOD_PLATFORM_MOBILE");
#else
  hearth::Shader::EnableKeyword("DOD_PLATFORM_MOBILE");
  hearth::Shader::DisableKeyword("DOD_PLATFORM_PC");
#endif
}
