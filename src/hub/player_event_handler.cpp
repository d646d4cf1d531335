/*
 * Registers the player hub type with the engine, listing no fields.
 */
#include "hub/player_event_handler.h"

namespace Emberwild {

HEARTH_REGISTER(PlayerEventHandler) {}

}  // namespace Emberwild
