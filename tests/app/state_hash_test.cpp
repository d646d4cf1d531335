/*
 * Checks that the state-hash command gives equal hashes for equal plays and different ones once
 * something changes. LastLine plays a script in a new driver and parses the last line it prints,
 * which holds one hash of the whole state and one for each part of it. Equal plays are compared as
 * whole results; for unequal ones the part's hash shows where the difference lies.
 */
#include "app/state_hash.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "app/driver.h"
#include "support/temp_dir.h"

namespace {

// The last printed line of a script run in this process over the game's content.
nlohmann::json LastLine(const std::string& script, std::uint64_t seed = 0, const std::filesystem::path& dataDir = {}) {
  std::ostringstream out;
  app::Driver driver(out, app::DriverOptions{.dataDir = dataDir, .seed = seed});
  std::istringstream in(script);
  // A function that returns a value cannot use ASSERT, so a failed run is noted and parsing goes
  // on; if the last line is not JSON, parse throws and ends the test.
  EXPECT_EQ(driver.Run(in), app::kDriverOk) << out.str();
  std::istringstream printed(out.str());
  std::string line, last;
  while (std::getline(printed, line)) last = line;
  return nlohmann::json::parse(last);
}

// Ends with a newline so that further commands can be appended, and leaves Wood in the bag for the
// remove-item case to take.
constexpr const char* kVisit =
    "load forest2\nstep 1\nadd-item Inventory Wood 3\nteleport 4 0 6\nstep 0.5\nsave full\n";

TEST(StateHash, FnvIsTheStandardOneSoHashesMeanTheSameEverywhere) {
  EXPECT_EQ(app::HashText(app::Fnv1a64("")), "cbf29ce484222325");
  EXPECT_EQ(app::HashText(app::Fnv1a64("a")), "af63dc4c8601ec8c");
  EXPECT_EQ(app::HashText(app::Fnv1a64("foobar")), "85944171f73967e8");
}

TEST(StateHash, TheSameSeedAndScriptGiveTheSameHashOnEveryRunAndStoreKind) {
  const std::string script = std::string(kVisit) + "state-hash\n";
  const nlohmann::json first = LastLine(script, 7);
  // Checked first, or two runs printing the same unrelated line would pass as equal.
  ASSERT_TRUE(first.contains("stateHash")) << first;
  EXPECT_EQ(LastLine(script, 7), first);
  emberwild_test::TempDir dir("emberwild-hash");
  // Here the driver is given a data directory, which must not show in the hash.
  EXPECT_EQ(LastLine(script, 7, dir.Path()), first);
}

TEST(StateHash, ADifferentSeedGivesADifferentHashWhereChanceDecides) {
  // Each random ad shows only on a draw above one half.
  const std::string script =
      "load forest2\nstep 1\nad ready\n"
      "call /RewardedAds RewardedAdsScript ShowRandomAd\ncall /RewardedAds RewardedAdsScript ShowRandomAd\n"
      "call /RewardedAds RewardedAdsScript ShowRandomAd\nstate-hash\n";
  // Three draws against one half have only eight outcomes, so two seeds can agree by chance. Seeds
  // 1 and 2 are fixed, so the result is the same on each run; changing how numbers are drawn may
  // call for another pair.
  const nlohmann::json one = LastLine(script, 1);
  const nlohmann::json two = LastLine(script, 2);
  EXPECT_NE(one["stateHash"], two["stateHash"]);
  EXPECT_NE(one["parts"]["ads"], two["parts"]["ads"]);
  // The seed shows only where a draw was made: the same bag hashes alike under both.
  EXPECT_EQ(one["parts"]["inventory"], two["parts"]["inventory"]);
}

TEST(StateHash, EveryKindOfChangeChangesTheHashAndThePartItTouches) {
  struct Case {
    const char* change;
    const char* part;
  };
  const Case cases[] = {
      {"set-pref string Language English", "prefs"},
      {"add-item Inventory Stone 1", "inventory"},
      {"remove-item Wood 1", "inventory"},
      {"step 0.1", "time"},
      {"damage 5", "vitals"},
      {"teleport 5 0 6", "player"},
  };
  const nlohmann::json before = LastLine(std::string(kVisit) + "state-hash\n");
  for (const Case& c : cases) {
    // The whole visit is played again for each case, so changes do not pile up and each is
    // compared with the same starting state.
    const nlohmann::json after = LastLine(std::string(kVisit) + c.change + "\nstate-hash\n");
    EXPECT_NE(after["stateHash"], before["stateHash"]) << c.change;
    EXPECT_NE(after["parts"][c.part], before["parts"][c.part]) << c.change;
  }
}

TEST(StateHash, TakesNoArguments) {
  std::ostringstream out;
  app::Driver driver(out, app::DriverOptions{});
  std::istringstream in("state-hash now\n");
  EXPECT_EQ(driver.Run(in), app::kDriverError);
  EXPECT_NE(out.str().find("usage: state-hash"), std::string::npos) << out.str();
}

}  // namespace
