#pragma once
// An axis-aligned rectangle of the widget toolkit.

#include "hearth/math.h"

namespace hearth {

/// A rectangle from its lower-left corner (`x`, `y`) and its size; y grows upwards.
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  constexpr Rect() = default;
  constexpr Rect(float x_, float y_, float width_, float height_) : x(x_), y(y_), width(width_), height(height_) {}
  constexpr bool operator==(const Rect&) const = default;

  constexpr Vector2 Min() const { return {x, y}; }
  constexpr Vector2 Max() const { return {x + width, y + height}; }
  constexpr Vector2 Size() const { return {width, height}; }
  constexpr Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  /// Lower and left edges belong to the rectangle, upper and right ones do not, so neighbours never share a point.
  constexpr bool Contains(Vector2 point) const {
    return point.x >= x && point.x < x + width && point.y >= y && point.y < y + height;
  }
};

}  // namespace hearth
