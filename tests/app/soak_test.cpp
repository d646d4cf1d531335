/*
 * Holds the seeded soak play to its promises and proves that its checks can fail. CheckTotals is
 * first tried alone on small tables of item counts, then whole runs must reach their full number
 * of actions without a violation. The script a run leaves behind is its record: the same seed must
 * write it again, and a plain Driver must be able to play it. Two more runs are spoiled on purpose
 * through the tamper hook, which is called with the world, the action's number and its name, and
 * the violation must tell what went wrong.
 */
#include "app/soak.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/driver.h"
#include "app/soak_rules.h"
#include "hearth/preferences.h"
#include "hearth/world.h"
#include "inventory/inventory_controller.h"
#include "persistence/level_save.h"
#include "support/temp_dir.h"

namespace {

using app::soak::Allowance;
using app::soak::CheckTotals;
using app::soak::Totals;

// The last 40 lines of the script, for failure messages. The size is compared first because it is
// unsigned: 100 lines start at 60, but 25 - 40 would wrap round to a huge index.
std::string Tail(const app::SoakRun& run) {
  std::string tail;
  const std::size_t from = run.script.size() > 40 ? run.script.size() - 40 : 0;
  for (std::size_t i = from; i < run.script.size(); ++i) tail += run.script[i] + "\n";
  return tail;
}

TEST(SoakRules, OnlyTheAllowedChangesOfAnActionPass) {
  struct Case {
    const char* what;
    Totals before, after;
    Allowance allowed;
    bool passes;
  };
  Allowance addFive;
  // The bounds are on the change, not on the total: from 3 Wood, 8 is a change of 5 and passes, 9
  // is a change of 6 and fails. Other names get no allowance from it.
  addFive.Allow("Wood", 0, 5);
  Allowance death;
  // This frees losses only. Wood may drop from 3 to nothing, but a rise from 3 to 4 is still
  // refused.
  death.anyDecrease = true;
  const Case cases[] = {
      {"nothing changes", {{"Wood", 3}}, {{"Wood", 3}}, {}, true},
      {"an item from nothing", {{"Wood", 3}}, {{"Wood", 3}, {"Stone", 1}}, {}, false},
      {"an item lost", {{"Wood", 3}}, {{"Wood", 2}}, {}, false},
      {"an add within its amount", {{"Wood", 3}}, {{"Wood", 8}}, addFive, true},
      {"an add past its amount", {{"Wood", 3}}, {{"Wood", 9}}, addFive, false},
      {"an add of one name makes another", {}, {{"Wood", 2}, {"Stone", 2}}, addFive, false},
      {"a death empties the bag", {{"Wood", 3}, {"Stone", 2}}, {{"Stone", 1}}, death, true},
      {"a death makes nothing", {{"Wood", 3}}, {{"Wood", 4}}, death, false},
  };
  for (const Case& c : cases) EXPECT_EQ(CheckTotals(c.before, c.after, c.allowed).empty(), c.passes) << c.what;
}

TEST(Soak, FixedSeedsPlayWithoutBreakingARuleInBothStores) {
  emberwild_test::TempDir dir("emberwild-soak");
  for (const std::uint64_t seed : {1u, 2u, 3u, 4u}) {
    app::SoakOptions options{.seed = seed, .actions = 120};
    // Only the last seed plays over a file; the directory is made outside the loop, so it outlives
    // the run that uses it.
    if (seed == 4) options.storeFile = dir.Path() / "soak.sqlite3";
    const app::SoakRun run = app::RunSoak(options);
    EXPECT_EQ(run.actions, options.actions) << "seed " << seed;
    // The violation is read only when the check fails, since gtest evaluates the streamed message
    // in that case alone.
    EXPECT_FALSE(run.violation) << "seed " << seed << ", action " << run.violation->action << ": "
                                << run.violation->what << "\n" << Tail(run);
  }
}

TEST(Soak, TheSameSeedPlaysTheSameScriptAndItPlaysThroughTheDriver) {
  const app::SoakRun first = app::RunSoak({.seed = 11, .actions = 80});
  const app::SoakRun second = app::RunSoak({.seed = 11, .actions = 80});
  EXPECT_EQ(first.script, second.script);
  // Without this, a play that ignored its seed would pass the comparison above.
  EXPECT_NE(first.script, app::RunSoak({.seed = 12, .actions = 80}).script);
  std::string script;
  for (const std::string& line : first.script) script += line + "\n";
  std::istringstream in(script);
  std::ostringstream out;
  app::Driver driver(out, app::DriverOptions{});
  EXPECT_EQ(driver.Run(in), app::kDriverOk) << out.str().substr(0, 2000);
}

TEST(Soak, AnItemMadeFromNothingIsCaughtAtTheActionThatMadeIt) {
  app::SoakOptions options{.seed = 3, .actions = 120};
  options.tamper = [](hearth::World& world, int action, const std::string&) {
    if (action != 30) return;
    auto* inventory = static_cast<Emberwild::InventoryController*>(
        world.FindObjectOfType(Emberwild::InventoryController::StaticType()));
    int added = 0;
    // With no inventory in the world nothing is added, the run finds no violation, and the test
    // fails at the assertion below instead of crashing here.
    if (inventory != nullptr) inventory->AddItemToCollection("Bone", 1, "Inventory", added);
  };
  const app::SoakRun run = app::RunSoak(options);
  ASSERT_TRUE(run.violation) << Tail(run);
  // Caught at the very action that was tampered with, not at a later one that happens to look.
  EXPECT_EQ(run.violation->action, 30);
  EXPECT_NE(run.violation->what.find("Bone changed by 1"), std::string::npos) << run.violation->what;
  EXPECT_NE(run.script.back().find("state"), std::string::npos);
}

// The hook acts only on actions named "save", so this seed's play has to reach one within its 300
// actions; otherwise no violation comes and the assertion fails.
TEST(Soak, ASaveThatLosesTheBagIsCaughtAtThatSave) {
  app::SoakOptions options{.seed = 5, .actions = 300};
  options.tamper = [](hearth::World& world, int, const std::string& name) {
    if (name != "save") return;
    // The keys of both levels go, so the loss does not depend on which level the play is in when
    // it saves.
    world.Prefs().DeleteKey(Emberwild::LevelKeys::Level("Forest", Emberwild::LevelKeys::InventoryCounts));
    world.Prefs().DeleteKey(Emberwild::LevelKeys::Level("Snow", Emberwild::LevelKeys::InventoryCounts));
  };
  const app::SoakRun run = app::RunSoak(options);
  ASSERT_TRUE(run.violation) << Tail(run);
  EXPECT_NE(run.violation->what.find("the save does not hold"), std::string::npos) << run.violation->what;
}

TEST(Soak, TheCommandRefusesUnknownWords) {
  std::ostringstream out, err;
  EXPECT_EQ(app::RunSoakCommand({"--seeds", "many"}, out, err), 2);
  EXPECT_NE(err.str().find("usage: emberwild soak"), std::string::npos);
}

}  // namespace
