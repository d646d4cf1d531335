/*
 * Checks how MainUi keeps one jewel count in step across the static wallet, the label, the "Jewel"
 * stacks in the inventory and the stored "myJewels". Creation reads the store into the wallet,
 * refleshJewels pushes the wallet outwards, and removing jewels from a holder lowers the wallet
 * through the jewel observer and then publishes. Each stack mirrors the whole count and not a
 * share of it, which explains most of the expected numbers. The remaining tests cover the lifetime
 * of the observer, the map panel and the tip for a locked level.
 */
#include "rewards/main_ui.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "hearth/type_registry.h"
#include "items/collection_utils.h"
#include "items/jewel_observer.h"
#include "rewards/rewards_scene.h"

namespace Emberwild {
namespace {

using rewards_test::RewardsOptions;
using rewards_test::RewardsScene;
using Stacks = std::vector<int>;

// Calls a handler by its name through the type registry with no arguments, so a handler that is
// renamed or unregistered fails here. An ASSERT leaves only this helper: the calling test goes on
// after a failed press.
void Press(hearth::Component& target, const char* handler) {
  const hearth::HandlerInfo* info = target.GetType().FindHandler(handler);
  ASSERT_NE(info, nullptr) << handler;
  std::string error;
  ASSERT_TRUE(info->invoke(&target, {}, error)) << error;
}

// ---------------------------------------------------------------- creation

TEST(MainUiCreation, ReadsTheStoredCountAndShowsIt) {
  struct Case {
    const char* name;
    std::optional<int> stored;
    bool label;
    int count;
    std::string shown;
  };
  const Case cases[] = {
      {"first run: nothing stored", std::nullopt, true, 0, "0"},
      {"a stored count", 12, true, 12, "12"},
      {"without a label the count is still read", 12, false, 12, "-"},
      {"a stored count below 0 reads as 0", -40, true, 0, "0"},
      {"the largest count is kept", 2147483647, true, 2147483647, "2147483647"},
  };
  for (const Case& c : cases) {
    // The wallet is static and outlives a scene. Starting from 99 shows that creation overwrites
    // it, also when nothing is stored and the result has to be 0.
    MainUi::myJewels = 99;
    RewardsScene scene({.label = c.label, .storedJewels = c.stored});
    EXPECT_EQ(MainUi::myJewels, c.count) << c.name;
    EXPECT_EQ(scene.Label(), c.shown) << c.name;
    // The correction of -40 to 0 stays in memory; the store still holds -40 after creation.
    EXPECT_EQ(scene.Stored(), c.stored) << c.name << ": creating reads, it does not write";
  }
}

TEST(MainUiCreation, AStoredCountBelowZeroIsWarnedOfOnce) {
  // The smallest int is written as a subtraction because 2147483648 does not fit an int as a
  // literal.
  RewardsScene scene({.storedJewels = -2147483647 - 1});
  EXPECT_EQ(MainUi::myJewels, 0);
  EXPECT_EQ(scene.log.Count(hearth::LogLevel::Warning,
                            "[MainUi] - The stored 'myJewels' held -2147483648, outside 0..2147483647; 0 was used."),
            1u);
  // Spending from a stack written above the count cannot wrap it either.
  MainUi::myJewels = 0;
  scene.Put(0, "Jewel", 5);
  int removed = 0;
  CollectionUtils::RemoveItems("Jewel", 5, scene.Inventory()->m_InventoryCollection, removed);
  EXPECT_EQ(MainUi::myJewels, 0);
}

// ---------------------------------------------------------------- publishing

TEST(MainUiReflesh, PublishesTheCountToTheLabelTheJewelStacksAndTheStore) {
  struct Case {
    const char* name;
    std::function<void(RewardsScene&)> inventory;
    int count;
    Stacks stacks;
    std::vector<std::string> holders;
  };
  // The expected stacks all carry the full count. With stacks of 3 and 4 and a wallet of 7, both
  // become 7: they are two copies of one number, not parts that add up to it.
  const Case cases[] = {
      {"sanctuary task with 4 jewels: the stack follows the count",
       [](RewardsScene& s) { s.Put(0, "Jewel", 4); },
       7,
       {7},
       {"Jewel", "-", "-"}},
      {"no stack: a new one of the whole count in the first free holder",
       [](RewardsScene& s) { s.Put(0, "Wood", 3); },
       7,
       {7},
       {"Wood", "Jewel", "-"}},
      {"two stacks are both set to the whole count",
       [](RewardsScene& s) {
         s.Put(0, "Jewel", 3);
         s.Put(2, "Jewel", 4);
       },
       7,
       {7, 7},
       {"Jewel", "-", "Jewel"}},
      {"a stack left at 0 is refilled, not joined by a second one",
       [](RewardsScene& s) { s.Put(1, "Jewel", 0); },
       5,
       {5},
       {"-", "Jewel", "-"}},
      {"nothing to mirror: no empty stack is made", [](RewardsScene&) {}, 0, {}, {"-", "-", "-"}},
      {"a count above the stack size stays one stack", [](RewardsScene&) {}, 12000, {12000}, {"Jewel", "-", "-"}},
  };
  for (const Case& c : cases) {
    RewardsScene scene;
    c.inventory(scene);
    // The wallet is set after the holders are filled, so the stacks and the count disagree until
    // the call below brings them together.
    MainUi::myJewels = c.count;

    scene.Ui().refleshJewels();

    EXPECT_EQ(scene.Label(), std::to_string(c.count)) << c.name;
    EXPECT_EQ(scene.JewelStacks(), c.stacks) << c.name;
    EXPECT_EQ(scene.Stored(), c.count) << c.name;
    for (std::size_t i = 0; i < c.holders.size(); ++i) {
      const auto& holder = scene.Holders()[i];
      // Empty holders are recorded as "-", which also catches a stack that was created in the
      // wrong slot or in addition to an existing one.
      EXPECT_EQ(holder->HasItem() ? holder->CurrentItem()->Name() : "-", c.holders[i]) << c.name << " holder " << i;
    }
  }
}

TEST(MainUiReflesh, OnTheLevelMapTheLabelAndStoreChangeButNoInventoryIsTouched) {
  // Both variants are needed: an existing stack must keep its 3, and without one no stack of 7 may
  // be created.
  for (const bool stack : {true, false}) {
    RewardsScene scene({.sceneName = "select"});
    if (stack) scene.Put(0, "Jewel", 3);
    MainUi::myJewels = 7;

    scene.Ui().refleshJewels();

    EXPECT_EQ(scene.Label(), "7");
    EXPECT_EQ(scene.Stored(), 7);
    EXPECT_EQ(scene.JewelStacks(), stack ? Stacks{3} : Stacks{}) << "with a stack: " << stack;
  }
}

TEST(MainUiReflesh, WithoutALabelNothingIsShownMirroredOrStored) {
  // The label is the condition for the whole publish. Without it the wallet's 9 reaches neither
  // the stack nor the store, and both keep their 4.
  RewardsScene scene({.label = false, .storedJewels = 4});
  scene.Put(0, "Jewel", 4);
  MainUi::myJewels = 9;

  scene.Ui().refleshJewels();

  EXPECT_EQ(scene.Label(), "-");
  EXPECT_EQ(scene.JewelStacks(), Stacks{4});
  EXPECT_EQ(scene.Stored(), 4);
}

TEST(MainUiReflesh, ALevelWithoutAnInventoryStillShowsAndStores) {
  // A missing inventory is not treated like a missing label: only the mirroring is skipped.
  RewardsScene scene({.inventory = false});
  MainUi::myJewels = 6;

  scene.Ui().refleshJewels();

  EXPECT_EQ(scene.Label(), "6");
  EXPECT_EQ(scene.Stored(), 6);
}

// ---------------------------------------------------------------- the jewel rule

// After every removal the wallet, each "Jewel" stack and the stored count agree, and the
// count fell by exactly the number of jewels taken.
TEST(MainUiJewelRule, EveryRemovalLowersTheCountByWhatWasTakenAndPublishes) {
  struct Case {
    const char* name;
    Stacks start;
    std::function<int(RewardsScene&)> spend;  // answers how many jewels were taken
    int count;
    Stacks stacks;
  };
  // Each spend runs through a different removal path, and each must lower the wallet exactly once.
  // The expected stacks tell a holder that was emptied, {}, from one that keeps its item at zero,
  // {0}.
  const Case cases[] = {
      {"a recipe takes part of the stack",
       {10},
       [](RewardsScene& s) {
         int removed = 0;
         CollectionUtils::RemoveItems("Jewel", 3, s.Holders(), removed);
         return removed;
       },
       7,
       {7}},
      {"a removal of the whole stack counts too",
       {10},
       [](RewardsScene& s) {
         int removed = 0;
         // The holder gives up its item here, so the jewels have to be counted although no stack
         // is left afterwards to read them from.
         s.Holders()[0]->RemoveFromStack(10, removed);
         return removed;
       },
       0,
       {}},
      {"a removal that keeps the item at 0",
       {10},
       [](RewardsScene& s) {
         // This overload reports no amount, so the lambda answers 10 itself: of the 25 asked for,
         // only the 10 in the stack can be taken.
         s.Holders()[0]->RemoveFromStack(25);
         return 10;
       },
       0,
       {0}},
      {"the inventory controller's removal",
       {10},
       [](RewardsScene& s) {
         s.Inventory()->RemoveItems("Jewel", 4);
         return 4;
       },
       6,
       {6}},
      {"two mirrored stacks both follow a spend from the first",
       {10, 10},
       [](RewardsScene& s) {
         int removed = 0;
         // The 4 come out of the first stack, the wallet drops from 10 to 6, and publishing then
         // sets the second stack to 6 as well.
         CollectionUtils::RemoveItems("Jewel", 4, s.Holders(), removed);
         return removed;
       },
       6,
       {6, 6}},
      {"asking for more than the wallet holds takes only the wallet",
       {10, 10},
       [](RewardsScene& s) {
         int removed = 0;
         // The two stacks look like 20 jewels but stand for the same 10. Taking 15 across both
         // must report 10, and the second stack disappears without paying for the other 5.
         CollectionUtils::RemoveItems("Jewel", 15, s.Holders(), removed);
         return removed;
       },
       0,
       {}},
      {"the anvil removes its cost and only publishes",
       {10},
       [](RewardsScene& s) {
         s.Inventory()->RemoveItems("Jewel", 2);
         // The removal has already lowered the wallet and published it. Publishing again must
         // change nothing, so the count is 8 and not 6.
         s.Ui().refleshJewels();
         return 2;
       },
       8,
       {8}},
      {"other items leave the count alone",
       {10},
       [](RewardsScene& s) {
         s.Put(3, "Wood", 5);
         s.Inventory()->RemoveItems("Wood", 5);
         return 0;
       },
       10,
       {10}},
  };
  for (const Case& c : cases) {
    RewardsScene scene;
    for (std::size_t i = 0; i < c.start.size(); ++i) scene.Put(static_cast<int>(i), "Jewel", c.start[i]);
    // Each start stack shows the whole count, so the first one alone gives the wallet, even when
    // there are two.
    MainUi::myJewels = c.start.front();
    scene.Ui().refleshJewels();

    const int taken = c.spend(scene);

    // This ties the wallet to the amount the removal reported; the next line ties it to the
    // expected number, so a wrong report cannot hide a wrong count.
    EXPECT_EQ(MainUi::myJewels, c.start.front() - taken) << c.name;
    EXPECT_EQ(MainUi::myJewels, c.count) << c.name;
    EXPECT_EQ(scene.JewelStacks(), c.stacks) << c.name;
    EXPECT_EQ(scene.Label(), std::to_string(c.count)) << c.name;
    EXPECT_EQ(scene.Stored(), c.count) << c.name;
  }
}

TEST(MainUiJewelRule, AStackWrittenAboveTheCountCannotDriveItBelowZero) {
  RewardsScene scene;
  scene.Put(0, "Jewel", 50);
  MainUi::myJewels = 20;

  // The stack can give 30 but the wallet holds 20, so the count stops at 0 instead of reaching
  // -10.
  scene.Holders()[0]->RemoveFromStack(30);

  EXPECT_EQ(MainUi::myJewels, 0);
  EXPECT_EQ(scene.Stored(), 0);
}

// Stands in for an observer that was installed before any main screen, and adds up what it is told
// so a test can see whether jewels reached it.
class CountingObserver : public JewelObserver {
 public:
  int removed = 0;
  void OnJewelsRemoved(ItemHolder&, int count) override { removed += count; }
};

TEST(MainUiJewelRule, TheWalletListensWhileAnyMainUiLivesAndThenPutsThePreviousObserverBack) {
  CountingObserver before;
  // Installed before the scene and destroyed after it, so the inner block has a known observer to
  // replace and to put back.
  ScopedJewelObserver installed(before);
  {
    RewardsScene scene;
    EXPECT_NE(&CurrentJewelObserver(), &before);
    // A second main screen that goes first must not take the wallet with it.
    hearth::GameObject& second = scene.world->CreateGameObject("Second MainUi");
    second.AddComponent<MainUi>();
    // The first screen goes while the second lives, so the wallet's observer must not depend on
    // the screen that happened to be created first.
    scene.world->DestroyImmediate(&scene.Ui().GetGameObject());
    scene.Put(0, "Jewel", 10);
    MainUi::myJewels = 10;
    int removed = 0;
    scene.Holders()[0]->RemoveFromStack(3, removed);
    EXPECT_EQ(MainUi::myJewels, 7) << "the second main screen still keeps the wallet";
    // The replaced observer hears nothing while a screen lives; the removal is not passed on to
    // it.
    EXPECT_EQ(before.removed, 0);
  }
  // The scene took the last main screen with it, and the address must be that of the earlier
  // observer again.
  EXPECT_EQ(&CurrentJewelObserver(), &before);
}

// ---------------------------------------------------------------- map and lock

TEST(MainUiMap, OpenMapShowsAHiddenPanelAndOtherwiseDoesNothing) {
  struct Case {
    const char* name;
    bool panel;
    bool shown;
  };
  const Case cases[] = {{"hidden panel", true, false}, {"shown panel", true, true}, {"no panel", false, false}};
  for (const Case& c : cases) {
    RewardsScene scene({.mapPanel = c.panel});
    scene.Map().SetActive(c.shown);

    Press(scene.Ui(), "openMap");

    // With a panel it ends up shown whether or not it was before. Without one the press must still
    // succeed, and the map object stays hidden.
    EXPECT_EQ(scene.Map().ActiveSelf(), c.panel || c.shown) << c.name;
  }
}

TEST(MainUiMap, LocktipsTellsHowToUnlockInTheStoredLanguage) {
  struct Case {
    std::optional<std::string> language;
    const char* tip;
  };
  // The comparison with "English" is exact; an absent key, "Chinese" and the lower-case "english"
  // share one tip.
  const Case cases[] = {
      {std::nullopt, "必须在上一关卡获得5颗星星才可以解锁此关卡"},
      {"Chinese", "必须在上一关卡获得5颗星星才可以解锁此关卡"},
      {"english", "必须在上一关卡获得5颗星星才可以解锁此关卡"},
      {"English", "You must get all the stars at the previous level."},
  };
  for (const Case& c : cases) {
    RewardsScene scene({.sceneName = "select", .language = c.language});

    Press(scene.Ui(), "locktips");

    EXPECT_EQ(scene.Tip(), c.tip) << c.language.value_or("(absent)");
  }
}

}  // namespace
}  // namespace Emberwild
