/*
 * Moves dropped items between the live world and five parallel arrays stored under a level's keys.
 * Saving gathers the pick-ups into one DroppedItemLists, appends the caller's extra entries and
 * queues the arrays into a batch that the caller commits. Restoring reads the arrays directly from
 * the preferences, checks them entry by entry and hands each accepted item to the inventory
 * controller for placing. Index i means the same item in all five arrays, and the names array
 * decides how many entries there are.
 */
#include "persistence/dropped_items.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "hearth/camera.h"
#include "hearth/game_object.h"
#include "hearth/preferences.h"
#include "hearth/transform.h"
#include "hearth/world.h"
#include "hub/game_controller.h"
#include "inventory/inventory_controller.h"
#include "items/item_database.h"
#include "items/savable_item.h"
#include "storage/level_keys.h"
#include "storage/pref_arrays.h"
#include "storage/stored_bounds.h"
#include "storage/world_keys.h"
#include "world/item_pickup.h"

namespace Emberwild {

namespace {

constexpr const char* kDurability = "Durability";

// An item without the property still yields a 0, which keeps the durability array in step with the
// names. The restore ignores that 0, because the rebuilt item has no such property either.
float DurabilityOf(const SavableItem& item) {
  const ItemProperty::Value* durability = item.GetPropertyValue(kDurability);
  return durability != nullptr ? durability->Float().Current() : 0.0f;
}

// Save and restore both build their keys here, so the two sides cannot drift apart.
struct Keys {
  explicit Keys(const std::string& level)
      : names(LevelKeys::Level(level, WorldKeys::DroppedItems)),
        counts(LevelKeys::Level(level, WorldKeys::DroppedCounts)),
        durabilities(LevelKeys::Level(level, WorldKeys::DroppedDurabilities)),
        positions(LevelKeys::Level(level, WorldKeys::DroppedPositions)),
        rotations(LevelKeys::Level(level, WorldKeys::DroppedRotations)) {}
  std::string names, counts, durabilities, positions, rotations;
};

// Null past the end, so an array shorter than the names costs only its missing values. The pointer
// goes into the vector, which must outlive it and not be resized meanwhile.
template <class T>
const T* At(const std::vector<T>& values, std::size_t index) {
  return index < values.size() ? &values[index] : nullptr;
}

// A known item that can lie in the world, with a count of at least 1 held to its stack size;
// null (warned) for anything else, so one damaged entry takes nothing else with it.
const ItemData* EntryItem(const InventoryController& inventory, const Keys& keys, const std::string& name,
                          const int* count, StoredBounds& bounds) {
  // Only the lower limit of the count is checked here; RestoreDroppedItems applies the stack size.
  const ItemData* data = nullptr;
  const ItemDatabase* database = inventory.Database();
  if (database == nullptr || !database->FindItemByName(name, data) || data == nullptr ||
      !inventory.CanLieInWorld(*data)) {
    bounds.Warn(keys.names, "names '" + name + "', no item that lies in the world; the entry was skipped");
    return nullptr;
  }
  // The count is null when the counts array ends before this entry. A non-null result therefore
  // tells the caller that the count may be dereferenced.
  if (count == nullptr || *count < 1) {
    bounds.Warn(keys.counts, "has no count of 1 or more for " + name + "; the entry was skipped");
    return nullptr;
  }
  return data;
}

void RestoreDurability(SavableItem& item, const float* durability, StoredBounds& bounds, const std::string& key) {
  ItemProperty::Value* value = item.GetPropertyValue(kDurability);
  // Leaves the new item's durability as it was made when there is nothing usable to put back.
  if (value == nullptr || durability == nullptr || !bounds.Finite(key, *durability)) return;
  // The property's default is the ceiling. Holding it at 0 or more keeps the range valid even for
  // a negative default.
  const float top = std::max(value->Float().Default(), 0.0f);
  value->SetValue(ItemProperty::Type::Float,
                  ItemProperty::Float(bounds.Clamp(key, *durability, 0, top, *durability), value->Float().Default()));
}

// Where a drop of the player's own would start; the origin without a camera.
hearth::Vector3 DropStart(const InventoryController& inventory) {
  const hearth::Camera* camera = GameController::WorldCamera();
  if (camera == nullptr) return {};
  const hearth::Transform& view = camera->GetTransform();
  return view.Position() + view.TransformDirection(inventory.m_DropOffset);
}

// Items without a sound place are laid out on a grid beside the player rather than in one heap:
// a heap of bodies in one spot keeps the physics busy for as long as the heap is high.
hearth::Vector3 Spread(hearth::Vector3 start, int index) {
  // Rows run along the world's x axis and follow each other along z, whatever way the view faces.
  // Index 18 is column 2 of row 1, so it lies 0.9 along x and 0.45 along z from the start.
  constexpr float kSpacing = 0.45f;
  constexpr int kRow = 16;
  return start + hearth::Vector3{static_cast<float>(index % kRow) * kSpacing, 0,
                                 static_cast<float>(index / kRow) * kSpacing};
}

hearth::Vector3 PlaceOf(const InventoryController& inventory, const std::vector<hearth::Vector3>& positions,
                        std::size_t index, StoredBounds& bounds, const std::string& key, int& unplaced) {
  const hearth::Vector3* place = At(positions, index);
  if (place == nullptr) bounds.Warn(key, "has fewer places than items; the rest lie beside the player");
  if (place != nullptr && bounds.Finite(key, *place)) return *place;
  // The counter advances only for items that need the grid, so it fills without gaps: if only
  // entries 3 and 7 lack a place, they get spots 0 and 1.
  return BesidePlayer(inventory, unplaced++);
}

hearth::Quaternion TurnOf(const std::vector<hearth::Quaternion>& rotations, std::size_t index, StoredBounds& bounds,
                          const std::string& key) {
  const hearth::Quaternion* turn = At(rotations, index);
  if (turn == nullptr || !bounds.Finite(key, *turn)) return hearth::Quaternion::Identity();
  const float length = std::sqrt(turn->x * turn->x + turn->y * turn->y + turn->z * turn->z + turn->w * turn->w);
  // A quaternion of almost no length has no direction to keep, and dividing by it would blow up.
  // Others are scaled to unit length: (0, 0, 0, 2) becomes (0, 0, 0, 1).
  if (!(length > 1e-6f)) return hearth::Quaternion::Identity();
  return {turn->x / length, turn->y / length, turn->z / length, turn->w / length};
}

}  // namespace

DroppedItemLists CollectDroppedItems(hearth::World& world) {
  DroppedItemLists lists;
  for (hearth::Component* component : world.FindObjectsOfType(ItemPickup::StaticType(), false)) {
    const auto* pickup = static_cast<const ItemPickup*>(component);
    // The item is tested before it is dereferenced below. A pick-up that was not dropped is left
    // out, so it does not enter the dropped-item arrays.
    if (!pickup->Dropped() || !pickup->ItemToAdd || !pickup->GetGameObject().ActiveInHierarchy()) continue;
    const SavableItem& item = *pickup->ItemToAdd;
    const hearth::Transform& place = pickup->GetTransform();
    lists.names.push_back(item.Name());
    lists.counts.push_back(item.CurrentInStack());
    lists.durabilities.push_back(DurabilityOf(item));
    lists.positions.push_back(place.Position());
    lists.rotations.push_back(place.Rotation());
  }
  return lists;
}

// The start is worked out from the camera at each call, so items share one grid only while the
// view stays still. Callers number their items from 0.
hearth::Vector3 BesidePlayer(const InventoryController& inventory, int index) {
  return Spread(DropStart(inventory), index);
}

bool QueueDroppedItems(hearth::World& world, const std::string& level, hearth::PreferencesBatch& batch,
                       const DroppedItemLists* extra) {
  DroppedItemLists lists = CollectDroppedItems(world);
  // Appending to all five lists keeps the indices aligned only if the lists of extra are equally
  // long.
  if (extra != nullptr) {
    lists.names.insert(lists.names.end(), extra->names.begin(), extra->names.end());
    lists.counts.insert(lists.counts.end(), extra->counts.begin(), extra->counts.end());
    lists.durabilities.insert(lists.durabilities.end(), extra->durabilities.begin(), extra->durabilities.end());
    lists.positions.insert(lists.positions.end(), extra->positions.begin(), extra->positions.end());
    lists.rotations.insert(lists.rotations.end(), extra->rotations.begin(), extra->rotations.end());
  }
  const Keys keys(level);
  // Each later setter stands before "&& ok", so it runs even after a refusal and one failure is
  // enough for false. Nothing queued is removed here. The setters are also called with empty lists
  // when nothing lies in the world.
  bool ok = PrefArrays::SetStringArray(keys.names, lists.names, batch);
  ok = PrefArrays::SetIntArray(keys.counts, lists.counts, batch) && ok;
  ok = PrefArrays::SetFloatArray(keys.durabilities, lists.durabilities, batch) && ok;
  ok = PrefArrays::SetVector3Array(keys.positions, lists.positions, batch) && ok;
  ok = PrefArrays::SetQuaternionArray(keys.rotations, lists.rotations, batch) && ok;
  return ok;
}

int RestoreDroppedItems(InventoryController& inventory, hearth::Preferences& prefs) {
  const Keys keys(inventory.SceneName);
  // Without the names key there are no entries to go by, whatever the other four keys hold.
  if (!prefs.HasKey(keys.names)) return 0;
  std::vector<std::string> names = PrefArrays::GetStringArray(keys.names, prefs);
  const std::vector<int> counts = PrefArrays::GetIntArray(keys.counts, prefs);
  const std::vector<float> durabilities = PrefArrays::GetFloatArray(keys.durabilities, prefs);
  const std::vector<hearth::Vector3> positions = PrefArrays::GetVector3Array(keys.positions, prefs);
  const std::vector<hearth::Quaternion> rotations = PrefArrays::GetQuaternionArray(keys.rotations, prefs);
  StoredBounds bounds("[StartupItems]");
  if (names.size() > static_cast<std::size_t>(kMaxRestoredDroppedItems)) {
    bounds.Warn(keys.names, "holds " + std::to_string(names.size()) + " items, more than the " +
                                std::to_string(kMaxRestoredDroppedItems) + " a level restores; the rest were left out");
    // Keeps the first entries: of 2050 stored names, the last two go. The other arrays can stay
    // longer, since the loop runs over the names.
    names.resize(static_cast<std::size_t>(kMaxRestoredDroppedItems));
  }
  int made = 0;
  int unplaced = 0;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const int* count = At(counts, i);
    const ItemData* data = EntryItem(inventory, keys, names[i], count, bounds);
    if (data == nullptr) continue;
    // The count is known to be non-null and at least 1 here. A stored 30 of an item that stacks to
    // 20 comes back as 20, and a stack size below 1 is treated as 1.
    const int stack = bounds.Clamp(keys.counts, *count, 1, std::max(data->StackSize(), 1));
    auto item = std::make_shared<SavableItem>(*data, stack);
    RestoreDurability(*item, At(durabilities, i), bounds, keys.durabilities);
    // An item the controller could not place returns null and is not counted.
    if (inventory.PlaceInWorld(item, PlaceOf(inventory, positions, i, bounds, keys.positions, unplaced),
                               TurnOf(rotations, i, bounds, keys.rotations)) != nullptr)
      ++made;
  }
  return made;
}

}  // namespace Emberwild
