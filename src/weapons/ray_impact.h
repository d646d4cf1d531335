#pragma once
/// What a bullet does at a distance: its damage and push fall along a curve over the share of
/// the gun's range the ray travelled.

#include "hearth/curve.h"

namespace Emberwild {

/// The damage and push of one ray, set from content.
struct RayImpact {
  HEARTH_STRUCT(RayImpact)

  float m_MaxDamage = 15;
  float m_MaxImpulse = 15;
  /// Share of the maximum over the share of the range (0 at the muzzle, 1 at the range's end).
  hearth::AnimationCurve m_DistanceCurve{{0, 1}, {0.8f, 0.5f}, {1, 0}};

  /// The damage at `distance` of a gun whose range is `maxDistance`; beyond the range it is the
  /// range's end, and a range of 0 counts as a shot at the muzzle.
  float GetDamageAtDistance(float distance, float maxDistance) const;
  /// The push at `distance`, by the same curve.
  float GetImpulseAtDistance(float distance, float maxDistance) const;

 private:
  float ShareAt(float distance, float maxDistance) const;
};

}  // namespace Emberwild
