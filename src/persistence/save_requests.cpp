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

[[maybe_unused]] const bool s_Serving = [] {
  InventoryController::SaveRequested().AddListener(
      Callback<void(InventoryController&, LevelSaveRequest)>::Bind<&Serve>());
  return true;
}();

}  // namespace

}  // namespace Emberwild
