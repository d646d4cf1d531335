/*
 * Checks the ad command by itself, then the ad and jewel wiring of the shipped scenes. Readiness
 * and outcomes live in the static Ads service, not in a World, so they outlast each test's world
 * and have to be reset around every case. The scene tests run driver lines, change the service
 * between them, call the reward script and compare the state JSON. A scene must be loaded and run
 * for a frame before its script is called.
 */
#include "app/rewards_commands.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/driver.h"
#include "driver_session.h"
#include "hearth/ads.h"
#include "hearth/world.h"

namespace {

using hearth::Ads;
using hearth::ShowResult;

// ---------------------------------------------------------------- the ad command

TEST(AdsCommand, SetsReadinessAndOutcomesOfOnePlacementOrBoth) {
  // The words given to the command, then the readiness and outcome expected afterwards for both
  // placements, so a change that spills over to the other one is caught.
  struct Case {
    std::vector<std::string> args;
    bool videoReady;
    bool rewardedReady;
    ShowResult videoOutcome;
    ShowResult rewardedOutcome;
  };
  const Case cases[] = {
      {{"ready"}, true, true, ShowResult::Finished, ShowResult::Finished},
      {{"ready", "video"}, true, false, ShowResult::Finished, ShowResult::Finished},
      {{"ready", "rewardedVideo"}, false, true, ShowResult::Finished, ShowResult::Finished},
      {{"unready", "video"}, false, true, ShowResult::Finished, ShowResult::Finished},
      {{"outcome", "skipped"}, true, true, ShowResult::Skipped, ShowResult::Skipped},
      {{"outcome", "failed", "rewardedVideo"}, true, true, ShowResult::Finished, ShowResult::Failed},
      {{"outcome", "finished", "video"}, true, true, ShowResult::Finished, ShowResult::Finished},
  };
  hearth::World world;
  for (const Case& c : cases) {
    Ads::Reset();
    // Readiness starts opposite to what a "ready" or "unready" case sets. For example, "unready
    // video" starts with both ready and must end with video false and rewardedVideo true. Outcome
    // cases start with both ready to show that readiness is left alone.
    Ads::SetReady("video", c.args[0] == "unready" || c.args[0] == "outcome");
    Ads::SetReady("rewardedVideo", c.args[0] == "unready" || c.args[0] == "outcome");
    std::string error;

    ASSERT_TRUE(app::AdCommand(world, c.args, error)) << c.args[0] << ": " << error;

    const std::string name = c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : "");
    EXPECT_EQ(Ads::ReadySetting("video"), c.videoReady) << name;
    EXPECT_EQ(Ads::ReadySetting("rewardedVideo"), c.rewardedReady) << name;
    EXPECT_EQ(Ads::Outcome("video"), c.videoOutcome) << name;
    EXPECT_EQ(Ads::Outcome("rewardedVideo"), c.rewardedOutcome) << name;
  }
  Ads::Reset();
}

TEST(AdsCommand, OtherWordsAreRefusedAndChangeNothing) {
  struct Case {
    std::vector<std::string> args;
    const char* fragment;
  };
  const Case cases[] = {
      {{}, "usage: ad"},
      {{"ready", "banner"}, "unknown ad placement 'banner'"},
      {{"ready", "video", "now"}, "usage: ad"},
      {{"outcome"}, "usage: ad"},
      {{"outcome", "won"}, "usage: ad"},
      {{"outcome", "Finished"}, "usage: ad"},
      {{"outcome", "skipped", "Video"}, "unknown ad placement 'Video'"},
      {{"show"}, "usage: ad"},
  };
  hearth::World world;
  // Each case starts from a reset service. In "ready video now" the first two words are valid, so
  // video would turn ready if the command acted before counting its words.
  for (const Case& c : cases) {
    Ads::Reset();
    std::string error;
    EXPECT_FALSE(app::AdCommand(world, c.args, error));
    EXPECT_NE(error.find(c.fragment), std::string::npos) << error;
    EXPECT_FALSE(Ads::ReadySetting("video"));
    EXPECT_EQ(Ads::Outcome("rewardedVideo"), ShowResult::Finished);
  }
}

TEST(AdsCommand, TheBuildSettingsReachTheService) {
  Ads::Reset();
  hearth::World world;
  std::string error;
  ASSERT_TRUE(app::ApplyAdBuildSettings(world.ContentRoot(), error)) << error;
  EXPECT_FALSE(Ads::ReadySetting("video"));
  EXPECT_FALSE(Ads::ReadySetting("rewardedVideo"));
  EXPECT_EQ(Ads::Outcome("rewardedVideo"), ShowResult::Finished);
}

// ---------------------------------------------------------------- the shipped scenes

// A driver over the shipped content; ad commands go straight to the service between lines.
class ShippedScene : public emberwild_test::DriverSession {
 public:
  // Resetting at both ends keeps readiness and outcomes from leaking in from an earlier test or
  // out to the next one.
  ShippedScene() { Ads::Reset(); }
  ~ShippedScene() { Ads::Reset(); }

  // Takes effect at once, so it must come before the driver line that shows the video.
  void Ad(std::vector<std::string> args) {
    std::string error;
    ASSERT_TRUE(app::AdCommand(World(), args, error)) << error;
  }
};

