#pragma once
// Lights: what the renderer lights the scene with. The Behaviour's enable flag switches one.

#include <span>
#include <utility>

#include "hearth/component.h"
#include "hearth/math.h"

namespace hearth {

/// The shape of a light.
enum class LightType { Spot = 0, Directional = 1, Point = 2 };

template <>
struct EnumNames<LightType> {
  static std::span<const std::pair<const char*, int>> Get() {
    static constexpr std::pair<const char*, int> names[] = {{"Spot", 0}, {"Directional", 1}, {"Point", 2}};
    return names;
  }
};

/// A light at its object's transform; a directional one shines along the object's forward axis.
class Light : public Behaviour {
  HEARTH_TYPE(Light, Behaviour)
 public:
  LightType m_Type = LightType::Point;
  Color m_Color = Color::White();
  float m_Intensity = 1;
  /// Reach of a point or spot light, units.
  float m_Range = 10;
  /// Cone angle of a spot light, degrees.
  float m_SpotAngle = 30;
  /// 0 (no shadow) to 1 (full shadow).
  float m_ShadowStrength = 1;
};

}  // namespace hearth
