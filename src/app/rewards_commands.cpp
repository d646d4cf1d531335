// The ad command and the build's ad settings.
#include "app/rewards_commands.h"

#include <array>

#include "app/commands.h"
#include "hearth/ads.h"
#include "rewards/rewarded_ads_script.h"

namespace app {
namespace {

using Emberwild::RewardedAdsScript;

constexpr const char* kUsage =
    "usage: ad ready|unready [PLACEMENT] or ad outcome finished|skipped|failed [PLACEMENT] "
    "(PLACEMENT: video, rewardedVideo; both when left out)";

constexpr std::array<const char*, 2> kPlacements{RewardedAdsScript::kVideo, RewardedAdsScript::kRewardedVideo};

// The placements a command acts on: the one named, or every one of the game.
bool Placements(const std::vector<std::string>& args, std::size_t at, std::vector<std::string>& placements,
                std::string& error) {
  // `at` is the index where the placement word would stand. "ad ready" has one word and `at` is 1,
  // so both placements are taken; "ad ready video" has a word there, which must match a known name
  // exactly.
  if (args.size() <= at) {
    placements.assign(kPlacements.begin(), kPlacements.end());
    return true;
  }
  for (const char* known : kPlacements)
    if (args[at] == known) {
      placements = {args[at]};
      return true;
    }
  error = "unknown ad placement '" + args[at] + "' (video, rewardedVideo)";
  return false;
}

}  // namespace

bool AdCommand(hearth::World&, const std::vector<std::string>& args, std::string& error) {
  if (args.empty() || args.size() > 3) {
    error = kUsage;
    return false;
  }
  std::vector<std::string> placements;
  if (args[0] == "ready" || args[0] == "unready") {
    if (args.size() > 2) {
      error = kUsage;
      return false;
    }
    // The name is checked before the service is touched, so an unknown placement changes nothing.
    if (!Placements(args, 1, placements, error)) return false;
    for (const std::string& placement : placements) hearth::Ads::SetReady(placement, args[0] == "ready");
    return true;
  }
  hearth::ShowResult outcome = hearth::ShowResult::Finished;
  // The tests run left to right, so args[1] is read only once a second word is known to exist. The
  // initial Finished is no default outcome: leaving the word out is answered with the usage.
  if (args[0] != "outcome" || args.size() < 2 || !hearth::ParseShowResult(args[1], outcome)) {
    error = kUsage;
    return false;
  }
  if (!Placements(args, 2, placements, error)) return false;
  for (const std::string& placement : placements) hearth::Ads::SetOutcome(placement, outcome);
  return true;
}

bool ApplyAdBuildSettings(const std::string& contentRoot, std::string& error) {
  hearth::AdSettings settings;
  // The settings are read into a local first, so a failed read returns before Apply.
  if (!hearth::ReadAdSettings(contentRoot, settings, error)) return false;
  hearth::Ads::Apply(settings);
  return true;
}

namespace {
const CommandEntry s_Ad("ad", AdCommand);
}  // namespace

}  // namespace app
