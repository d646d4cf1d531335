#pragma once
// The scene's fog, ambient light and sky material.
//
// They are held by a RenderSettings component on an object of the scene ("Render
// Settings"), so a scene file sets them like any other component and they go with the
// scene when another one loads. `RenderSettings::Active()` is the first one of the loaded
// scenes; when a scene has none, one is made on first use with the defaults below.

#include <span>
#include <utility>

#include "hearth/component.h"
#include "hearth/material.h"
#include "hearth/math.h"

namespace hearth {

class World;

/// The formula of the distance fog; the numbers are those of the shaders' fog modes.
enum class FogMode { Linear = 1, Exponential = 2, ExponentialSquared = 3 };

template <>
struct EnumNames<FogMode> {
  static std::span<const std::pair<const char*, int>> Get() {
    static constexpr std::pair<const char*, int> names[] = {
        {"Linear", 1}, {"Exponential", 2}, {"ExponentialSquared", 3}};
    return names;
  }
};

/// Fog, ambient light and sky of a scene.
class RenderSettings : public Component {
  HEARTH_TYPE(RenderSettings, Component)
 public:
  /// The settings of the world's loaded scenes, made on first use when they hold none.
  static RenderSettings& Active(World& world);
  /// The settings of the current world.
  static RenderSettings& Active();

  bool m_Fog = false;
  FogMode m_FogMode = FogMode::ExponentialSquared;
  /// Density of the exponential fogs.
  float m_FogDensity = 0.01f;
  Color m_FogColor{0.5f, 0.5f, 0.5f, 1};
  /// Where the linear fog begins and where it is full, units from the camera.
  float m_FogStartDistance = 0;
  float m_FogEndDistance = 300;
  Color m_AmbientLight{0.2f, 0.2f, 0.2f, 1};
  float m_AmbientIntensity = 1;
  /// The sky material; may be empty.
  Ref<Material> m_Skybox;
};

}  // namespace hearth
