/*
 * Checks what the ad script does with each ad offer: whether it shows a placement, and what it
 * logs, tells and pays for each outcome. The script initialises the ad service on the first frame;
 * after that an offer asks whether its placement is ready, shows it, and acts on the result. The
 * service is global state reached through static calls, so Started runs the frame first and then
 * sets readiness and outcomes. Plain offers use "video", the two rewarded ones "rewardedVideo",
 * and neither replaces the other.
 */
#include "rewards/rewarded_ads_script.h"

#include <gtest/gtest.h>

#include <limits>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "hearth/ads.h"
#include "hearth/type_registry.h"
#include "rewards/rewards_scene.h"

namespace Emberwild {
namespace {

using hearth::Ads;
using hearth::LogLevel;
using hearth::ShowResult;
using rewards_test::RewardsOptions;
using rewards_test::RewardsScene;

// The log line both the plain and the death-screen offers write when their placement cannot be
// shown. The jewel offer answers with a tip instead.
constexpr const char* kNotReady = "没有初始化";

// Goes through the registered handler and not the method, so these tests also cover the name under
// which the handler is registered.
void Press(hearth::Component& target, const char* handler) {
  const hearth::HandlerInfo* info = target.GetType().FindHandler(handler);
  ASSERT_NE(info, nullptr) << handler;
  std::string error;
  ASSERT_TRUE(info->invoke(&target, {}, error)) << error;
}

// Reads the service's record of shows in order, so a test can check which placement was used and
// how often.
std::vector<std::string> ShownPlacements() {
  std::vector<std::string> placements;
  for (const hearth::AdShow& show : Ads::Shows()) placements.push_back(show.placement);
  return placements;
}

// A level after its first frame, so the ad service is initialised; `ready` placements are ready
// and every show ends with `outcome`.
RewardsScene& Started(RewardsScene& scene, std::vector<const char*> ready, ShowResult outcome = ShowResult::Finished) {
  // The frame has to come first, because it initialises the service and an offer fails without
  // that, however ready its placement is. Both placements get the same outcome, so a show of the
  // wrong one differs only in its recorded name. The log is cleared last, which lets tests count
  // lines from zero.
  scene.Frame();
  for (const char* placement : ready) Ads::SetReady(placement, true);
  for (const char* placement : {"video", "rewardedVideo"}) Ads::SetOutcome(placement, outcome);
  scene.log.Clear();
  return scene;
}

// ---------------------------------------------------------------- start

TEST(RewardedAdsStart, InitialisesTheServiceOnTheFirstFrameWithTheGameId) {
  struct Case {
    const char* name;
    std::string ownId;
    std::string settings;
    bool testMode;
    bool initialized;
    std::string gameId;
  };
  // The script's own id goes before the one in the settings. An id needs seven digits: "76543" has
  // five and leaves the service uninitialised, just like absent settings.
  const Case cases[] = {
      {"the build's setting", "", R"({ "ads": { "gameId": "7654321" } })", false, true, "7654321"},
      {"the script's own id wins", "1234567", R"({ "ads": { "gameId": "7654321" } })", true, true, "1234567"},
      {"no settings file: never initialised", "", "", false, false, ""},
      {"an id that is not 7 digits: never initialised", "", R"({ "ads": { "gameId": "76543" } })", false, false, ""},
  };
  for (const Case& c : cases) {
    RewardsScene scene({.gameId = c.ownId, .testMode = c.testMode, .settings = c.settings});
    // This also proves that the service of the previous case has not carried over into this one.
    EXPECT_FALSE(Ads::IsInitialized()) << c.name << ": not before the first frame";

    scene.Frame();

    EXPECT_EQ(Ads::IsInitialized(), c.initialized) << c.name;
    EXPECT_EQ(Ads::GameId(), c.gameId) << c.name;
    EXPECT_EQ(Ads::TestMode(), c.initialized && c.testMode) << c.name;
    EXPECT_EQ(scene.log.Contains(LogLevel::Warning, "[RewardedAdsScript] - No ad game id"), !c.initialized) << c.name;
  }
}

TEST(RewardedAdsStart, WithoutAnInitialisedServiceEveryOfferTakesItsFailureBranch) {
  RewardsScene scene({.settings = ""});
  scene.Frame();
  // Both placements are marked ready on purpose, so the failure can only come from the service not
  // being initialised.
  Ads::SetReady("video", true);
  Ads::SetReady("rewardedVideo", true);
  MainUi::myJewels = 3;
  scene.log.Clear();

  scene.Ads().ShowAd();
  scene.Ads().ShowRewardedAd();
  scene.Ads().ShowRewardedAdJwele5();

  EXPECT_TRUE(Ads::Shows().empty());
  // Two lines for three offers: ShowAd and ShowRewardedAd log, while the jewel offer shows the
  // failure tip. The wallet keeps its 3.
  EXPECT_EQ(scene.log.Count(LogLevel::Info, kNotReady), 2u);
  EXPECT_EQ(scene.Tip(), "播放失败，请检查网络");
  EXPECT_EQ(MainUi::myJewels, 3);
}

// ---------------------------------------------------------------- plain videos

TEST(RewardedAdsPlain, ARandomAdShowsTheVideoOnlyForADrawAboveOneHalf) {
  struct Case {
    float draw;
    bool ready;
    bool shown;
    bool logged;
  };
  // The limit itself does not count: 0.5 shows nothing, 0.50001 does. The draw is tested before
  // readiness, so 0.3 with nothing ready logs no line, while 0.7 does.
  const Case cases[] = {
      {0.0f, true, false, false}, {0.5f, true, false, false}, {0.50001f, true, true, false},
      {1.0f, true, true, false},  {0.7f, false, false, true}, {0.3f, false, false, false},
  };
  for (const Case& c : cases) {
    RewardsScene scene;
    // Where anything is ready, both placements are, so the expected list also proves that the
    // random ad picks "video".
    Started(scene, c.ready ? std::vector<const char*>{"video", "rewardedVideo"} : std::vector<const char*>{});

    scene.Ads().ShowRandomAdFor(c.draw);

    EXPECT_EQ(ShownPlacements(), c.shown ? std::vector<std::string>{"video"} : std::vector<std::string>{})
        << "draw " << c.draw << " ready " << c.ready;
    EXPECT_EQ(scene.log.Count(LogLevel::Info, kNotReady), c.logged ? 1u : 0u) << "draw " << c.draw;
  }
}

TEST(RewardedAdsPlain, RandomAdsFollowTheWorldsSeedAndShowAboutHalfTheTime) {
  auto run = [](std::uint64_t seed) {
    RewardsScene scene;
    Started(scene, {"video"});
    // Seeding after the setup fixes the draws from here on, whatever the first frame may have
    // drawn.
    scene.world->GetRandom().Seed(seed);
    std::vector<bool> shown;
    for (int i = 0; i < 1000; ++i) {
      // A press leaves no return value, so the growth of the service's record tells whether this
      // draw showed an ad.
      const std::size_t before = Ads::Shows().size();
      Press(scene.Ads(), "ShowRandomAd");
      shown.push_back(Ads::Shows().size() > before);
    }
    return shown;
  };
  const std::vector<bool> first = run(11);
  EXPECT_EQ(first, run(11));
  const auto count = std::count(first.begin(), first.end(), true);
  // For 1000 fair draws the mean is 500 and the standard deviation about 16, so the bounds lie
  // more than four deviations out. With a fixed seed the result is the same in each run, so the
  // test does not fail at random.
  EXPECT_GT(count, 430);
  EXPECT_LT(count, 570);
}

TEST(RewardedAdsPlain, TheRespawnAdShowsTheVideoPlacementWhenReady) {
  struct Case {
    std::vector<const char*> ready;
    bool shown;
  };
  // A ready rewarded placement alone is not enough: the respawn ad does not fall back to it.
  const Case cases[] = {{{"video"}, true}, {{"rewardedVideo"}, false}, {{}, false}};
  for (const Case& c : cases) {
    RewardsScene scene;
    Started(scene, c.ready);

    Press(scene.Ads(), "ShowAd");

    EXPECT_EQ(ShownPlacements(), c.shown ? std::vector<std::string>{"video"} : std::vector<std::string>{});
    EXPECT_EQ(scene.log.Count(LogLevel::Info, kNotReady), c.shown ? 0u : 1u);
  }
}

// ---------------------------------------------------------------- the death-screen video

TEST(RewardedAdsDeathScreen, EachOutcomeHasItsLogAndOnlyAFinishedShowRewardsThePlayer) {
  struct Case {
    const char* name;
    bool ready;
    ShowResult outcome;
    LogLevel level;
    const char* line;
    bool rewarded;
  };
  // The outcome in the "not ready" row is Finished, so a show started despite that would reward
  // the player and fail the row.
  const Case cases[] = {
      {"not ready", false, ShowResult::Finished, LogLevel::Info, kNotReady, false},
      {"failed", true, ShowResult::Failed, LogLevel::Error, "The ad failed to be shown.", false},
      {"skipped", true, ShowResult::Skipped, LogLevel::Info, "The ad was skipped before reaching the end.", false},
      {"finished", true, ShowResult::Finished, LogLevel::Info, "The ad was successfully shown.", true},
  };
  for (const Case& c : cases) {
    RewardsScene scene;
    Started(scene, c.ready ? std::vector<const char*>{"rewardedVideo"} : std::vector<const char*>{}, c.outcome);

    Press(scene.Ads(), "ShowRewardedAd");

    EXPECT_EQ(ShownPlacements(), c.ready ? std::vector<std::string>{"rewardedVideo"} : std::vector<std::string>{})
        << c.name;
    // Exactly one line is allowed, so an outcome cannot also run through the branch of another.
    // The assertion stops the test before Lines()[0] is read from an empty list.
    ASSERT_EQ(scene.log.Lines().size(), 1u) << c.name;
    EXPECT_EQ(scene.log.Lines()[0].level, c.level) << c.name;
    EXPECT_EQ(scene.log.Lines()[0].text, c.line) << c.name;
    EXPECT_EQ(scene.Death().isPlayDeathAds, c.rewarded) << c.name;
    // The reward both sets the death screen's flag and hides its panel; in the other outcomes the
    // panel stays open.
    EXPECT_EQ(scene.DeathPanel().ActiveSelf(), !c.rewarded) << c.name;
    EXPECT_EQ(scene.Tip(), "") << c.name << ": the death screen shows no tip";
  }
}

TEST(RewardedAdsDeathScreen, AFinishedShowWithNoPlayerSetOnlyLogsItsSuccess) {
  RewardsScene scene({.adsPlayer = false});
  Started(scene, {"rewardedVideo"});

  scene.Ads().ShowRewardedAd();

  // The missing player is passed over silently: the success line is there, but no warning or error
  // beside it.
  ASSERT_EQ(scene.log.Lines().size(), 1u);
  EXPECT_EQ(scene.log.Lines()[0].text, "The ad was successfully shown.");
  EXPECT_FALSE(scene.Death().isPlayDeathAds);
  EXPECT_TRUE(scene.DeathPanel().ActiveSelf());
}

// ---------------------------------------------------------------- the jewel video

TEST(RewardedAdsJewels, EachOutcomeHasItsTipAndOnlyAFinishedShowPaysFiveJewels) {
  struct Case {
    const char* name;
    bool ready;
    ShowResult outcome;
    const char* tip;
    int count;
  };
  const Case cases[] = {
      {"not ready", false, ShowResult::Finished, "播放失败，请检查网络", 3},
      {"failed", true, ShowResult::Failed, "播放失败，请检查网络", 3},
      {"skipped", true, ShowResult::Skipped, "跳过视频不能获得奖励", 3},
      {"finished", true, ShowResult::Finished, "恭喜！获得得5钻石", 8},
  };
  for (const Case& c : cases) {
    RewardsScene scene({.storedJewels = 3});
    // The stack starts at the stored 3, so wallet, inventory, store and label agree before the
    // offer and a change in just one of them shows up.
    scene.Put(0, "Jewel", 3);
    Started(scene, c.ready ? std::vector<const char*>{"rewardedVideo"} : std::vector<const char*>{}, c.outcome);

    Press(scene.Ads(), "ShowRewardedAdJwele5");

    EXPECT_EQ(scene.Tip(), c.tip) << c.name;
    EXPECT_EQ(MainUi::myJewels, c.count) << c.name;
    // The stack follows the wallet: a finished show takes it from 3 to 8, the other outcomes leave
    // it at 3.
    EXPECT_EQ(scene.JewelStacks(), std::vector<int>{c.count}) << c.name;
    EXPECT_EQ(scene.Stored(), c.count) << c.name;
    EXPECT_EQ(scene.Label(), std::to_string(c.count)) << c.name;
    EXPECT_EQ(scene.log.Count(LogLevel::Info, "The ad was successfully shown."), c.count == 8 ? 1u : 0u) << c.name;
    // A failed show is an error line on the death screen, but here it is told by the tip and logs
    // no error.
    EXPECT_EQ(scene.log.Count(LogLevel::Error), 0u) << c.name;
  }
}

TEST(RewardedAdsJewels, AFinishedShowIntoANearlyFullWalletStopsAtTheLargestCount) {
  constexpr int kFull = std::numeric_limits<int>::max();
  // Two below the limit leaves room for only part of the 5 jewels. The sum stops at the largest
  // int, and the stack of 3 takes over that same number.
  RewardsScene scene({.storedJewels = kFull - 2});
  scene.Put(0, "Jewel", 3);
  Started(scene, {"rewardedVideo"});
  Press(scene.Ads(), "ShowRewardedAdJwele5");
  EXPECT_EQ(MainUi::myJewels, kFull);
  EXPECT_EQ(scene.Stored(), kFull);
  EXPECT_EQ(scene.JewelStacks(), std::vector<int>{kFull});
}

TEST(RewardedAdsJewels, TheRewardTipFollowsTheStoredLanguage) {
  struct Case {
    std::optional<std::string> language;
    const char* tip;
  };
  // An absent key is a case of its own: its text differs from the one for a stored "Chinese". Any
  // stored value in the table other than "English" gets the "Chinese" text.
  const Case cases[] = {
      {std::nullopt, "恭喜！获得得5钻石"},
      {"Chinese", "恭喜！获得5钻石"},
      {"French", "恭喜！获得5钻石"},
      {"", "恭喜！获得5钻石"},
      {"English", "You have successfully purchased 5 jewels."},
  };
  for (const Case& c : cases) {
    RewardsScene scene({.language = c.language});
    Started(scene, {"rewardedVideo"});

    scene.Ads().ShowRewardedAdJwele5();

    EXPECT_EQ(scene.Tip(), c.tip) << c.language.value_or("(absent)");
  }
}

TEST(RewardedAdsJewels, FailedAndSkippedTipsAreChineseInEveryLanguage) {
  for (const ShowResult outcome : {ShowResult::Failed, ShowResult::Skipped}) {
    // English is stored, the one language that changes the reward tip, so a Chinese text here
    // shows that these two tips do not look at the setting.
    RewardsScene scene({.language = "English"});
    Started(scene, {"rewardedVideo"}, outcome);

    scene.Ads().ShowRewardedAdJwele5();

    EXPECT_EQ(scene.Tip(), outcome == ShowResult::Failed ? "播放失败，请检查网络" : "跳过视频不能获得奖励");
  }
}

TEST(RewardedAdsJewels, EachFinishedShowPaysOnceAndOnlyTheRewardedPlacementIsUsed) {
  RewardsScene scene;
  Started(scene, {"rewardedVideo"});
  // The wallet is static, so it is set to zero before the payments are counted.
  MainUi::myJewels = 0;

  scene.Ads().ShowRewardedAdJwele5();
  scene.Ads().ShowRewardedAdJwele5();

  EXPECT_EQ(MainUi::myJewels, 10);
  // The first payment creates the stack with 5 and the second raises it to 10; a second stack
  // would make this list longer.
  EXPECT_EQ(scene.JewelStacks(), std::vector<int>{10});
  EXPECT_EQ(ShownPlacements(), (std::vector<std::string>{"rewardedVideo", "rewardedVideo"}));

  // Readiness is swapped between the placements while the outcome stays Finished, so a fallback to
  // the plain video would pay and bring the wallet to 15.
  Ads::SetReady("rewardedVideo", false);
  Ads::SetReady("video", true);
  scene.Ads().ShowRewardedAdJwele5();
  EXPECT_EQ(MainUi::myJewels, 10) << "a ready plain video does not serve a rewarded offer";
  EXPECT_EQ(scene.Tip(), "播放失败，请检查网络");
}

TEST(RewardedAdsJewels, ARewardInTheLevelMapIsStoredWithoutAnInventory) {
  // In the "select" scene a publish skips the inventory. The 2 stored jewels plus 5 make 7 in the
  // store and on the label, while the stack put in below keeps its 2.
  RewardsScene scene({.sceneName = "select", .storedJewels = 2});
  scene.Put(0, "Jewel", 2);
  Started(scene, {"rewardedVideo"});

  scene.Ads().ShowRewardedAdJwele5();

  EXPECT_EQ(scene.Stored(), 7);
  EXPECT_EQ(scene.Label(), "7");
  EXPECT_EQ(scene.JewelStacks(), std::vector<int>{2});
}

}  // namespace
}  // namespace Emberwild
