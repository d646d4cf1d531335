#pragma once
// Renderer state of the whole run rather than of a scene: the quality levels (level-of-detail
// bias, shadow distance) and the global shader values and keywords that every material of the
// game reads. Both are kept by the world and stay in force across scene loads.

#include <string>
#include <string_view>
#include <vector>

#include "hearth/material.h"
#include "hearth/math.h"

namespace hearth {

class World;

/// The quality levels of the run.
struct QualityLevels {
  /// Scales the distance at which small objects stop being drawn; higher draws more.
  float lodBias = 1;
  /// How far from the camera shadows are drawn, units (kept for when shadows are drawn).
  float shadowDistance = 150;
};

/// Static view of the current world's quality levels.
struct QualitySettings {
  static float LodBias();
  /// Kept at 0.01 or more; a value that is not a number is refused.
  static void SetLodBias(float bias);
  static float ShadowDistance();
  /// Kept at 0 or more; a value that is not a number is refused.
  static void SetShadowDistance(float distance);
};

/// Global shader values and keywords, shared by every material of the game.
struct ShaderGlobals {
  PropertyTable<float> floats;
  PropertyTable<Color> colors;
  PropertyTable<Vector4> vectors;
  /// Enabled keywords, each once, in the order they were enabled.
  std::vector<std::string> keywords;
};

/// The global fog the level shaders draw, read from the shader globals: the keyword that is on
/// among "DOD_FOG_LINEAR", "DOD_FOG_EXP" and "DOD_FOG_EXP2" picks the formula, and the values
/// "_DODFogColor", "_DODDepthFogStart", "_DODDepthFogEnd", "_DODFogIntensity", "_HeighFogStart",
/// "_HeighFogEnd", "_HightFogColor", "_DODSkyboxFogIntensity", "_SkyboxFogHeight" and
/// "_DODSunColor" (with "DOD_SUN_ON") shape it. No such keyword, or "DOD_FOG_NONE", is no fog.
struct GlobalFog {
  enum class Mode { None = 0, Linear = 1, Exponential = 2, Exp2 = 3 };
  Mode mode = Mode::None;
  Color color = Color::White();
  float start = 0;
  float end = 0;
  /// Per unit of distance, as handed to the shaders.
  float density = 0;
  Color heightColor = Color::White();
  float heightStart = 0;
  float heightEnd = 0;
  /// How much of the fog colour the sky takes at the horizon, 0..1.
  float skyIntensity = 0;
  /// The height of the sky's fog band, as the sine of the angle above the horizon.
  float skyHeight = 0;
  bool sunOn = false;
  Color sunColor = Color::Clear();

  bool On() const { return mode != Mode::None; }
};

/// Reads the global fog from the globals; values that are no numbers read as no fog of that kind.
GlobalFog ReadGlobalFog(const ShaderGlobals& globals);

/// What a world keeps of the renderer's state across scene loads.
struct GraphicsState {
  QualityLevels quality;
  ShaderGlobals shaderGlobals;
};

/// Static view of the current world's shader globals, and the shaders the renderer knows.
struct Shader {
  /// Whether the renderer has a shader of this name ("Hidden/Nimbo/FogArea").
  static bool Exists(std::string_view name);
  static void SetGlobalFloat(std::string_view name, float value);
  static void SetGlobalColor(std::string_view name, Color value);
  static void SetGlobalVector(std::string_view name, Vector4 value);
  /// 0, transparent black and the zero vector for names never set.
  static float GetGlobalFloat(std::string_view name);
  static Color GetGlobalColor(std::string_view name);
  static Vector4 GetGlobalVector(std::string_view name);
  static void EnableKeyword(std::string_view keyword);
  static void DisableKeyword(std::string_view keyword);
  static bool IsKeywordEnabled(std::string_view keyword);
  /// The globals of a world, for the renderer and the driver.
  static const ShaderGlobals& Globals(const World& world);
};

}  // namespace hearth
