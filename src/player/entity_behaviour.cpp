#include "player/entity_behaviour.h"

#include "hearth/game_object.h"

namespace Emberwild {

HEARTH_REGISTER(EntityBehaviour) {}

EntityEventHandler* EntityBehaviour::Entity() {
  // Inactive ancestors count: a hidden weapon still belongs to its entity.
  if (!m_Entity) m_Entity = GetComponentInParent<EntityEventHandler>(true);
  return m_Entity.Get();
}

}  // namespace Emberwild
