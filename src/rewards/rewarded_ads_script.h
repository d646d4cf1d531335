#pragma once
/// The game's use of the video ad service: plain videos when crafting starts and at respawn,
/// and two rewarded videos, one on the death screen and one that pays 5 jewels.

#include <string>

#include "hearth/ads.h"
#include "hearth/component.h"
#include "hearth/game_object.h"

namespace Emberwild {

/// One per scene that shows ads. Each rewarded show carries its own outcome handler, and a
/// reward is paid only for a finished show.
class RewardedAdsScript : public hearth::Behaviour {
  HEARTH_TYPE(RewardedAdsScript, hearth::Behaviour)
 public:
  /// The placement of plain videos.
  static constexpr const char* kVideo = "video";
  /// The placement of rewarded videos.
  static constexpr const char* kRewardedVideo = "rewardedVideo";

  /// The player, whose death handler hears of a watched death-screen video; may be empty.
  hearth::Ref<hearth::GameObject> player;
  /// The ad service's game identifier; when left empty, the build's setting (docs/rewards.md).
  std::string gameId;
  /// Starts the ad service in test mode.
  bool testMode = false;

  /// After a crafting attempt: a plain video for a draw above 0.5.
  void ShowRandomAd();
  /// ShowRandomAd with the draw given: nothing at 0.5 or below.
  void ShowRandomAdFor(float draw);
  /// At respawn: a plain video.
  void ShowAd();
  /// Bound to the death screen's offer: a rewarded video for the death handler.
  void ShowRewardedAd();
  /// Bound to the jewel offer: a rewarded video that pays 5 jewels.
  void ShowRewardedAdJwele5();
  /// The death-screen video's outcome.
  void HandleShowResult(hearth::ShowResult result);
  /// The jewel video's outcome.
  void HandleShowResultJwele5(hearth::ShowResult result);

 protected:
  void Awake() override;
  void Start() override;
};

}  // namespace Emberwild
