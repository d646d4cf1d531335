#include "player/entity_vitals.h"

namespace Emberwild {

HEARTH_REGISTER(EntityVitals) {}

}  // namespace Emberwild
