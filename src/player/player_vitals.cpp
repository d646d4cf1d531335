#include "player/player_vitals.h"

#include "hearth/field_codec.h"

namespace Emberwild {

HEARTH_REGISTER(PlayerVitals) {}

}  // namespace Emberwild
