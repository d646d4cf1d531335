#pragma once
/// Where crafted units and refunds go: into the inventory's container, and what does not fit
/// into the world beside the player (the inventory controller's drop service), so nothing the
/// player owns vanishes.

namespace Emberwild {

class ItemContainer;
struct ItemData;

/// What became of an add.
struct CraftedPlacement {
  int added = 0;    ///< into the container
  int dropped = 0;  ///< into the world beside the player
  int lost = 0;     ///< neither (logged): no player and no camera, or an item that cannot lie in the world
};

/// Adds `amount` of `item` to `container` as far as it fits; the units left over.
int AddToContainer(ItemContainer& container, const ItemData& item, int amount);
/// Drops `amount` of `item` beside the player, in stacks; each drop runs the bag save.
CraftedPlacement DropBesidePlayer(const ItemData& item, int amount);
/// Adds `amount` of `item` to `container` as far as it fits and drops the rest beside the player.
CraftedPlacement AddOrDropBesidePlayer(ItemContainer& container, const ItemData& item, int amount);

}  // namespace Emberwild
