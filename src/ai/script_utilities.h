#pragma once
/// Points around a creature and points of tagged scene objects.

#include <string_view>
#include <vector>

#include "hearth/math.h"

namespace hearth {
class Transform;
}  // namespace hearth

namespace Emberwild::AI {

/// Scattered points for patrols and food searches.
struct ScriptUtilities {
  /// `amount` random points of the ball of `radius` around `transform`, at its height; a point
  /// closer than `distanceBtwPoints` to the one before is pushed on by (d, 0, d).
  static std::vector<hearth::Vector3> GetRandomPositionsAroundTransform(const hearth::Transform& transform, int amount,
                                                                        float radius, float distanceBtwPoints);
  /// The positions of every object tagged `tag`; false when there is none.
  static bool GetTransformsPositionsByTag(std::string_view tag, std::vector<hearth::Vector3>& positions);
};

}  // namespace Emberwild::AI
