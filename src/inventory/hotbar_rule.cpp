#include "inventory/hotbar_rule.h"

#include "items/jewel_observer.h"

namespace Emberwild {

// A jewel there would be a second mirror of the wallet beside the inventory's, and the restore
// would add the wallet on top of it.
bool HotbarRefuses(std::string_view itemName) { return itemName == kJewelItemName || itemName == "Gene Box"; }

}  // namespace Emberwild
