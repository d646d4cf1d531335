#include "items/item_database.h"

namespace Emberwild {

HEARTH_REGISTER(ItemDatabase) {}

}  // namespace Emberwild
