/*
 * Angle and turning helpers for creatures. RotateTowards flattens the direction to a target,
 * builds a look rotation from it and passes that to Slerp with a frame-sized step.
 */
#include "ai/ai_math.h"

#include <algorithm>
#include <cmath>

#include "hearth/time.h"
#include "hearth/transform.h"

namespace Emberwild::AI {

using hearth::Quaternion;
using hearth::Vector3;

float AngleBetween(Vector3 a, Vector3 b) {
  const float lengths = std::sqrt(a.SqrMagnitude() * b.SqrMagnitude());
  // Written as a negated test so that NaN lengths also give 0.
  if (!(lengths > 1e-12f)) return 0;
  // Rounding can push the quotient just past 1, where acos returns NaN.
  const float cosine = std::clamp(hearth::Dot(a, b) / lengths, -1.0f, 1.0f);
  return std::acos(cosine) * 57.29577951308232f;
}

Quaternion Slerp(Quaternion a, Quaternion b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  float cosine = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  // The short way round: q and -q are the same rotation.
  if (cosine < 0) {
    b = {-b.x, -b.y, -b.z, -b.w};
    cosine = -cosine;
  }
  float wa = 1 - t;
  float wb = t;
  // Nearly equal rotations make the sine almost zero, so they keep the linear weights and rely on
  // the normalization below.
  if (cosine < 0.9995f) {
    const float angle = std::acos(cosine);
    const float sine = std::sin(angle);
    wa = std::sin((1 - t) * angle) / sine;
    wb = std::sin(t * angle) / sine;
  }
  Quaternion q{wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z, wa * a.w + wb * b.w};
  const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
  if (length > 0) q = {q.x / length, q.y / length, q.z / length, q.w / length};
  return q;
}

void RotateTowards(hearth::Transform& transform, Vector3 target, float rotationSpeed) {
  Vector3 direction = (target - transform.Position()).Normalized();
  direction.y = 0;
  if (!(direction.SqrMagnitude() > 1e-8f)) return;
  const Quaternion look = Quaternion::LookRotation(direction);
  // The step is a share of the remaining turn: speed 5 with a 0.02 s frame covers a tenth.
  transform.SetRotation(Slerp(transform.Rotation(), look, hearth::Time::DeltaTime() * rotationSpeed));
}

}  // namespace Emberwild::AI
