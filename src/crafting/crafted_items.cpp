#include "crafting/crafted_items.h"

#include <fmt/format.h>

#include <algorithm>
#include <memory>

#include "hearth/log.h"
#include "inventory/inventory_controller.h"
#include "inventory/item_container.h"
#include "items/item_data.h"
#include "items/savable_item.h"

namespace Emberwild {

int DropBesidePlayer(const ItemData& item, int amount) {
  InventoryController* inventory = InventoryController::Instance();
  if (inventory == nullptr || amount <= 0) return 0;
  const int stack = std::max(item.StackSize(), 1);
  int dropped = 0;
  while (dropped < amount) {
    const int count = std::min(stack, amount - dropped);
    auto unit = std::make_shared<SavableItem>(item, count);
    if (!inventory->Try_DropItem(unit, nullptr)) break;
    dropped += count;
  }
  return dropped;
}

CraftedPlacement AddOrDropBesidePlayer(ItemContainer& container, const ItemData& item, int amount) {
  CraftedPlacement placement;
  if (amount <= 0) return placement;
  container.TryAddItem(item, amount, placement.added);
  const int rest = amount - placement.added;
  if (rest <= 0) return placement;
  placement.dropped = DropBesidePlayer(item, rest);
  placement.lost = rest - placement.dropped;
  if (placement.lost > 0)
    hearth::Log::Warning(fmt::format("[CraftingQueue] - {0} x {1} did not fit into the inventory and could not be dropped.",
                                     placement.lost, item.Name()));
  return placement;
}

}  // namespace Emberwild
