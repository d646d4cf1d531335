// Serves the death timeline's ad, for every death handler, from the program's start: the
// handler sits below the ad script and names it not.

#include "hearth/world.h"
#include "hub/player_death_handler.h"
#include "rewards/rewarded_ads_script.h"

namespace Emberwild {

namespace {

void ShowDeathAd(PlayerDeathHandler& handler) {
  hearth::Component* found = handler.GetWorld().FindObjectOfType(RewardedAdsScript::StaticType());
  if (found != nullptr) static_cast<RewardedAdsScript*>(found)->ShowAd();
}

[[maybe_unused]] const bool s_Serving = [] {
  PlayerDeathHandler::AdDue().AddListener(Callback<void(PlayerDeathHandler&)>::Bind<&ShowDeathAd>());
  return true;
}();

}  // namespace

}  // namespace Emberwild
