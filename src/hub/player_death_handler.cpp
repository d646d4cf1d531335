#include "hub/player_death_handler.h"

#include "hearth/field_codec.h"

namespace Emberwild {

HEARTH_REGISTER(PlayerDeathHandler) {
  fields.Add("deathAdsui", &PlayerDeathHandler::deathAdsui);
  fields.Add("isPlayDeathAds", &PlayerDeathHandler::isPlayDeathAds);
}

}  // namespace Emberwild
