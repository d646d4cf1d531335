/*
 * Narrows the entity's hub to the creature type and caches it once found, so a failed lookup is
 * tried again.
 */
#include "ai/ai_event_handler.h"

#include "hearth/field_codec.h"

namespace Emberwild {

HEARTH_REGISTER(AIEventHandler) {}
HEARTH_REGISTER(AIBehaviour) {}

AIEventHandler* AIBehaviour::AI() {
  if (!m_AI) {
    EntityEventHandler* entity = Entity();
    if (entity != nullptr && entity->Is<AIEventHandler>()) m_AI = static_cast<AIEventHandler*>(entity);
  }
  return m_AI.Get();
}

}  // namespace Emberwild
