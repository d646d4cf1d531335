#pragma once
/// The world save: the buildings, felled trees and mined stones of a level, written under keys
/// that begin with the level's save name (each save one batch), and their restores.

#include <string>
#include <string_view>
#include <vector>

#include "storage/world_keys.h"

namespace hearth {
class Preferences;
class PreferencesBatch;
class World;
}  // namespace hearth

namespace Emberwild {

class InventoryController;

/// Whether a stored piece name may be looked up under "Building/": a plain file name, with no
/// path separator, no "..", no drive or absolute form and no control character.
bool IsPlainTemplateName(std::string_view name);

/// The building save: "buildingCount", every building holder's three arrays and "destroyTrees",
/// in one batch; false (logged, store unchanged) when a value was refused or the store failed.
bool WriteBuildData(InventoryController& inventory, hearth::Preferences& prefs);
/// The stone save: "destroyStones" in one batch; false (logged) when the store failed.
bool WriteStonesData(InventoryController& inventory, hearth::Preferences& prefs);
/// The building save queued into `batch` as one part of a larger save; false (logged, nothing
/// of it queued) when a value was refused. The caller commits.
bool QueueBuildData(InventoryController& inventory, hearth::PreferencesBatch& batch);
/// The stone save queued into `batch`, as QueueBuildData.
bool QueueStonesData(InventoryController& inventory, hearth::PreferencesBatch& batch);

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

}  // namespace Emberwild
