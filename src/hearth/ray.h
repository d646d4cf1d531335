#pragma once
// A half-line in world space: where view rays and physics queries start and which way they go.

#include "hearth/math.h"

namespace hearth {

/// An origin and a unit direction.
struct Ray {
  Vector3 origin;
  Vector3 direction = Vector3::Forward();
  constexpr Ray() = default;
  /// The direction is normalised, so distances along the ray are world units.
  Ray(Vector3 origin_, Vector3 direction_) : origin(origin_), direction(direction_.Normalized()) {}
  /// The point `distance` units along the ray.
  constexpr Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace hearth
