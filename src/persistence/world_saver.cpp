/*
 * Carries a task's save request to the inventory's world data: Start subscribes to the task list,
 * OnDestroy unsubscribes, and between them each request queues buildings or stones into the batch
 * it was handed, which this code leaves uncommitted.
 */
#include "persistence/world_saver.h"

#include "hearth/log.h"
#include "inventory/inventory_controller.h"
#include "persistence/world_save.h"

namespace Emberwild {

namespace {
using SaveCallback = Callback<void(WorldSave, hearth::PreferencesBatch&)>;
}  // namespace

HEARTH_REGISTER(WorldSaver) {}

void WorldSaver::Start() {
  m_Tasks = Gametask::Instance();
  if (!m_Tasks) {
    hearth::Log::Warning("[WorldSaver] - No task list was found; finished tasks save no buildings or stones.");
    return;
  }
  m_Tasks->WorldSaveRequested.AddListener(SaveCallback::Bind<&WorldSaver::On_WorldSaveRequested>(this));
}

void WorldSaver::OnDestroy() {
  if (m_Tasks) m_Tasks->WorldSaveRequested.RemoveListener(SaveCallback::Bind<&WorldSaver::On_WorldSaveRequested>(this));
}

void WorldSaver::On_WorldSaveRequested(WorldSave save, hearth::PreferencesBatch& batch) {
  InventoryController* inventory = InventoryController::Instance();
  // With no inventory controller in the scene nothing is queued and the batch stays as it came.
  if (inventory == nullptr) return;
  if (save == WorldSave::Building)
    QueueBuildData(*inventory, batch);
  else
    QueueStonesData(*inventory, batch);
}

}  // namespace Emberwild
