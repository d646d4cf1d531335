#pragma once
/// The level save: the inventory, hotbar, equipment, anvil, smelting stations and player of a
/// level, written under keys that begin with the level's save name, each save in one batch.

#include <string>
#include <string_view>
#include <vector>

#include "storage/level_keys.h"

namespace hearth {
class Preferences;
class PreferencesBatch;
}  // namespace hearth

namespace Emberwild {

class InventoryController;

/// Which of the two saves runs.
enum class LevelSaveKind {
  Bag,   ///< collections and stations only
  Full,  ///< the same, and the player's position, vitals and hour while the player is alive
};

/// Writes one save of the controller's level into `prefs` as one batch; false (logged, store
/// unchanged) when a value was refused or the store failed.
bool WriteLevelSave(InventoryController& inventory, LevelSaveKind kind, hearth::Preferences& prefs);
/// The same save queued into `batch` as one part of a larger save; false (logged, nothing of it
/// queued) when a value was refused. The caller commits.
bool QueueLevelSave(InventoryController& inventory, LevelSaveKind kind, hearth::PreferencesBatch& batch);

/// Removes every key of `prefs` in one commit, and forgets the run's jewel count with them.
bool DeleteAllSavedData(hearth::Preferences& prefs);

}  // namespace Emberwild
