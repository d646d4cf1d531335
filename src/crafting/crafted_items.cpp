/*
 * Puts units into a container and drops the overflow beside the player, accounting for each unit:
 * added, dropped and lost sum to the requested amount, or are all 0 when it is not positive. Of 10
 * units where 7 fit and 2 can be dropped, the result is 7, 2 and 1.
 */
#include "crafting/crafted_items.h"

#include <fmt/format.h>

#include <algorithm>

#include "hearth/log.h"
#include "inventory/inventory_controller.h"
#include "inventory/item_container.h"
#include "items/item_data.h"

namespace Emberwild {

int AddToContainer(ItemContainer& container, const ItemData& item, int amount) {
  if (amount <= 0) return 0;
  int added = 0;
  container.TryAddItem(item, amount, added);
  return amount - added;
}

CraftedPlacement DropBesidePlayer(const ItemData& item, int amount) {
  CraftedPlacement placement;
  if (amount <= 0) return placement;
  InventoryController* inventory = InventoryController::Instance();
  placement.dropped = inventory != nullptr ? inventory->DropBesidePlayer(item, amount) : 0;
  placement.lost = amount - placement.dropped;
  if (placement.lost > 0)
    hearth::Log::Warning(fmt::format("[CraftingQueue] - {0} x {1} did not fit into the inventory and could not be dropped.",
                                     placement.lost, item.Name()));
  return placement;
}

CraftedPlacement AddOrDropBesidePlayer(ItemContainer& container, const ItemData& item, int amount) {
  const int rest = AddToContainer(container, item, amount);
  CraftedPlacement placement = DropBesidePlayer(item, rest);
  // A negative amount leaves a rest of 0, so without the lower bound added would turn negative.
  placement.added = std::max(amount, 0) - rest;
  return placement;
}

}  // namespace Emberwild
