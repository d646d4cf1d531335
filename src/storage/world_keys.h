#pragma once
/// The keys of a level's world save (buildings, felled trees, mined stones, gene boxes), exactly
/// as stored; the world save writes them, the world objects and a level's start read them.

#include <string>
#include <string_view>
#include <vector>

namespace Emberwild {

/// The suffixes of the world keys, exactly as stored.
namespace WorldKeys {
inline constexpr std::string_view BuildingCount = "buildingCount";
inline constexpr std::string_view BuildName = "buildName";
inline constexpr std::string_view BuildPosition = "buildPos";
inline constexpr std::string_view BuildRotation = "buildRot";
/// One entry a piece: "open"/"shut" for a door, "on"/"off" for a lamp, "loot N" for a loot
/// container whose N places follow in the loot arrays, "" for any other piece.
inline constexpr std::string_view BuildState = "buildState";
/// The places of the building's loot containers, in piece order: item name ("null" for an
/// empty place), count and the "Durability" current value (0 without one).
inline constexpr std::string_view BuildLootNames = "buildLootNames";
inline constexpr std::string_view BuildLootCounts = "buildLootCount";
inline constexpr std::string_view BuildLootDurabilities = "buildLootDur";
inline constexpr std::string_view DestroyTrees = "destroyTrees";
inline constexpr std::string_view DestroyStones = "destroyStones";
inline constexpr std::string_view GeneBox = "GeneBox";
/// The items lying in the world that the player dropped, one entry per pick-up, written with
/// the bag by the level save.
inline constexpr std::string_view DroppedItems = "droppedItems";
inline constexpr std::string_view DroppedCounts = "droppedItemCounts";
inline constexpr std::string_view DroppedDurabilities = "droppedItemDur";
inline constexpr std::string_view DroppedPositions = "droppedItemPos";
inline constexpr std::string_view DroppedRotations = "droppedItemRot";

/// The folder the pieces' templates are loaded from.
inline constexpr std::string_view BuildingFolder = "Building/";
/// The name of every restored building holder.
inline constexpr std::string_view RestoredHolderName = "Building_bk";

/// Level name + building index in decimal + suffix: "Forest0buildName".
std::string Building(std::string_view levelName, int index, std::string_view suffix);
}  // namespace WorldKeys

/// Appends `value` unless the list holds it already: the felled trees' and mined stones' lists.
void AppendOnce(std::vector<int>& list, int value);

}  // namespace Emberwild
