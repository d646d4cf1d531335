/*
 * Accepts each requested health change and appends it to `taken` without altering any health, so a
 * target can be struck repeatedly and stay alive.
 */
#include "weapons/recording_vitals.h"

#include "hearth/game_object.h"
#include "hub/entity_event_handler.h"

namespace Emberwild {

HEARTH_REGISTER(RecordingVitals) {}

bool RecordingVitals::Try_ChangeHealth(HealthEventData data) {
  taken.push_back(data);
  return true;
}

void RecordingVitals::Awake() {
  GetComponent<EntityEventHandler>()->ChangeHealth.SetTryer(
      Callback<bool(HealthEventData)>::Bind<&RecordingVitals::Try_ChangeHealth>(this));
}

}  // namespace Emberwild
