#pragma once
/// The level's start: it rebuilds what the level's keys saved (world, inventory, hotbar,
/// player, anvil, stations, equipment) and, on a first visit, hands out the starting items.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/event_primitives.h"
#include "hearth/component.h"
#include "hearth/field_codec.h"
#include "hearth/game_object.h"
#include "hearth/math.h"
#include "hearth/routine.h"
#include "storage/stored_bounds.h"

namespace Emberwild {

class InventoryController;
class ItemHolder;

/// One entry of a starting list: an item name of the item database and how many.
struct ItemToAdd {
  HEARTH_STRUCT(ItemToAdd)
  std::string m_Name;
  int m_Count = 1;

  /// The item's name.
  const std::string& Name() const { return m_Name; }
  /// How many to add.
  int Count() const { return m_Count; }
};

/// What the last start of the level did, for the driver's state and the tests.
struct StartupReport {
  /// No saved inventory keys: the starting inventory was given.
  bool firstVisit = false;
  /// The device check halved the resolution.
  bool resolutionHalved = false;
  /// The jewel count the start mirrored into the inventory.
  int jewels = 0;
  /// Buildings rebuilt and mined objects removed by the world restore.
  int buildings = 0;
  int stones = 0;
  /// Dropped items put back into the world.
  int droppedItems = 0;
  /// Saved inventory and hotbar entries put back (skipped ones not counted).
  int inventoryEntries = 0;
  int hotbarEntries = 0;
  /// The two stepped routines have run.
  bool playerRestored = false;
  bool equipmentRestored = false;
};

/// One per level scene: runs the start sequence on its first frame.
class StartupItems : public hearth::Behaviour {
  HEARTH_TYPE(StartupItems, hearth::Behaviour)
 public:
  /// The starting inventory of a first visit, in order.
  std::vector<ItemToAdd> m_InventoryItems;
  /// Items put into the hotbar at every start, in order.
  std::vector<ItemToAdd> m_HotbarItems;

  /// The building restore.
  void getBuildData();
  /// The stone restore.
  void getStoneData();
  /// What the last start did.
  const StartupReport& Report() const { return m_Report; }

 protected:
  void Start() override;

 private:
  void CheckDevice();
  void RestoreInventory(InventoryController& inventory);
  void RestoreHotbar(InventoryController& inventory);
  void GiveJewels(InventoryController& inventory, int jewels);
  void GiveStartingInventory(InventoryController& inventory);
  void GiveStartingHotbar(InventoryController& inventory);
  void ShowCollectibleCount(InventoryController& inventory);
  void RestorePlayer(InventoryController& inventory);
  void Teleport(hearth::GameObject& player, hearth::Vector3 local);
  void RestoreVital(Value<float>& vital, std::string_view suffix);
  void RestoreAnvil(InventoryController& inventory);
  void RestoreStations(InventoryController& inventory);
  void RestoreStationPlace(InventoryController& inventory, const std::shared_ptr<ItemHolder>& place,
                           const std::string& nameKey, const std::string& countKey);
  void RestoreEquipment(InventoryController& inventory);
  hearth::Routine getPlayerinfo();
  hearth::Routine loadRepairEquipItem();
  std::string Key(std::string_view suffix) const;

  std::string m_Level;
  StartupReport m_Report;
  /// The bounds of the keys this start read; each out-of-range key is warned of once.
  StoredBounds m_Bounds{"[StartupItems]"};
};

}  // namespace Emberwild
