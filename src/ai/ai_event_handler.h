#pragma once
/// The event hub every creature carries.

#include "framework/event_primitives.h"
#include "hub/entity_event_handler.h"
#include "player/entity_behaviour.h"

namespace Emberwild {

/// A creature's hub: the entity's members, its hunger, and what it is doing.
class AIEventHandler : public EntityEventHandler {
  HEARTH_TYPE(AIEventHandler, EntityEventHandler)
 public:
  /// Mirrors the creature's hunger record.
  Value<bool> IsHungry{false};
  /// Game-clock seconds of the creature's last meal.
  Value<float> LastFedTime{0};
  Activity Patrol;
  Activity Chase;
  Activity Attack;
  Activity RunAway;
};

/// Base of the components that work for a creature: reaches its hub.
class AIBehaviour : public EntityBehaviour {
  HEARTH_TYPE(AIBehaviour, EntityBehaviour)
 public:
  /// The creature hub on this object or above it; null when the entity's hub is not one.
  AIEventHandler* AI();

 private:
  hearth::Ref<AIEventHandler> m_AI;
};

}  // namespace Emberwild
