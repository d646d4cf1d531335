#pragma once
/// The turns and angles the creatures' senses and actions share.

#include "hearth/math.h"

namespace hearth {
class Transform;
}  // namespace hearth

namespace Emberwild::AI {

/// The angle between two directions, degrees 0..180; 0 when either is zero.
float AngleBetween(hearth::Vector3 a, hearth::Vector3 b);
/// The spherical interpolation from `a` towards `b` by `t`, kept within 0..1.
hearth::Quaternion Slerp(hearth::Quaternion a, hearth::Quaternion b, float t);
/// Turns `transform` about the vertical towards `target` by frame seconds × `rotationSpeed`.
void RotateTowards(hearth::Transform& transform, hearth::Vector3 target, float rotationSpeed);

}  // namespace Emberwild::AI
