// State sections of the jewel wallet and the ad service.
#include <nlohmann/json.hpp>

#include "app/state.h"
#include "hearth/ads.h"
#include "hearth/preferences.h"
#include "hearth/world.h"
#include "hub/player_death_handler.h"
#include "inventory/inventory_controller.h"
#include "items/jewel_observer.h"
#include "rewards/main_ui.h"
#include "rewards/rewarded_ads_script.h"

namespace app {
namespace {

using Emberwild::MainUi;
using Emberwild::RewardedAdsScript;

// The jewel writer sets the running count, its label, the stored count and the jewels in the
// inventory side by side, so a script can see where they disagree. The ad writer reports the ad
// service's state, its placements and the shows it has recorded. Both only read. Find returns null
// when the world has no T, and each caller tests for that.
template <class T>
T* Find(hearth::World& world) {
  return static_cast<T*>(world.FindObjectOfType(T::StaticType()));
}

void WriteJewels(hearth::World& world, nlohmann::json& section) {
  MainUi* ui = Find<MainUi>(world);
  section["present"] = ui != nullptr;
  // myJewels is static, so the count is printed even when no MainUi is in the world.
  section["count"] = MainUi::myJewels;
  section["label"] = ui != nullptr && ui->Jewels ? nlohmann::json(ui->Jewels->m_Text) : nullptr;
  const hearth::Preferences& prefs = world.Prefs();
  // The key is tested first, so null means never stored and 0 means that a zero was stored.
  section["stored"] = prefs.HasKey("myJewels") ? nlohmann::json(prefs.GetInt("myJewels")) : nullptr;
  nlohmann::json stacks = nlohmann::json::array();
  std::int64_t inventory = 0;  // two stacks of the largest count do not fit an int
  // Without a controller the total stays 0 and the list empty. With one, only holders whose item
  // has the jewel's name count: stacks of 10 and 5 give "stacks" [10, 5] and "inventory" 15.
  if (auto* controller = Find<Emberwild::InventoryController>(world))
    for (const auto& holder : controller->m_InventoryCollection)
      if (holder->HasItem() && holder->CurrentItem()->Name() == Emberwild::kJewelItemName) {
        stacks.push_back(holder->CurrentItem()->CurrentInStack());
        inventory += holder->CurrentItem()->CurrentInStack();
      }
  section["inventory"] = inventory;
  section["stacks"] = stacks;
}

void WriteAds(hearth::World& world, nlohmann::json& section) {
  // A missing script does not end the function, because the ad state below is read through static
  // calls that need no object in the world.
  section["present"] = Find<RewardedAdsScript>(world) != nullptr;
  section["initialized"] = hearth::Ads::IsInitialized();
  section["gameId"] = hearth::Ads::GameId();
  section["testMode"] = hearth::Ads::TestMode();
  nlohmann::json placements = nlohmann::json::object();
  // Only these two placements get an entry. A recorded show under another name would appear in the
  // "shows" list below but in neither count.
  for (const char* placement : {RewardedAdsScript::kVideo, RewardedAdsScript::kRewardedVideo}) {
    int shows = 0;
    // The whole record is walked once for each placement, so the count always follows the list and
    // needs no counter of its own.
    for (const hearth::AdShow& show : hearth::Ads::Shows()) shows += show.placement == placement ? 1 : 0;
    placements[placement] = {{"ready", hearth::Ads::IsReady(placement)},
                             {"readySetting", hearth::Ads::ReadySetting(placement)},
                             {"outcome", hearth::ShowResultName(hearth::Ads::Outcome(placement))},
                             {"shows", shows}};
  }
  section["placements"] = placements;
  nlohmann::json shows = nlohmann::json::array();
  for (const hearth::AdShow& show : hearth::Ads::Shows())
    shows.push_back({{"placement", show.placement}, {"outcome", hearth::ShowResultName(show.result)}});
  section["shows"] = shows;
  auto* death = Find<Emberwild::PlayerDeathHandler>(world);
  // Null means that there is no death handler, which a plain false would hide.
  section["isPlayDeathAds"] = death != nullptr ? nlohmann::json(death->isPlayDeathAds) : nullptr;
}

StateSection jewels("jewels", WriteJewels);
StateSection ads("ads", WriteAds);

}  // namespace
}  // namespace app
