#include "crafting/anvil.h"

#include "hearth/field_codec.h"

namespace Emberwild {

HEARTH_REGISTER(Anvil) {}

}  // namespace Emberwild
