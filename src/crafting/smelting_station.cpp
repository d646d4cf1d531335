#include "crafting/smelting_station.h"

#include "hearth/field_codec.h"

namespace Emberwild {

HEARTH_REGISTER(SmeltingStation) {
  fields.Add("m_Type", &SmeltingStation::m_Type);
  fields.Add("m_LootContainerSize", &SmeltingStation::m_LootContainerSize);
}

}  // namespace Emberwild
