#pragma once
/// The event hub that the player and every creature carry.

#include "framework/event_primitives.h"
#include "hearth/component.h"
#include "hearth/math.h"
#include "hub/health_event_data.h"

namespace Emberwild {

/// Health, landing and death of an entity; the player's hub and the creatures' hubs derive from it.
class EntityEventHandler : public hearth::Behaviour {
  HEARTH_TYPE(EntityEventHandler, hearth::Behaviour)
 public:
  /// Current health; the death handler watches it.
  Value<float> Health{100};
  /// A request to change health; the entity's vitals are the tryer, listeners hear accepted changes.
  Attempt<HealthEventData> ChangeHealth;
  Value<bool> IsGrounded{true};
  Value<hearth::Vector3> Velocity{hearth::Vector3::Zero()};
  /// Sent on landing with the landing speed.
  Message<float> Land;
  Message<> Death;
  Message<> Respawn;
};

}  // namespace Emberwild
