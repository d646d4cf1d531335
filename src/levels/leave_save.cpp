#include "levels/leave_save.h"

#include "hearth/log.h"
#include "hearth/preferences.h"
#include "hearth/world.h"
#include "inventory/inventory_controller.h"

namespace Emberwild {

bool SaveLevelBeforeLeaving(hearth::World& world) {
  auto* inventory = static_cast<InventoryController*>(world.FindObjectOfType(InventoryController::StaticType(), false));
  if (inventory == nullptr) return false;
  hearth::Preferences& prefs = world.Prefs();
  // One commit: a kill in the middle leaves the whole previous save or the whole new one.
  hearth::PreferencesBatch batch = prefs.BeginBatch();
  inventory->QueueSave(LevelSaveRequest::Full, batch);
  inventory->QueueSave(LevelSaveRequest::Buildings, batch);
  inventory->QueueSave(LevelSaveRequest::Stones, batch);
  if (batch.Commit()) return true;
  hearth::Log::Error("[InventoryController] - The level " + inventory->SceneName + " was not saved on leaving: " +
                     prefs.LastError());
  return false;
}

}  // namespace Emberwild
