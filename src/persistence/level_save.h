#pragma once
/// The level save: the inventory, hotbar, equipment, anvil, smelting stations and player of a
/// level, written under keys that begin with the level's save name, each save in one batch.

#include <string>
#include <string_view>
#include <vector>

namespace hearth {
class Preferences;
}  // namespace hearth

namespace Emberwild {

class InventoryController;

/// The suffixes of a level's keys, exactly as stored (the restore reads the same names).
namespace LevelKeys {
inline constexpr std::string_view InventoryItems = "inventoryItme";
inline constexpr std::string_view InventoryCounts = "inventoryItmeCounts";
inline constexpr std::string_view InventoryDurabilities = "inventoryItmedur";
inline constexpr std::string_view HotbarItems = "myhotbaritem";
inline constexpr std::string_view HotbarCounts = "myhotbaritemCount";
inline constexpr std::string_view HotbarDurabilities = "myhotbaritemDur";
inline constexpr std::string_view EquipmentItems = "myequipment";
inline constexpr std::string_view EquipmentDurabilities = "myequipmentdur";
inline constexpr std::string_view AnvilInputName = "anvinputname";
inline constexpr std::string_view AnvilInputDurability = "anvinputDur";
inline constexpr std::string_view AnvilResultName = "anvresultname";
inline constexpr std::string_view SmeltInputName = "smeltInputName";
inline constexpr std::string_view SmeltInputCount = "smeltInputCount";
inline constexpr std::string_view SmeltFuelName = "smeltFuelName";
inline constexpr std::string_view SmeltFuelCount = "smeltFuelCount";
inline constexpr std::string_view SmeltLootNames = "smeltLootNames";
inline constexpr std::string_view SmeltLootCounts = "smeltLootCount";
inline constexpr std::string_view PlayerPosition = "playerPos";
inline constexpr std::string_view PlayerThirst = "playerThirsty";
inline constexpr std::string_view PlayerHealth = "playerHealth";
inline constexpr std::string_view PlayerHunger = "playerHunger";
inline constexpr std::string_view CurrentHour = "curtime";

/// The name of an empty hotbar or equipment holder.
inline constexpr std::string_view EmptyHolder = "null";

/// Level name + suffix: "Forest" + "inventoryItme".
std::string Level(std::string_view levelName, std::string_view suffix);
/// Level name + station index in decimal + suffix: "Forest0smeltInputName".
std::string Station(std::string_view levelName, int index, std::string_view suffix);
}  // namespace LevelKeys

/// Which of the two saves runs.
enum class LevelSaveKind {
  Bag,   ///< collections and stations only
  Full,  ///< the same, and the player's position, vitals and hour while the player is alive
};

/// Writes one save of the controller's level into `prefs` as one batch; false (logged, store
/// unchanged) when a value was refused or the store failed.
bool WriteLevelSave(InventoryController& inventory, LevelSaveKind kind, hearth::Preferences& prefs);

/// Removes every key of `prefs` in one commit, and forgets the run's jewel count with them.
bool DeleteAllSavedData(hearth::Preferences& prefs);

}  // namespace Emberwild
