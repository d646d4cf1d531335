#pragma once
// An entity's vitals for the weapon tests: every health change is agreed and kept.

#include <vector>

#include "hearth/component.h"
#include "hub/health_event_data.h"

namespace Emberwild {

/// Put beside an `EntityEventHandler`; becomes its `ChangeHealth` tryer when it wakes.
class RecordingVitals : public hearth::Behaviour {
  HEARTH_TYPE(RecordingVitals, hearth::Behaviour)
 public:
  std::vector<HealthEventData> taken;
  bool Try_ChangeHealth(HealthEventData data);

 protected:
  void Awake() override;
};

}  // namespace Emberwild
