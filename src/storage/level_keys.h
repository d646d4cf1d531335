#pragma once
/// The keys of a level's save: the suffixes exactly as stored, and the level's name before them.
/// The level save writes them; the world objects and a level's start read a few of them.

#include <string>
#include <string_view>

namespace Emberwild {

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
/// Where the player last woke from a sleep (its respawn place), a world point; zero for none.
inline constexpr std::string_view PlayerSleepPosition = "playerSleepPos";

/// The name of an empty hotbar or equipment holder.
inline constexpr std::string_view EmptyHolder = "null";

/// Level name + suffix: "Forest" + "inventoryItme".
std::string Level(std::string_view levelName, std::string_view suffix);
/// Level name + station index in decimal + suffix: "Forest0smeltInputName".
std::string Station(std::string_view levelName, int index, std::string_view suffix);
}  // namespace LevelKeys

}  // namespace Emberwild
