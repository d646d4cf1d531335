#include "hearth/graphics_settings.h"

#include <algorithm>
#include <cmath>

#include "hearth/world.h"

namespace hearth {

namespace {
// The shaders the GL renderer draws with, by the names materials give.
constexpr std::string_view kShaders[] = {"Standard", "Emberwild/Preview", "Skybox/Blended", "Hidden/Nimbo/FogArea"};

ShaderGlobals& Current() { return World::Current().Graphics().shaderGlobals; }
}  // namespace

float QualitySettings::LodBias() { return World::Current().Graphics().quality.lodBias; }
void QualitySettings::SetLodBias(float bias) {
  if (std::isfinite(bias)) World::Current().Graphics().quality.lodBias = std::max(bias, 0.01f);
}
float QualitySettings::ShadowDistance() { return World::Current().Graphics().quality.shadowDistance; }
void QualitySettings::SetShadowDistance(float distance) {
  if (std::isfinite(distance)) World::Current().Graphics().quality.shadowDistance = std::max(distance, 0.0f);
}

bool Shader::Exists(std::string_view name) { return std::find(std::begin(kShaders), std::end(kShaders), name) != std::end(kShaders); }
void Shader::SetGlobalFloat(std::string_view name, float value) { Current().floats.Set(name, value); }
void Shader::SetGlobalColor(std::string_view name, Color value) { Current().colors.Set(name, value); }
void Shader::SetGlobalVector(std::string_view name, Vector4 value) { Current().vectors.Set(name, value); }
float Shader::GetGlobalFloat(std::string_view name) {
  const float* value = Current().floats.Find(name);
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
  if (!IsKeywordEnabled(keyword)) Current().keywords.emplace_back(keyword);
}
void Shader::DisableKeyword(std::string_view keyword) { std::erase(Current().keywords, keyword); }
bool Shader::IsKeywordEnabled(std::string_view keyword) {
  const auto& keywords = Current().keywords;
  return std::find(keywords.begin(), keywords.end(), keyword) != keywords.end();
}
const ShaderGlobals& Shader::Globals(const World& world) { return world.Graphics().shaderGlobals; }

}  // namespace hearth
