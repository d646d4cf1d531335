#pragma once
/// Where crafted units and refunds go: into the inventory's container, and what does not fit
/// into the world beside the player, so nothing the player owns vanishes.

namespace Emberwild {

class ItemContainer;
struct ItemData;

/// What became of an add.
struct CraftedPlacement {
  int added = 0;    ///< into the container
  int dropped = 0;  ///< into the world beside the player
  int lost = 0;     ///< neither (logged): no player, or an item that cannot lie in the world
};

/// Adds `amount` of `item` to `container` as far as it fits and drops the rest beside the player.
CraftedPlacement AddOrDropBesidePlayer(ItemContainer& container, const ItemData& item, int amount);

/// Drops `amount` of `item` into the world beside the player, a stack at a time; the count dropped.
int DropBesidePlayer(const ItemData& item, int amount);

}  // namespace Emberwild
