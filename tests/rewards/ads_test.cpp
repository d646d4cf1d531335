#include "hearth/ads.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>
#include <vector>

#include "hearth/temp_content.h"
#include "hearth/world.h"
#include "support/scoped_env.h"

namespace hearth {
namespace {

class AdsTest : public ::testing::Test {
 protected:
  AdsTest() { Ads::Reset(); }
  ~AdsTest() override { Ads::Reset(); }
};

using emberwild_test::ScopedEnv;

// The callback writes to a local by reference, so it has to run before Show returns. A list is
// returned instead of a single result so that a missing or repeated report fails the comparison.
std::vector<ShowResult> ShowAndCollect(std::string_view placement) {
  std::vector<ShowResult> reported;
  Ads::Show(placement, [&](ShowResult result) { reported.push_back(result); });
  return reported;
}

// Readiness needs two things in either order: the placement's setting and an initialised service.
// ReadySetting gives the first alone, so it is already true while IsReady is still false. Each
// placement has its own setting, and setting one ready leaves the other as it was.
TEST_F(AdsTest, APlacementIsReadyOnlyOnceTheServiceIsInitialisedAndItIsSetReady) {
  EXPECT_FALSE(Ads::IsReady("video")) << "by default nothing is ready";
  Ads::SetReady("video", true);
  EXPECT_FALSE(Ads::IsReady("video")) << "not before Initialize";
  EXPECT_TRUE(Ads::ReadySetting("video"));

  Ads::Initialize("1234567", true);

  EXPECT_TRUE(Ads::IsReady("video"));
  EXPECT_FALSE(Ads::IsReady("rewardedVideo"));
  EXPECT_EQ(Ads::GameId(), "1234567");
  EXPECT_TRUE(Ads::TestMode());
  Ads::SetReady("video", false);
  EXPECT_FALSE(Ads::IsReady("video"));
}

TEST_F(AdsTest, AShowReportsItsPlacementsSetOutcomeOnceAndIsRecorded) {
  Ads::Initialize("1234567", false);
  Ads::SetReady("rewardedVideo", true);
  // The outcome is read at each show, so it can be changed between shows without setting the
  // placement ready again.
  for (const ShowResult outcome : {ShowResult::Failed, ShowResult::Skipped, ShowResult::Finished}) {
    Ads::SetOutcome("rewardedVideo", outcome);
    EXPECT_EQ(ShowAndCollect("rewardedVideo"), std::vector<ShowResult>{outcome});
  }
  ASSERT_EQ(Ads::Shows().size(), 3u);
  // Shows are kept in the order they were made, so index 1 is the second pass of the loop.
  EXPECT_EQ(Ads::Shows()[1].placement, "rewardedVideo");
  EXPECT_EQ(Ads::Shows()[1].result, ShowResult::Skipped);
  EXPECT_EQ(Ads::Outcome("video"), ShowResult::Finished) << "a placement never set finishes";
}

TEST_F(AdsTest, APlacementThatIsNotReadyFailsWithoutAShow) {
  Ads::Initialize("1234567", false);
  // A different placement is ready here, which shows that the failure comes from the requested one
  // and not from a service that is not running.
  Ads::SetReady("video", true);

  EXPECT_EQ(ShowAndCollect("rewardedVideo"), std::vector<ShowResult>{ShowResult::Failed});
  EXPECT_TRUE(Ads::Shows().empty());
}

TEST_F(AdsTest, ResetForgetsEverything) {
  Ads::Initialize("1234567", true);
  Ads::SetReady("video", true);
  Ads::SetOutcome("video", ShowResult::Skipped);
  // The callback may be left out; the show is still recorded, which gives Reset a record to
  // forget.
  Ads::Show("video");

  Ads::Reset();

  EXPECT_FALSE(Ads::IsInitialized());
  EXPECT_EQ(Ads::GameId(), "");
  EXPECT_FALSE(Ads::ReadySetting("video"));
  EXPECT_EQ(Ads::Outcome("video"), ShowResult::Finished);
  EXPECT_TRUE(Ads::Shows().empty());
}

TEST_F(AdsTest, OutcomeNamesReadBack) {
  for (const ShowResult result : {ShowResult::Failed, ShowResult::Skipped, ShowResult::Finished}) {
    ShowResult read = ShowResult::Failed;
    ASSERT_TRUE(ParseShowResult(ShowResultName(result), read));
    EXPECT_EQ(read, result);
  }
  // The value starts as Skipped, which neither text below names, so the last check shows that a
  // failed parse leaves the caller's value alone. Names are matched with their case: the settings
  // use lower case, and a capital letter is refused.
  ShowResult read = ShowResult::Skipped;
  EXPECT_FALSE(ParseShowResult("Finished", read));
  EXPECT_FALSE(ParseShowResult("", read));
  EXPECT_EQ(read, ShowResult::Skipped);
}

// ---------------------------------------------------------------- the build's settings

TEST_F(AdsTest, SettingsComeFromTheFileWithTheEnvironmentOverIt) {
  struct Case {
    const char* name;
    const char* file;  // null: no settings.json
    std::optional<std::string> envId;
    std::optional<std::string> envAds;
    bool ok;
    std::string gameId;
    std::vector<AdPlacementSetting> placements;
    // Part of the message is enough to match; it names the JSON path or the environment entry at
    // fault, so a user can find the mistake.
    const char* error;
  };
  const Case cases[] = {
      {"the file alone",
       R"({ "ads": { "gameId": "7654321", "placements": { "video": { "ready": true, "outcome": "skipped" } } } })",
       std::nullopt,
       std::nullopt,
       true,
       "7654321",
       {{"video", true, ShowResult::Skipped}},
       ""},
      {"a placement's missing values keep their defaults",
       R"({ "ads": { "gameId": "7654321", "placements": { "rewardedVideo": {} } } })",
       std::nullopt,
       std::nullopt,
       true,
       "7654321",
       {{"rewardedVideo", false, ShowResult::Finished}},
       ""},
      {"the environment's id and placements win",
       R"({ "ads": { "gameId": "7654321", "placements": { "video": { "ready": true } } } })",
       "1111111",
       "video=unready,rewardedVideo=ready:failed",
       true,
       "1111111",
       {{"video", false, ShowResult::Finished}, {"rewardedVideo", true, ShowResult::Failed}},
       ""},
      {"no file, the id from the environment", nullptr, "2222222", std::nullopt, true, "2222222", {}, ""},
      {"no id anywhere", nullptr, std::nullopt, std::nullopt, false, "", {}, "is not a 7-digit number"},
      {"an id of 6 digits",
       R"({ "ads": { "gameId": "765432" } })",
       std::nullopt,
       std::nullopt,
       false,
       "765432",
       {},
       "is not a 7-digit number"},
      {"an id with a letter",
       R"({ "ads": { "gameId": "765432x" } })",
       std::nullopt,
       std::nullopt,
       false,
       "765432x",
       {},
       "is not a 7-digit number"},
      {"a number, not text",
       R"({ "ads": { "gameId": 7654321 } })",
       std::nullopt,
       std::nullopt,
       false,
       "",
       {},
       "/ads/gameId: expected text"},
      {"an unknown outcome",
       R"({ "ads": { "gameId": "7654321", "placements": { "video": { "outcome": "won" } } } })",
       std::nullopt,
       std::nullopt,
       false,
       "7654321",
       {},
       "/ads/placements/video/outcome"},
      {"readiness that is not a boolean",
       R"({ "ads": { "gameId": "7654321", "placements": { "video": { "ready": "yes" } } } })",
       std::nullopt,
       std::nullopt,
       false,
       "7654321",
       {},
       "/ads/placements/video/ready"},
      {"not JSON", "{ ads", std::nullopt, std::nullopt, false, "", {}, "not a JSON object"},
      {"a bad environment entry",
       R"({ "ads": { "gameId": "7654321" } })",
       std::nullopt,
       "video=maybe",
       false,
       "7654321",
       {},
       "EMBERWILD_ADS: 'video=maybe'"},
      {"an environment entry without a placement",
       R"({ "ads": { "gameId": "7654321" } })",
       std::nullopt,
       "=ready",
       false,
       "7654321",
       {},
       "EMBERWILD_ADS: '=ready'"},
      {"an environment entry with a bad outcome",
       R"({ "ads": { "gameId": "7654321" } })",
       std::nullopt,
       "video=ready:won",
       false,
       "7654321",
       {},
       "EMBERWILD_ADS: 'video=ready:won'"},
  };
  for (const Case& c : cases) {
    // Fresh content for each row keeps one row's settings.json from being read in the next, above
    // all in the rows that have no file.
    hearth_test::TempContent content;
    if (c.file != nullptr) content.Write("settings.json", c.file);
    // These are named objects because each value has to hold until the end of the row, past the
    // call that reads it. A row without a value also has to be shielded from a variable set on the
    // machine that runs the tests.
    ScopedEnv id("EMBERWILD_AD_GAME_ID", c.envId);
    ScopedEnv ads("EMBERWILD_ADS", c.envAds);
    AdSettings settings;
    std::string error;

    const bool ok = ReadAdSettings(content.Root(), settings, error);

    EXPECT_EQ(ok, c.ok) << c.name << ": " << error;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
    // After a failure the settings are not compared, so the id and placements in those rows are
    // never checked.
    if (!c.ok) continue;
    EXPECT_EQ(settings.gameId, c.gameId) << c.name;
    ASSERT_EQ(settings.placements.size(), c.placements.size()) << c.name;
    for (std::size_t i = 0; i < c.placements.size(); ++i) {
      // Placements are compared by index, so their order counts as well as their values.
      EXPECT_EQ(settings.placements[i].placement, c.placements[i].placement) << c.name;
      EXPECT_EQ(settings.placements[i].ready, c.placements[i].ready) << c.name;
      EXPECT_EQ(settings.placements[i].outcome, c.placements[i].outcome) << c.name;
    }
  }
}

TEST_F(AdsTest, AppliedSettingsSetEachPlacement) {
  // Setting video ready first shows that applying settings can also switch a placement off, not
  // just on.
  Ads::SetReady("video", true);
  Ads::Apply({.gameId = "1234567",
              .placements = {{"video", false, ShowResult::Finished}, {"rewardedVideo", true, ShowResult::Skipped}}});
  // ReadySetting is asked instead of IsReady, since this test never calls Initialize itself.
  EXPECT_FALSE(Ads::ReadySetting("video"));
  EXPECT_TRUE(Ads::ReadySetting("rewardedVideo"));
  EXPECT_EQ(Ads::Outcome("rewardedVideo"), ShowResult::Skipped);
}

TEST_F(AdsTest, TheShippedSettingsHaveASevenDigitIdAndNoReadyPlacement) {
  // Both variables are cleared so that a developer's own setup cannot stand in for what the
  // shipped file says.
  ScopedEnv id("EMBERWILD_AD_GAME_ID", std::nullopt);
  ScopedEnv ads("EMBERWILD_ADS", std::nullopt);
  World world;
  AdSettings settings;
  std::string error;
  ASSERT_TRUE(ReadAdSettings(world.ContentRoot(), settings, error)) << error;
  EXPECT_EQ(settings.gameId.size(), 7u);
  for (const AdPlacementSetting& placement : settings.placements)
    EXPECT_FALSE(placement.ready) << placement.placement << ": the shipped game has no ad network";
}

}  // namespace
}  // namespace hearth
