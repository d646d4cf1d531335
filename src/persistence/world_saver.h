#pragma once
/// Runs the building and stone saves where a finished task asks for them.

#include "hearth/component.h"
#include "hearth/object.h"
#include "rewards/gametask.h"

namespace Emberwild {

/// One per level scene; listens to the task list's `WorldSaveRequested`.
class WorldSaver : public hearth::Behaviour {
  HEARTH_TYPE(WorldSaver, hearth::Behaviour)
 public:
  /// Queues one world save of the scene's inventory controller into the task's batch.
  void On_WorldSaveRequested(WorldSave save, hearth::PreferencesBatch& batch);

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  hearth::Ref<Gametask> m_Tasks;
};

}  // namespace Emberwild
