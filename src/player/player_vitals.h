#pragma once
/// The player's vitals: defence, stamina, thirst, hunger and waking heals.

#include "player/entity_vitals.h"

namespace Emberwild {

class PlayerVitals : public EntityVitals {
  HEARTH_TYPE(PlayerVitals, EntityVitals)
};

}  // namespace Emberwild
