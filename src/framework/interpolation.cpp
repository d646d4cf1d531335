/*
 * Blends points, numbers and rotations by a factor that Share first limits, so no blend overshoots
 * its target. The rotation functions normalise their inputs before comparing them, so a
 * quaternion's length does not affect the result.
 */
#include "framework/interpolation.h"

#include <algorithm>
#include <cmath>

namespace Emberwild {

namespace {

// Not a number is tested first because std::clamp would hand it back unchanged.
float Share(float factor) { return std::isnan(factor) ? 0.0f : std::clamp(factor, 0.0f, 1.0f); }

float QuaternionDot(hearth::Quaternion a, hearth::Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

hearth::Quaternion Normalized(hearth::Quaternion q) {
  const float length = std::sqrt(QuaternionDot(q, q));
  // Written as a negation so that a length that is not a number also ends here instead of reaching
  // the division.
  if (!(length > 1e-12f)) return hearth::Quaternion::Identity();
  return {q.x / length, q.y / length, q.z / length, q.w / length};
}

}  // namespace

hearth::Vector3 LerpPoint(hearth::Vector3 from, hearth::Vector3 to, float factor) {
  return from + (to - from) * Share(factor);
}

float LerpNumber(float from, float to, float factor) { return from + (to - from) * Share(factor); }

hearth::Quaternion SlerpTurn(hearth::Quaternion from, hearth::Quaternion to, float factor) {
  const float t = Share(factor);
  from = Normalized(from);
  to = Normalized(to);
  float dot = QuaternionDot(from, to);
  // The same turn written with the opposite sign: go the short way round.
  if (dot < 0) {
    to = {-to.x, -to.y, -to.z, -to.w};
    dot = -dot;
  }
  // For nearly equal turns sinTheta below comes close to 0, so a straight blend, normalised again,
  // replaces the division.
  if (dot > 0.9995f) {
    return Normalized({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t, from.z + (to.z - from.z) * t,
                       from.w + (to.w - from.w) * t});
  }
  const float theta = std::acos(std::min(dot, 1.0f));
  const float sinTheta = std::sin(theta);
  const float a = std::sin((1 - t) * theta) / sinTheta;
  const float b = std::sin(t * theta) / sinTheta;
  return {a * from.x + b * to.x, a * from.y + b * to.y, a * from.z + b * to.z, a * from.w + b * to.w};
}

float TurnAngle(hearth::Quaternion a, hearth::Quaternion b) {
  // The dot product is the cosine of half the angle: 0.7071 gives 45 degrees, doubled to 90. Its
  // sign is dropped because q and -q are the same turn.
  const float dot = std::fabs(QuaternionDot(Normalized(a), Normalized(b)));
  return 2.0f * std::acos(std::min(dot, 1.0f)) * 57.29578f;
}

}  // namespace Emberwild
