#pragma once
/// Base of components that work for an entity: finds the entity's hub.

#include "hearth/component.h"
#include "hub/entity_event_handler.h"

namespace Emberwild {

/// A component that reaches the hub on its own object or on the nearest ancestor.
class EntityBehaviour : public hearth::Behaviour {
  HEARTH_TYPE(EntityBehaviour, hearth::Behaviour)
 public:
  /// The hub on this object or the nearest ancestor, cached once found; null when there is none.
  EntityEventHandler* Entity();

 private:
  hearth::Ref<EntityEventHandler> m_Entity;
};

}  // namespace Emberwild
