// Serves the save requests of every inventory controller, from the program's start, so that
// every level (and every test scene) saves without a second component to place.

#include "hearth/preferences.h"
#include "hearth/world.h"
#include "inventory/inventory_controller.h"
#include "persistence/level_save.h"
#include "persistence/world_save.h"

namespace Emberwild {

namespace {

void Serve(InventoryController& inventory, LevelSaveRequest request) {
  hearth::Preferences& prefs = inventory.GetWorld().Prefs();
  switch (request) {
    case LevelSaveRequest::Full:
      WriteLevelSave(inventory, LevelSaveKind::Full, prefs);
      return;
    case LevelSaveRequest::Bag:
      WriteLevelSave(inventory, LevelSaveKind::Bag, prefs);
      return;
    case LevelSaveRequest::DeleteAll:
      DeleteAllSavedData(prefs);
      return;
    case LevelSaveRequest::Buildings:
      WriteBuildData(inventory, prefs);
      return;
    case LevelSaveRequest::Stones:
      WriteStonesData(inventory, prefs);
      return;
  }
}

// A part of a larger save: queued, the asker commits.
void Queue(InventoryController& inventory, LevelSaveRequest request, hearth::PreferencesBatch& batch) {
  switch (request) {
    case LevelSaveRequest::Full:
      QueueLevelSave(inventory, LevelSaveKind::Full, batch);
      return;
    case LevelSaveRequest::Bag:
      QueueLevelSave(inventory, LevelSaveKind::Bag, batch);
      return;
    case LevelSaveRequest::DeleteAll:
      return;
    case LevelSaveRequest::Buildings:
      QueueBuildData(inventory, batch);
      return;
    case LevelSaveRequest::Stones:
      QueueStonesData(inventory, batch);
      return;
  }
}

[[maybe_unused]] const bool s_Serving = [] {
  InventoryController::SaveRequested().AddListener(
      Callback<void(InventoryController&, LevelSaveRequest)>::Bind<&Serve>());
  InventoryController::SaveQueued().AddListener(
      Callback<void(InventoryController&, LevelSaveRequest, hearth::PreferencesBatch&)>::Bind<&Queue>());
  return true;
}();

}  // namespace

}  // namespace Emberwild
