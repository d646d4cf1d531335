#pragma once
/// The items the player dropped into the world: saved with the bag (so that an item is in one
/// place on the next visit, the bag or the ground) and put back where they lay.

#include <string>
#include <vector>

#include "hearth/math.h"

namespace hearth {
class Preferences;
class PreferencesBatch;
class World;
}  // namespace hearth

namespace Emberwild {

class InventoryController;

/// The dropped items lying in a world, in creation order, as the level save stores them.
struct DroppedItemLists {
  std::vector<std::string> names;
  std::vector<int> counts;
  std::vector<float> durabilities;
  std::vector<hearth::Vector3> positions;
  std::vector<hearth::Quaternion> rotations;
};

/// Every active pick-up that carries a dropped item.
DroppedItemLists CollectDroppedItems(hearth::World& world);
/// The five dropped-item arrays of `level` queued into `batch`, with the entries of `extra`
/// (items that lie nowhere yet but are saved as lying on the ground) after the world's; false
/// when a value was refused (the caller takes the whole save back).
bool QueueDroppedItems(hearth::World& world, const std::string& level, hearth::PreferencesBatch& batch,
                       const DroppedItemLists* extra = nullptr);
/// Where the n-th of several items put beside the player starts: in front of the view as a
/// drop of the player's own, on a grid so that they do not lie in one heap; the origin without
/// a camera.
hearth::Vector3 BesidePlayer(const InventoryController& inventory, int index);

/// The most dropped items one restore puts back, whatever the store holds.
inline constexpr int kMaxRestoredDroppedItems = 2048;

/// Puts every stored dropped item of the controller's level back where it lay. An entry is
/// refused (warned of, the others restored) when its name is no item that can lie in the
/// world or its count is missing or below 1; a count above the stack size is held to it, a
/// missing or broken place puts the item beside the player. The pick-ups made.
int RestoreDroppedItems(InventoryController& inventory, hearth::Preferences& prefs);

}  // namespace Emberwild
