/*
 * Registers the entity hub with the engine under an empty field list.
 */
#include "hub/entity_event_handler.h"

namespace Emberwild {

HEARTH_REGISTER(EntityEventHandler) {}

}  // namespace Emberwild
