/*
 * Keeps quality settings and shader globals in the current world's graphics state, and condenses
 * the globals into the fog description. The static accessors look the world up on each call, so
 * values belong to a world and not to the process. Shader setters store what they are given;
 * ReadGlobalFog replaces non-finite numbers and limits ranges when it reads them back.
 */
#include "hearth/graphics_settings.h"

#include <algorithm>
#include <cmath>

#include "hearth/world.h"

namespace hearth {

namespace {
// The shaders the GL renderer draws with, by the names materials give.
constexpr std::string_view kShaders[] = {"Standard", "Emberwild/Preview", "Skybox/Blended", "Hidden/Nimbo/FogArea"};

// The reference points into the world that is current now, so fetch it anew and do not keep it
// across a change of world.
ShaderGlobals& Current() { return World::Current().Graphics().shaderGlobals; }
}  // namespace

float QualitySettings::LodBias() { return World::Current().Graphics().quality.lodBias; }
void QualitySettings::SetLodBias(float bias) {
  // NaN and infinity are ignored and the earlier bias stays. Zero or negative input is stored as
  // 0.01, which keeps the bias positive.
  if (std::isfinite(bias)) World::Current().Graphics().quality.lodBias = std::max(bias, 0.01f);
}
float QualitySettings::ShadowDistance() { return World::Current().Graphics().quality.shadowDistance; }
void QualitySettings::SetShadowDistance(float distance) {
  // Non-finite input leaves the old distance; a negative one becomes 0.
  if (std::isfinite(distance)) World::Current().Graphics().quality.shadowDistance = std::max(distance, 0.0f);
}

// The match is exact, including case and the part before the slash.
bool Shader::Exists(std::string_view name) { return std::find(std::begin(kShaders), std::end(kShaders), name) != std::end(kShaders); }
void Shader::SetGlobalFloat(std::string_view name, float value) { Current().floats.Set(name, value); }
void Shader::SetGlobalColor(std::string_view name, Color value) { Current().colors.Set(name, value); }
void Shader::SetGlobalVector(std::string_view name, Vector4 value) { Current().vectors.Set(name, value); }
float Shader::GetGlobalFloat(std::string_view name) {
  const float* value = Current().floats.Find(name);
  // A name that was never set reads as 0, so callers cannot tell it from a stored 0.
  return value != nullptr ? *value : 0.0f;
}
Color Shader::GetGlobalColor(std::string_view name) {
  const Color* value = Current().colors.Find(name);
  return value != nullptr ? *value : Color::Clear();
}
Vector4 Shader::GetGlobalVector(std::string_view name) {
  const Vector4* value = Current().vectors.Find(name);
  return value != nullptr ? *value : Vector4{};
}
void Shader::EnableKeyword(std::string_view keyword) {
  // The check keeps each keyword in the list once, however often it is enabled.
  if (!IsKeywordEnabled(keyword)) Current().keywords.emplace_back(keyword);
}
void Shader::DisableKeyword(std::string_view keyword) { std::erase(Current().keywords, keyword); }
bool Shader::IsKeywordEnabled(std::string_view keyword) {
  const auto& keywords = Current().keywords;
  return std::find(keywords.begin(), keywords.end(), keyword) != keywords.end();
}
const ShaderGlobals& Shader::Globals(const World& world) { return world.Graphics().shaderGlobals; }

namespace {
bool HasKeyword(const ShaderGlobals& globals, std::string_view keyword) {
  return std::find(globals.keywords.begin(), globals.keywords.end(), keyword) != globals.keywords.end();
}
float FloatOf(const ShaderGlobals& globals, std::string_view name) {
  const float* value = globals.floats.Find(name);
  // Unset and non-finite values both read as 0, so the fog fields never receive NaN from here.
  return value != nullptr && std::isfinite(*value) ? *value : 0.0f;
}
Color ColorOf(const ShaderGlobals& globals, std::string_view name, Color fallback) {
  const Color* value = globals.colors.Find(name);
  if (value == nullptr) return fallback;
  // Finiteness is tested first because clamp would let NaN through. A channel of 1.5 becomes 1,
  // -0.2 becomes 0 and infinity becomes 0. The fallback is used only for an unset name.
  const auto unit = [](float c) { return std::isfinite(c) ? std::clamp(c, 0.0f, 1.0f) : 0.0f; };
  return {unit(value->r), unit(value->g), unit(value->b), unit(value->a)};
}
}  // namespace

// Works on the globals it is given, not on the current world's. Without a mode keyword the default
// GlobalFog comes back and no values are read.
GlobalFog ReadGlobalFog(const ShaderGlobals& globals) {
  GlobalFog fog;
  // "DOD_FOG_NONE" wins over any other left on beside it.
  if (HasKeyword(globals, "DOD_FOG_NONE")) return fog;
  // The order decides when several modes are on: linear, then EXP, then EXP2. Keywords match as
  // whole strings, so EXP2 does not also count as EXP.
  if (HasKeyword(globals, "DOD_FOG_LINEAR"))
    fog.mode = GlobalFog::Mode::Linear;
  else if (HasKeyword(globals, "DOD_FOG_EXP"))
    fog.mode = GlobalFog::Mode::Exponential;
  else if (HasKeyword(globals, "DOD_FOG_EXP2"))
    fog.mode = GlobalFog::Mode::Exp2;
  else
    return fog;
  fog.color = ColorOf(globals, "_DODFogColor", Color::White());
  // Start and end are passed on as stored, without ordering them.
  fog.start = FloatOf(globals, "_DODDepthFogStart");
  fog.end = FloatOf(globals, "_DODDepthFogEnd");
  fog.density = std::max(FloatOf(globals, "_DODFogIntensity"), 0.0f);
  // These strings are lookup keys and must equal the names given to the setters letter for letter;
  // a changed spelling would read as white or 0.
  fog.heightColor = ColorOf(globals, "_HightFogColor", Color::White());
  fog.heightStart = FloatOf(globals, "_HeighFogStart");
  fog.heightEnd = FloatOf(globals, "_HeighFogEnd");
  fog.skyIntensity = std::clamp(FloatOf(globals, "_DODSkyboxFogIntensity"), 0.0f, 1.0f);
  fog.skyHeight = std::max(FloatOf(globals, "_SkyboxFogHeight"), 0.0f);
  fog.sunOn = HasKeyword(globals, "DOD_SUN_ON");
  fog.sunColor = ColorOf(globals, "_DODSunColor", Color::Clear());
  return fog;
}

}  // namespace hearth
