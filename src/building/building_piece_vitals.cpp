#include "building/building_piece_vitals.h"

#include <cmath>

#include "hearth/field_codec.h"
#include "hearth/game_object.h"
#include "hearth/world.h"

namespace Emberwild::Building {

HEARTH_REGISTER(BuildingPieceVitals) {}

BuildingPieceVitals::BuildingPieceVitals() { m_HealthRegeneration.m_Enabled = false; }

void BuildingPieceVitals::Awake() {
  // At creation rather than on the first frame: a piece may be brought down in the very frame
  // it was placed, by the fall of what it rests on.
  EntityEventHandler* entity = Entity();
  if (entity == nullptr) return;
  entity->ChangeHealth.SetTryer(Callback<bool(HealthEventData)>::Bind<&GenericVitals::Try_ChangeHealth>(this));
}

bool BuildingPieceVitals::Try_ChangeHealth(const HealthEventData& data) {
  EntityEventHandler* entity = Entity();
  if (entity == nullptr || entity->Health.Get() <= 0) return false;
  // With full resistance an infinite loss would be 0 x infinity; the piece beneath is gone, so this one falls.
  if (std::isinf(data.Delta) && data.Delta < 0) {
    entity->Health.Set(0);
  } else if (!GenericVitals::Try_ChangeHealth(data)) {
    return false;
  }
  if (entity->Health.Get() > 0) return true;
  entity->Death.Send();
  hearth::Destroy(&GetGameObject());
  return true;
}

}  // namespace Emberwild::Building
