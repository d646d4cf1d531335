/*
 * Supplies the positions that point-based actions visit, either scattered at random around a
 * transform or read from tagged scene objects. Both are snapshots: objects that move later do not
 * change the list.
 */
#include "ai/script_utilities.h"

#include <algorithm>

#include "hearth/game_object.h"
#include "hearth/random.h"
#include "hearth/transform.h"
#include "hearth/world.h"

namespace Emberwild::AI {

namespace {
// Content may ask for any number; a patrol has no use for more points than this.
constexpr int kMostPoints = 256;
}  // namespace

std::vector<hearth::Vector3> ScriptUtilities::GetRandomPositionsAroundTransform(const hearth::Transform& transform,
                                                                                int amount, float radius,
                                                                                float distanceBtwPoints) {
  std::vector<hearth::Vector3> points;
  const hearth::Vector3 centre = transform.Position();
  // A negative amount becomes 0 and yields an empty list.
  amount = std::clamp(amount, 0, kMostPoints);
  for (int i = 0; i < amount; ++i) {
    hearth::Vector3 point = hearth::Random::InsideUnitSphere() * radius + centre;
    // Flattens the point to the centre's height, so the scatter is horizontal.
    point.y = centre.y;
    if (!points.empty()) {
      const float d = hearth::Distance(point, points.back());
      // Compares with the previous point only. With that one at the origin, a point at (3, 0, 0)
      // has d = 3 and moves to (6, 0, 3).
      if (d < distanceBtwPoints) point = point + hearth::Vector3{d, 0, d};
    }
    points.push_back(point);
  }
  return points;
}

bool ScriptUtilities::GetTransformsPositionsByTag(std::string_view tag, std::vector<hearth::Vector3>& positions) {
  // Cleared first, so a tag without objects leaves no old positions behind.
  positions.clear();
  for (hearth::GameObject* object : hearth::World::Current().FindGameObjectsWithTag(tag))
    positions.push_back(object->GetTransform().Position());
  return !positions.empty();
}

}  // namespace Emberwild::AI
