#pragma once
// The driver's view of the reward economy: the ad command, the build's ad settings for the
// windowed game, and (in state_rewards.cpp) the state sections "jewels" and "ads".

#include <string>
#include <vector>

namespace hearth {
class World;
}

namespace app {

/// ad ready|unready [PLACEMENT] and ad outcome finished|skipped|failed [PLACEMENT], given the
/// words after "ad": sets the ad service's readiness or the outcome of the next shows of one
/// placement ("video", "rewardedVideo"), or of both when it is left out. False, with `error`
/// set, for other words.
bool AdCommand(hearth::World& world, const std::vector<std::string>& args, std::string& error);

/// Applies the build's ad settings (settings.json under `contentRoot`, then EMBERWILD_ADS) to
/// the ad service; the windowed game calls it once at start. False, with `error` set, when
/// the settings are malformed; the service is then left as it was.
bool ApplyAdBuildSettings(const std::string& contentRoot, std::string& error);

}  // namespace app
