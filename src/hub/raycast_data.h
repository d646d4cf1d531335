#pragma once
/// What the interaction ray hit. A stand-in until physics arrives: it holds the hit itself.

#include "hearth/game_object.h"
#include "hearth/math.h"
#include "hearth/object.h"

namespace hearth {
class Collider;
}  // namespace hearth

namespace Emberwild {

/// One hit of the interaction ray; a new record per hit, so the hub's value changes every time.
struct RaycastData {
  /// The object of the collider that was hit.
  hearth::Ref<hearth::GameObject> HitObject;
  hearth::Ref<hearth::Collider> Collider;
  hearth::Vector3 Point;
  hearth::Vector3 Normal;
  float Distance = 0;
};

}  // namespace Emberwild