// Reads the id from the shipped settings, so the expected value follows them when they change. A
// missing file or id throws and fails the test.
std::string ShippedGameId() {
  hearth::World world;
  std::ifstream file(world.ContentRoot() + "/settings.json");
  return nlohmann::json::parse(file)["ads"]["gameId"].get<std::string>();
}

TEST(AdsShippedScenes, EachSceneStartsTheServiceAndHasTheWalletAndTheAdScript) {
  for (const char* name : {"select", "forest2", "snow"}) {
    ShippedScene scene;
    scene.Run(std::string("load ") + name);
    scene.Run("frames 1");

    const nlohmann::json state = scene.State();

    EXPECT_EQ(state["ads"]["present"], true) << name;
    EXPECT_EQ(state["ads"]["initialized"], true) << name;
    EXPECT_EQ(state["ads"]["gameId"], ShippedGameId()) << name;
    EXPECT_EQ(state["ads"]["placements"]["video"]["ready"], false) << name;
    EXPECT_EQ(state["ads"]["placements"]["rewardedVideo"]["ready"], false) << name;
    EXPECT_EQ(state["jewels"]["present"], true) << name;
    EXPECT_EQ(state["jewels"]["label"], "0") << name;
    // Null means no count has been stored yet, although the label already shows 0.
    EXPECT_EQ(state["jewels"]["stored"], nullptr) << name;
  }
}

TEST(AdsShippedScenes, AWatchedJewelVideoPaysIntoTheWalletTheStackAndTheStore) {
  for (const char* name : {"forest2", "snow"}) {
    ShippedScene scene;
    // Set before the load so that the scene starts with 3 jewels; the one paid video adds 5, which
    // gives the 8 expected in every place below.
    scene.Run("set-pref int myJewels 3");
    scene.Run(std::string("load ") + name);
    scene.Run("frames 1");
    scene.Run("call /RewardedAds RewardedAdsScript ShowRewardedAdJwele5");
    EXPECT_EQ(scene.State()["tips"]["text"], "播放失败，请检查网络") << name << ": nothing is ready at first";

    scene.Ad({"ready", "rewardedVideo"});
    scene.Run("call /RewardedAds RewardedAdsScript ShowRewardedAdJwele5");
    const nlohmann::json state = scene.State();

    EXPECT_EQ(state["jewels"]["count"], 8) << name;
    EXPECT_EQ(state["jewels"]["label"], "8") << name;
    EXPECT_EQ(state["jewels"]["stored"], 8) << name;
    EXPECT_EQ(state["jewels"]["stacks"], nlohmann::json::array({8})) << name;
    EXPECT_EQ(state["jewels"]["inventory"], 8) << name;
    EXPECT_EQ(state["tips"]["text"], "恭喜！获得得5钻石") << name;
    // Just one show is listed although the script was called twice: the first call, with nothing
    // ready, leaves no entry.
    EXPECT_EQ(state["ads"]["shows"],
              nlohmann::json::parse(R"([{"placement": "rewardedVideo", "outcome": "finished"}])"))
        << name;
    EXPECT_EQ(state["ads"]["placements"]["rewardedVideo"]["shows"], 1) << name;
  }
}

TEST(AdsShippedScenes, ASkippedVideoPaysNothing) {
  ShippedScene scene;
  scene.Run("set-pref string Language English");
  scene.Run("load forest2");
  scene.Run("frames 1");
  // With no placement named, both become ready; the skipped outcome is then set for rewardedVideo
  // alone.
  scene.Ad({"ready"});
  scene.Ad({"outcome", "skipped", "rewardedVideo"});

  scene.Run("call /RewardedAds RewardedAdsScript ShowRewardedAdJwele5");
  const nlohmann::json state = scene.State();

  EXPECT_EQ(state["tips"]["text"], "跳过视频不能获得奖励");
  EXPECT_EQ(state["jewels"]["count"], 0);
  EXPECT_EQ(state["jewels"]["stacks"], nlohmann::json::array());
  EXPECT_EQ(state["ads"]["shows"][0]["outcome"], "skipped");
}

// The map starts inactive, so it is looked up with FindIncludingInactive both before and after the
// click.
TEST(AdsShippedScenes, TheLevelMapsButtonOpensTheMapAndARewardTouchesNoInventory) {
  ShippedScene scene;
  scene.Run("load select");
  scene.Run("frames 1");
  ASSERT_NE(scene.World().FindIncludingInactive("/Canvas/Map"), nullptr);
  EXPECT_FALSE(scene.World().FindIncludingInactive("/Canvas/Map")->ActiveSelf());

  scene.Run("click \"/Canvas/Map Button\"");
  scene.Ad({"ready", "rewardedVideo"});
  scene.Run("call /RewardedAds RewardedAdsScript ShowRewardedAdJwele5");
  const nlohmann::json state = scene.State();

  EXPECT_TRUE(scene.World().FindIncludingInactive("/Canvas/Map")->ActiveSelf());
  // From an empty wallet the reward makes 5 in the label and the store, while the list of stacks
  // stays empty in this scene.
  EXPECT_EQ(state["jewels"]["label"], "5");
  EXPECT_EQ(state["jewels"]["stored"], 5);
  EXPECT_EQ(state["jewels"]["stacks"], nlohmann::json::array());
}

}  // namespace
