#include "inventory/inventory_controller.h"

namespace Emberwild {

HEARTH_REGISTER(InventoryController) { fields.Add("SceneName", &InventoryController::SceneName); }

}  // namespace Emberwild
