/*
 * Implements the rotation maths and vector normalizing. Angles come in and go out in degrees and
 * are turned into radians only around the trigonometric calls. Euler and LookRotation both build
 * on AngleAxis, and EulerAngles undoes Euler, so the Y * X * Z order must stay the same in all of
 * them.
 */
#include "hearth/math.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace hearth {
namespace {
constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
constexpr float kRadToDeg = 180.0f / std::numbers::pi_v<float>;

// Maps an angle into [0, 360): -90 becomes 270 and 450 becomes 90.
float Wrap360(float degrees) {
  float wrapped = std::fmod(degrees, 360.0f);
  if (wrapped < 0) wrapped += 360.0f;
  // Adding 360 to a tiny negative remainder can round to exactly 360, which lies outside the
  // range.
  if (wrapped >= 360.0f) wrapped = 0;
  return wrapped;
}
}  // namespace

Vector3 Vector3::Normalized() const {
  float length = Magnitude();
  return length > 1e-6f ? *this / length : Vector3{};
}

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
  Vector3 n = axis.Normalized();
  float half = degrees * kDegToRad * 0.5f;
  float s = std::sin(half);
  return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::Euler(Vector3 degrees) {
  // Applied Z first, then X, then Y: q = qy * qx * qz.
  return AngleAxis(degrees.y, Vector3::Up()) * AngleAxis(degrees.x, Vector3::Right()) *
         AngleAxis(degrees.z, Vector3::Forward());
}

Quaternion Quaternion::LookRotation(Vector3 forward) {
  const Vector3 f = forward.Normalized();
  // Normalized gives a length of about 1 or exactly 0, so this catches only the zero vector.
  if (f.SqrMagnitude() < 0.5f) return Identity();
  // A positive turn about X tips +Z down, so looking up is a negative pitch.
  const float pitch = -std::asin(std::clamp(f.y, -1.0f, 1.0f)) * kRadToDeg;
  // Yaw is measured from +Z towards +X: a forward of (1, 0, 0) gives 90.
  const float yaw = std::atan2(f.x, f.z) * kRadToDeg;
  return Euler({pitch, yaw, 0});
}

Vector3 Quaternion::EulerAngles() const {
  // Inverse of Euler() for the Y * X * Z order.
  float sinX = 2.0f * (w * x - y * z);
  // Rounding can push the sine just past 1, where asin would return NaN.
  float ex = std::fabs(sinX) >= 1.0f ? std::copysign(90.0f, sinX) : std::asin(sinX) * kRadToDeg;
  float ey = std::atan2(2.0f * (w * y + x * z), 1.0f - 2.0f * (x * x + y * y)) * kRadToDeg;
  float ez = std::atan2(2.0f * (w * z + x * y), 1.0f - 2.0f * (x * x + z * z)) * kRadToDeg;
  return {Wrap360(ex), Wrap360(ey), Wrap360(ez)};
}

// The product applies `o` first, then this rotation.
Quaternion Quaternion::operator*(const Quaternion& o) const {
  return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
          w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
}

// Rotates without building a matrix and expects a unit quaternion: Euler({0, 90, 0}) turns (0, 0,
// 1) into (1, 0, 0).
Vector3 Quaternion::operator*(Vector3 v) const {
  Vector3 u{x, y, z};
  Vector3 t = Cross(u, v) * 2.0f;
  return v + t * w + Cross(u, t);
}

}  // namespace hearth
