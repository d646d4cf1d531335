/*
 * Scales maximum damage and impulse by one shared curve, read at the fraction of the range
 * travelled.
 */
#include "weapons/ray_impact.h"

#include <algorithm>
#include <cmath>

namespace Emberwild {

HEARTH_STRUCT_FIELDS(RayImpact) {
  fields.Add("m_MaxDamage", &RayImpact::m_MaxDamage);
  fields.Add("m_MaxImpulse", &RayImpact::m_MaxImpulse);
  fields.Add("m_DistanceCurve", &RayImpact::m_DistanceCurve);
}

float RayImpact::ShareAt(float distance, float maxDistance) const {
  // The sign is dropped, so a range of -100 acts like 100.
  const float range = std::abs(maxDistance);
  // A zero (or unreadable) range would divide by nothing: such a gun reaches only its muzzle.
  if (!(range > 0) || !std::isfinite(range)) return m_DistanceCurve.Evaluate(0);
  // Keeps the curve's input within 0 to 1: 30 of 120 units reads it at 0.25, 150 at 1, and a NaN
  // distance counts as the full range.
  const float travelled = std::isnan(distance) ? range : std::clamp(distance, 0.0f, range);
  return m_DistanceCurve.Evaluate(travelled / range);
}

float RayImpact::GetDamageAtDistance(float distance, float maxDistance) const {
  return ShareAt(distance, maxDistance) * m_MaxDamage;
}

float RayImpact::GetImpulseAtDistance(float distance, float maxDistance) const {
  return ShareAt(distance, maxDistance) * m_MaxImpulse;
}

}  // namespace Emberwild
