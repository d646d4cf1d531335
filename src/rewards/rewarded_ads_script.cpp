/*
 * Plays plain and rewarded videos through the engine's ad service and turns a finished rewarded
 * show into its reward. Awake settles the game id before Start hands it to the service. The show
 * methods ask whether their placement is ready, and the rewarded ones pass a callback that leads
 * to the matching outcome handler. One handler raises a flag on the player's death handler; the
 * other adds jewels to the count kept by MainUi and has it published.
 */
#include "rewards/rewarded_ads_script.h"

#include "framework/tipsys.h"
#include "hearth/field_codec.h"
#include "hearth/log.h"
#include "hearth/preferences.h"
#include "hearth/random.h"
#include "hearth/world.h"
#include "hub/player_death_handler.h"
#include "rewards/main_ui.h"

namespace Emberwild {

HEARTH_REGISTER(RewardedAdsScript) {
  fields.Add("player", &RewardedAdsScript::player);
  fields.Add("gameId", &RewardedAdsScript::gameId);
  fields.Add("testMode", &RewardedAdsScript::testMode);
  fields.Handler("ShowRandomAd", &RewardedAdsScript::ShowRandomAd);
  fields.Handler("ShowAd", &RewardedAdsScript::ShowAd);
  fields.Handler("ShowRewardedAd", &RewardedAdsScript::ShowRewardedAd);
  fields.Handler("ShowRewardedAdJwele5", &RewardedAdsScript::ShowRewardedAdJwele5);
}

namespace {

// The reward tips and the missing-MainUi warning spell out this 5 in their text, so a new amount
// must be changed there too.
constexpr int kJewelReward = 5;
constexpr const char* kNotReady = "没有初始化";
constexpr const char* kFailedLog = "The ad failed to be shown.";
constexpr const char* kSkippedLog = "The ad was skipped before reaching the end.";
constexpr const char* kFinishedLog = "The ad was successfully shown.";
// The failed and skipped tips are Chinese in every language.
constexpr const char* kFailedTip = "播放失败，请检查网络";
constexpr const char* kSkippedTip = "跳过视频不能获得奖励";
constexpr const char* kRewardEnglish = "You have successfully purchased 5 jewels.";
constexpr const char* kRewardChinese = "恭喜！获得5钻石";
// The game's own text for a player who never chose a language.
constexpr const char* kRewardNoLanguage = "恭喜！获得得5钻石";

// Without a Tipsys instance the tip is dropped silently, so callers need no check of their own.
void ShowTip(const char* text) {
  if (Tipsys* tips = Tipsys::Instance()) tips->showtips(text);
}

// The missing key is tested first, because the comparison below cannot tell an unset language from
// a foreign one. Any stored value other than "English" gets the Chinese text.
const char* RewardTip(const hearth::Preferences& prefs) {
  if (!prefs.HasKey("Language")) return kRewardNoLanguage;
  return prefs.GetString("Language") == "English" ? kRewardEnglish : kRewardChinese;
}

// Plain videos report nothing back.
void ShowPlainVideo() {
  if (hearth::Ads::IsReady(RewardedAdsScript::kVideo))
    hearth::Ads::Show(RewardedAdsScript::kVideo);
  else
    hearth::Log::Info(kNotReady);
}

}  // namespace

// ---------------------------------------------------------------- creation

void RewardedAdsScript::Awake() {
  // An id already set on the component wins over the build's setting. A failed read leaves the id
  // empty, which makes Start skip the service.
  if (!gameId.empty()) return;
  hearth::AdSettings settings;
  std::string error;
  if (hearth::ReadAdSettings(GetWorld().ContentRoot(), settings, error))
    gameId = settings.gameId;
  else
    hearth::Log::Warning("[RewardedAdsScript] - No ad game id: " + error);
}

void RewardedAdsScript::Start() {
  // Without an id the service stays uninitialised, so no placement is ever ready.
  if (!gameId.empty()) hearth::Ads::Initialize(gameId, testMode);
}

// ---------------------------------------------------------------- showing

void RewardedAdsScript::ShowRandomAd() { ShowRandomAdFor(hearth::Random::Value()); }

void RewardedAdsScript::ShowRandomAdFor(float draw) {
  if (draw > 0.5f) ShowPlainVideo();
}

void RewardedAdsScript::ShowAd() { ShowPlainVideo(); }

void RewardedAdsScript::ShowRewardedAd() {
  if (!hearth::Ads::IsReady(kRewardedVideo)) {
    hearth::Log::Info(kNotReady);
    return;
  }
  // The outcome may come after this script is gone; a handle reads null then.
  hearth::Ref<RewardedAdsScript> self(this);
  hearth::Ads::Show(kRewardedVideo, [self](hearth::ShowResult result) {
    if (self) self->HandleShowResult(result);
  });
}

void RewardedAdsScript::ShowRewardedAdJwele5() {
  if (!hearth::Ads::IsReady(kRewardedVideo)) {
    // The player sees this failure as a tip, where ShowRewardedAd only logs it.
    ShowTip(kFailedTip);
    return;
  }
  hearth::Ref<RewardedAdsScript> self(this);
  // Both rewarded videos use the same placement, so the handler named in the callback is all that
  // decides which reward a show pays.
  hearth::Ads::Show(kRewardedVideo, [self](hearth::ShowResult result) {
    if (self) self->HandleShowResultJwele5(result);
  });
}

// ---------------------------------------------------------------- outcomes

void RewardedAdsScript::HandleShowResult(hearth::ShowResult result) {
  // Only Finished leaves the switch by a break; the other results return before the reward.
  switch (result) {
    case hearth::ShowResult::Failed:
      hearth::Log::Error(kFailedLog);
      return;
    case hearth::ShowResult::Skipped:
      hearth::Log::Info(kSkippedLog);
      return;
    case hearth::ShowResult::Finished:
      break;
  }
  hearth::Log::Info(kFinishedLog);
  if (!player) return;
  PlayerDeathHandler* death = player->GetComponent<PlayerDeathHandler>();
  if (death == nullptr) {
    hearth::Log::Warning("[RewardedAdsScript] - The player has no PlayerDeathHandler to reward.");
    return;
  }
  // The flag is set even when the handler has no panel to hide.
  death->isPlayDeathAds = true;
  if (death->deathAdsui) death->deathAdsui->SetActive(false);
}

void RewardedAdsScript::HandleShowResultJwele5(hearth::ShowResult result) {
  switch (result) {
    case hearth::ShowResult::Failed:
      ShowTip(kFailedTip);
      return;
    case hearth::ShowResult::Skipped:
      ShowTip(kSkippedTip);
      return;
    case hearth::ShowResult::Finished:
      break;
  }
  hearth::Log::Info(kFinishedLog);
  // AddJewels changes only the count in memory, so it must come before refleshJewels, which
  // publishes that count: 12 jewels become 17 here, then 17 is shown.
  MainUi::AddJewels(kJewelReward);
  if (MainUi* ui = MainUi::Instance())
    ui->refleshJewels();
  else
    hearth::Log::Warning("[RewardedAdsScript] - The scene has no MainUi: the 5 jewels are not stored.");
  ShowTip(RewardTip(GetWorld().Prefs()));
}

}  // namespace Emberwild
