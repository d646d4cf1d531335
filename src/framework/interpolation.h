#pragma once
/// Moving points and turns a share of the way towards a target, as the game's smooth motions do.

#include "hearth/math.h"

namespace Emberwild {

/// `from` moved towards `to` by `factor`, held to 0 … 1 (not a number moves nothing).
hearth::Vector3 LerpPoint(hearth::Vector3 from, hearth::Vector3 to, float factor);
/// The plain number moved the same way.
float LerpNumber(float from, float to, float factor);
/// `from` turned towards `to` along the shorter arc by `factor`, held to 0 … 1.
hearth::Quaternion SlerpTurn(hearth::Quaternion from, hearth::Quaternion to, float factor);
/// The angle in degrees between two turns, 0 … 180.
float TurnAngle(hearth::Quaternion a, hearth::Quaternion b);

}  // namespace Emberwild
