#pragma once
// The driver's JSON forms of the engine's small value types: arrays of their components.

#include <nlohmann/json.hpp>

#include "hearth/math.h"

namespace app {

/// [x, y]
inline nlohmann::json Json(hearth::Vector2 v) { return {v.x, v.y}; }
/// [x, y, z]
inline nlohmann::json Json(hearth::Vector3 v) { return {v.x, v.y, v.z}; }
/// [r, g, b, a]
inline nlohmann::json Json(hearth::Color c) { return {c.r, c.g, c.b, c.a}; }

}  // namespace app
