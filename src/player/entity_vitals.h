#pragma once
/// The vitals of the player and of every creature.

#include "player/generic_vitals.h"

namespace Emberwild {

/// The generic health rule for an entity; fall damage, the hurt sound and the flinch build on it.
class EntityVitals : public GenericVitals {
  HEARTH_TYPE(EntityVitals, GenericVitals)
};

}  // namespace Emberwild
