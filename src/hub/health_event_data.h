#pragma once
/// The record that every health change carries.

#include "hearth/math.h"
#include "hearth/object.h"

namespace hearth {
class Collider;
}  // namespace hearth

namespace Emberwild {

class EntityEventHandler;

/// One request to change an entity's health, with where and by whom it was hit.
struct HealthEventData {
  /// Negative is damage, positive is healing.
  float Delta = 0;
  /// Who caused it; empty for falls, hunger and the like.
  hearth::Ref<EntityEventHandler> Damager;
  hearth::Vector3 HitPoint;
  hearth::Vector3 HitDirection;
  float HitImpulse = 0;
  hearth::Ref<hearth::Collider> AffectedCollider;
};

}  // namespace Emberwild
