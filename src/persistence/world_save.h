#pragma once
/// The world save: the buildings, felled trees and mined stones of a level, written under keys
/// that begin with the level's save name (each save one batch), and their restores.

#include <string>
#include <string_view>
#include <vector>

namespace hearth {
class Preferences;
class World;
}  // namespace hearth

namespace Emberwild {

class InventoryController;

/// The suffixes of the world keys, exactly as stored.
namespace WorldKeys {
inline constexpr std::string_view BuildingCount = "buildingCount";
inline constexpr std::string_view BuildName = "buildName";
inline constexpr std::string_view BuildPosition = "buildPos";
inline constexpr std::string_view BuildRotation = "buildRot";
inline constexpr std::string_view DestroyTrees = "destroyTrees";
inline constexpr std::string_view DestroyStones = "destroyStones";
inline constexpr std::string_view GeneBox = "GeneBox";

/// The folder the pieces' templates are loaded from.
inline constexpr std::string_view BuildingFolder = "Building/";
/// The name of every restored building holder.
inline constexpr std::string_view RestoredHolderName = "Building_bk";

/// Level name + building index in decimal + suffix: "Forest0buildName".
std::string Building(std::string_view levelName, int index, std::string_view suffix);
}  // namespace WorldKeys

/// Whether a stored piece name may be looked up under "Building/": a plain file name, with no
/// path separator, no "..", no drive or absolute form and no control character.
bool IsPlainTemplateName(std::string_view name);

/// The building save: "buildingCount", every building holder's three arrays and "destroyTrees",
/// in one batch; false (logged, store unchanged) when a value was refused or the store failed.
bool WriteBuildData(InventoryController& inventory, hearth::Preferences& prefs);
/// The stone save: "destroyStones" in one batch; false (logged) when the store failed.
bool WriteStonesData(InventoryController& inventory, hearth::Preferences& prefs);

/// The most buildings and pieces one building restore makes, whatever the stored count says.
inline constexpr int kMaxRestoredBuildings = 4096;
inline constexpr int kMaxRestoredPieces = 20000;

/// The building restore: one "Building_bk" holder at the origin per stored building whose name
/// key exists, its pieces made from the templates under "Building/"; refused names are logged
/// and skipped. The count is held to the buildings whose keys exist and to the limits above,
/// places that are not numbers stand at the origin (warned once per key). The holders made.
int RestoreBuildData(InventoryController& inventory, hearth::Preferences& prefs);
/// The stone restore: destroys every mineable object whose identifier is stored, and adds the
/// stored identifiers to the controller's `destroyStones` so the next stone save keeps them.
/// The objects destroyed.
int RestoreStoneData(InventoryController& inventory, hearth::Preferences& prefs);

/// Appends `value` unless the list holds it already.
void AppendOnce(std::vector<int>& list, int value);

}  // namespace Emberwild
