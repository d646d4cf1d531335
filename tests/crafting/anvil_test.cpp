// The anvil's repair: what it costs, how long it takes, when it stops, what it spends, and
// the screen that shows it.

#include "crafting/anvil.h"

#include <gtest/gtest.h>

#include "crafting/anvil_gui.h"
#include "crafting/anvil_scene.h"
#include "hearth/preferences.h"
#include "hearth/ui_rich_text.h"
#include "inventory/item_container.h"
#include "items/savable_item.h"
#include "rewards/main_ui.h"

namespace {

using crafting_test::AnvilOptions;
using crafting_test::AnvilScene;
using Emberwild::Anvil;
using Emberwild::AnvilGUI;
using Emberwild::MainUi;
using State = Emberwild::ET::InventoryState;

// The whole markup is compared, so a change of size or style in the screen's text must be made
// here as well.
constexpr const char* kPlaceAnItem = "<size=20><i>Place an item here...</i></size>";
constexpr const char* kNoRepairNeeded = "<size=20><i>This item doesn't require repairing...</i></size>";

// ---------------------------------------------------------------------------------------
// The rules

TEST(AnvilRules, TheCostIsTheWornShareOfTheRecipeRoundedHalfToEvenPlusOne) {
  // The expected number is requirement x (1 - durability) x amount, rounded, plus one. For 0.99
  // that is 0.06, which rounds to 0 and gives 1. A negative durability counts as 0; without that
  // limit, -2 would give 18 + 1 instead of 7.
  struct Case {
    float requirement, durability;
    int amount, needs;
  } cases[] = {
      {0.6f, 0.0f, 10, 7},     // completely worn: 6 + 1
      {0.6f, 0.5f, 10, 4},     // half worn: 3 + 1
      {0.6f, 0.99f, 10, 1},    // almost intact still costs one
      {0.6f, 0.5f, 15, 5},     // 4.5 rounds to 4
      {0.6f, 0.75f, 10, 3},    // 1.5 rounds to 2
      {0.6f, 0.5f, 25, 9},     // 7.5 rounds to 8
      {0.5f, 0.5f, 10, 3},     // 2.5 rounds to 2
      {0.6f, 0.25f, 10, 5},    // 4.5 rounds to 4
      {0.6f, -2.0f, 10, 7},    // worn past empty costs what empty costs
      {0.6f, 0.0f, 1, 2},      // 0.6 rounds to 1
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Anvil::RepairCost(c.requirement, c.durability, c.amount), c.needs)
        << c.requirement << " x (1 - " << c.durability << ") x " << c.amount;
  }
}

TEST(AnvilRules, TheTimeIsTheWornShareOfTheRecipesDuration) {
  EXPECT_DOUBLE_EQ(Anvil::RepairTime(0.0f, 10), 10.0);
  EXPECT_DOUBLE_EQ(Anvil::RepairTime(0.75f, 10), 2.5);
  // Durability below zero is limited to zero here too; otherwise the time would be 4 x 10 = 40
  // seconds.
  EXPECT_DOUBLE_EQ(Anvil::RepairTime(-3.0f, 10), 10.0);
}

TEST(AnvilRules, ColoursAreWrittenAsHexadecimalTextWithAlpha) {
  EXPECT_EQ(AnvilGUI::ToHex({1, 0, 0, 1}), "#FF0000FF");
  // Channels are scaled by 255 and rounded to nearest: 0.55 gives 140.25, so 140 or 8C, and 0.36
  // gives 91.8, so 92 or 5C.
  EXPECT_EQ(AnvilGUI::ToHex({0.55f, 0.86f, 0.36f, 1}), "#8CDB5CFF");
  // Out-of-range channels are clamped, 2 to FF and -1 to 00, while 0.5 gives 127.5 and rounds up
  // to 128, or 80.
  EXPECT_EQ(AnvilGUI::ToHex({2, -1, 0.5f, 0}), "#FF008000");
}

// ---------------------------------------------------------------------------------------
// The input

TEST(AnvilInput, OnlyAWornCraftableItemIsReadyAndAnythingElseSaysItNeedsNoRepair) {
  // The first case meets every condition and the others each break one, so a wrong answer points
  // to the condition at fault.
  struct Case {
    const char* what;
    const char* item;
    std::optional<float> durability;
    bool ready;
  } cases[] = {
      {"worn axe", "Axe", 40.f, true},
      {"axe at full durability", "Axe", std::nullopt, false},
      {"axe above its default", "Axe", 120.f, false},
      {"durability but not craftable", "Relic", 2.f, false},
      {"craftable without durability", "Rope", std::nullopt, false},
  };
  for (const Case& c : cases) {
    AnvilScene scene;
    // Enough for the worn axe, which needs 5 (3.6 rounds to 4, plus one), so a shortage of wood
    // can't be the reason for a refusal.
    scene.Give("Wood", 10);
    ASSERT_TRUE(scene.OpenAnvil()) << c.what;
    auto item = scene.PutInInput(c.item, c.durability);
    EXPECT_EQ(scene.Anvil().InputItemReadyForRepair.Get(), c.ready) << c.what;
    scene.Gui().On_ButtonClicked();
    EXPECT_EQ(scene.Anvil().Repairing.Active(), c.ready) << c.what;
    if (!c.ready) {
      EXPECT_EQ(scene.Text(), kNoRepairNeeded) << c.what;
      // Longer than the longest repair of these items, the axe's 10 seconds, so a repair started
      // by mistake would have ended and shown itself in the checks below.
      scene.Run(11);
      EXPECT_EQ(scene.Anvil().InputHolder()->CurrentItem(), item) << c.what;
      EXPECT_EQ(scene.Count("Wood"), 10) << c.what;
    }
  }
}

TEST(AnvilInput, TheCostListsEveryIngredientWithWhatTheInventoryHoldsInItsColour) {
  AnvilScene scene;
  scene.Give("Wood", 5);
  ASSERT_TRUE(scene.OpenAnvil());
  EXPECT_EQ(scene.Text(), kPlaceAnItem);

  scene.PutInInput("Axe", 0.f);
  ASSERT_EQ(scene.Anvil().RequiredItems().size(), 1u);
  // The fields are the name, the amount needed and the amount held: a fully worn axe needs 7 of
  // the 10 Wood in its recipe, and the inventory has 5.
  EXPECT_EQ(scene.Anvil().RequiredItems()[0], (Anvil::RequiredItem{"Wood", 7, 5}));
  const std::string notEnough = scene.Gui().NotEnoughHex();
  EXPECT_EQ(notEnough, "#E64033FF");
  EXPECT_EQ(scene.Text(), "Requires: \n<color=" + notEnough + ">Wood x 7</color> \n");
  bool drawnInColour = false;
  // Runs the text through the label's own parser, since a colour in a form it doesn't understand
  // would still pass the string comparison above. The green channel 40 is 64 of 255, about 0.25,
  // hence the limit of 0.3.
  for (const hearth::TextRun& run : hearth::ParseRichText(scene.Text(), {}))
    if (run.text == "Wood x 7") drawnInColour = run.style.tagColor && run.style.color.g < 0.3f;
  EXPECT_TRUE(drawnInColour) << "the label's markup reads the colour text";

  scene.Gui().On_ButtonClicked();
  EXPECT_FALSE(scene.Anvil().Repairing.Active()) << "short of wood";

  scene.Give("Wood", 2);  // every inventory change recounts
  // The count follows the change at once, without a frame in between: 5 + 2 = 7, just enough, so
  // the colour switches as well.
  EXPECT_EQ(scene.Anvil().RequiredItems()[0].Has, 7);
  EXPECT_EQ(scene.Text(), "Requires: \n<color=" + scene.Gui().EnoughHex() + ">Wood x 7</color> \n");

  scene.PutInInput("Axe", 50.f);
  EXPECT_EQ(scene.Anvil().RequiredItems()[0].Needs, 4) << "half worn";
  scene.PutInInput("Axe", 99.f);
  EXPECT_EQ(scene.Anvil().RequiredItems()[0].Needs, 1) << "at least one of each";

  scene.Anvil().InputHolder()->SetItem(nullptr);
  EXPECT_EQ(scene.Text(), kPlaceAnItem);
}

// ---------------------------------------------------------------------------------------
// The repair

TEST(AnvilRepair, TakesTheWornShareOfTheRecipeTimeAndEndsWithTheSameItemFullyRepaired) {
  // Both cases start with 10 Wood. Fully worn costs 7 and leaves 3; at 75 the share is 0.6 x 0.25
  // x 10 = 1.5, which rounds to 2, plus one is 3, and leaves 7.
  struct Case {
    float durability;
    double seconds;
    int woodLeft;
  } cases[] = {{0.f, 10.0, 3}, {75.f, 2.5, 7}};
  // A new level for each case, so that wood spent and the result place filled by one don't carry
  // over to the next.
  for (const Case& c : cases) {
    AnvilScene scene;
    scene.Give("Wood", 10);
    ASSERT_TRUE(scene.OpenAnvil());
    auto axe = scene.PutInInput("Axe", c.durability);
    scene.Gui().On_ButtonClicked();
    ASSERT_TRUE(scene.Anvil().Repairing.Active()) << c.durability;

    // Stops shortly before the end. Progress is then about 0.985 for the 10 second repair and 0.94
    // for the 2.5 second one, both above the 0.9 checked below.
    scene.Run(c.seconds - 0.15);
    EXPECT_EQ(scene.Anvil().InputHolder()->CurrentItem(), axe) << c.durability;
    EXPECT_GT(scene.Anvil().RepairProgress.Get(), 0.9f) << c.durability;
    EXPECT_FLOAT_EQ(scene.Fill(), scene.Anvil().RepairProgress.Get()) << c.durability;
    EXPECT_EQ(scene.Count("Wood"), 10) << "nothing is spent before the end";

    // Goes 0.05 s past the nominal end, about three frames, to leave room for the repair's start
    // and end falling on frame boundaries.
    scene.Run(0.2);
    EXPECT_FALSE(scene.Anvil().InputHolder()->HasItem()) << c.durability;
    // The item is repaired in place and moved, not replaced by a new one, so whatever else it
    // carries stays with it.
    EXPECT_EQ(scene.Anvil().ResultHolder()->CurrentItem(), axe) << "the same instance";
    EXPECT_FLOAT_EQ(AnvilScene::Durability(*axe), 100.f);
    EXPECT_FLOAT_EQ(axe->GetPropertyValue("Durability")->Float().Default(), 100.f);
    EXPECT_EQ(scene.Count("Wood"), c.woodLeft) << c.durability;
    EXPECT_FALSE(scene.Anvil().Repairing.Active());
    EXPECT_EQ(scene.Anvil().RepairProgress.Get(), 0.f);
    EXPECT_EQ(scene.Fill(), 0.f);
    EXPECT_EQ(scene.Text(), kPlaceAnItem);
    const auto& resultSlots = scene.Gui().ResultContainer()->Slots();
    ASSERT_FALSE(resultSlots.empty());
    EXPECT_EQ(resultSlots[0]->CurrentItem(), axe) << "the result place shows it";
  }
}

TEST(AnvilRepair, AShortfallDuringTheRepairStopsItEmptiesTheBarAndSpendsNothing) {
  AnvilScene scene;
  scene.Give("Wood", 10);
  ASSERT_TRUE(scene.OpenAnvil());
  auto axe = scene.PutInInput("Axe", 0.f);
  scene.Gui().On_ButtonClicked();
  scene.Run(3);
  // Three of ten seconds have passed, so the bar stands near 0.3 and its later return to zero
  // means something.
  EXPECT_GT(scene.Fill(), 0.2f);

  // The removal makes the anvil recount and stop right away, which is why the checks follow
  // without running a frame.
  scene.Inventory().RemoveItems("Wood", 4);  // dropped: 6 left, 7 needed
  EXPECT_FALSE(scene.Anvil().Repairing.Active());
  EXPECT_EQ(scene.Anvil().RepairProgress.Get(), 0.f);
  EXPECT_EQ(scene.Fill(), 0.f);
  // Added to the 3 seconds before, this is more than the whole repair, so one that went on running
  // unseen would have finished.
  scene.Run(10);
  EXPECT_EQ(scene.Anvil().InputHolder()->CurrentItem(), axe);
  EXPECT_FLOAT_EQ(AnvilScene::Durability(*axe), 0.f);
  EXPECT_EQ(scene.Count("Wood"), 6);

  scene.Give("Wood", 1);  // enough again: the player presses once more
  scene.Gui().On_ButtonClicked();
  // A new press starts from the beginning, so the full 10 seconds are run, with a little to spare.
  // The 7 Wood are then all spent.
  scene.Run(10.1);
  EXPECT_EQ(scene.Anvil().ResultHolder()->CurrentItem(), axe);
  EXPECT_EQ(scene.Count("Wood"), 0);
}

TEST(AnvilRepair, TakingTheItemOutOrSwappingItStopsTheRepair) {
  AnvilScene scene;
  scene.Give("Wood", 10);
  ASSERT_TRUE(scene.OpenAnvil());
  scene.PutInInput("Axe", 0.f);
  scene.Gui().On_ButtonClicked();
  scene.Run(1);

  // A nearly intact axe put in mid-repair must not be finished on the worn one's clock.
  auto second = scene.PutInInput("Axe", 90.f);
  // The swap stops the repair but not the new axe's readiness: it can be repaired, after another
  // press.
  EXPECT_FALSE(scene.Anvil().Repairing.Active());
  EXPECT_TRUE(scene.Anvil().InputItemReadyForRepair.Get());
  EXPECT_EQ(scene.Fill(), 0.f);

  scene.Gui().On_ButtonClicked();
  scene.Anvil().InputHolder()->SetItem(nullptr);
  EXPECT_FALSE(scene.Anvil().Repairing.Active());
  // Twice what the second axe would need, as a tenth of its durability is worn and a tenth of 10
  // seconds is 1 second.
  scene.Run(2);
  EXPECT_FALSE(scene.Anvil().ResultHolder()->HasItem());
  EXPECT_FLOAT_EQ(AnvilScene::Durability(*second), 90.f);
  EXPECT_EQ(scene.Count("Wood"), 10);
}

// The result place is checked twice, when the repair starts and again when it ends, because an
// item can be put there in between.
TEST(AnvilRepair, AnOccupiedResultPlaceIsNeverOverwritten) {
  AnvilScene scene;
  scene.Give("Wood", 10);
  ASSERT_TRUE(scene.OpenAnvil());
  auto waiting = scene.Make("Rope");
  scene.Anvil().ResultHolder()->SetItem(waiting);
  scene.PutInInput("Axe", 50.f);
  scene.Gui().On_ButtonClicked();
  EXPECT_FALSE(scene.Anvil().Repairing.Active()) << "refused while the result place is taken";

  scene.Anvil().ResultHolder()->SetItem(nullptr);
  scene.Gui().On_ButtonClicked();
  ASSERT_TRUE(scene.Anvil().Repairing.Active());
  scene.Anvil().ResultHolder()->SetItem(waiting);  // dropped there meanwhile
  // The half-worn axe takes 5 seconds, so this passes the moment of completion. The anvil then
  // gives up: the axe stays in the input and no wood is spent.
  scene.Run(6);
  EXPECT_EQ(scene.Anvil().ResultHolder()->CurrentItem(), waiting);
  EXPECT_TRUE(scene.Anvil().InputHolder()->HasItem());
  EXPECT_FALSE(scene.Anvil().Repairing.Active());
  EXPECT_EQ(scene.Count("Wood"), 10);
}

// No frames are run in this test: with a duration of 0 the repair is finished by the time the
// button call returns.
TEST(AnvilRepair, ARecipeWithoutDurationFinishesAtOnceAndTheAnvilCanRepairAgain) {
  AnvilScene scene;
  scene.Give("Wood", 10);
  ASSERT_TRUE(scene.OpenAnvil());
  auto first = scene.PutInInput("Knife", 1.f);
  scene.Gui().On_ButtonClicked();
  EXPECT_EQ(scene.Anvil().ResultHolder()->CurrentItem(), first);
  // The activity must have ended as well, not just the item moved. The second knife below shows
  // that nothing of the first repair stands in the way of another.
  EXPECT_FALSE(scene.Anvil().Repairing.Active());

  scene.Anvil().ResultHolder()->SetItem(nullptr);
  auto second = scene.PutInInput("Knife", 1.f);
  scene.Gui().On_ButtonClicked();
  EXPECT_EQ(scene.Anvil().ResultHolder()->CurrentItem(), second);
  // A knife at 1 of 10 costs 0.6 x 0.9 x 1 = 0.54, which rounds to 1, plus one is 2. Two repairs
  // take 4 of the 10 Wood.
  EXPECT_EQ(scene.Count("Wood"), 6);
}

TEST(AnvilRepair, DeactivatingTheAnvilStopsTheRepairSoItCanStartAgainLater) {
  AnvilScene scene;
  scene.Give("Wood", 10);
  ASSERT_TRUE(scene.OpenAnvil());
  auto axe = scene.PutInInput("Axe", 50.f);
  scene.Gui().On_ButtonClicked();
  scene.Run(1);
  // Deactivating has to end the repair and clear the progress itself; otherwise the anvil would
  // come back marked as repairing with nothing left to finish the work.
  scene.Anvil().GetGameObject().SetActive(false);
  EXPECT_FALSE(scene.Anvil().Repairing.Active());
  EXPECT_EQ(scene.Fill(), 0.f);
  scene.Anvil().GetGameObject().SetActive(true);
  // The screen is still tied to this anvil, so the press works without interacting again. Half
  // worn, the axe needs 5 seconds from the new start.
  scene.Gui().On_ButtonClicked();
  scene.Run(5.1);
  EXPECT_EQ(scene.Anvil().ResultHolder()->CurrentItem(), axe);
}

// ---------------------------------------------------------------------------------------
// Jewels

TEST(AnvilJewels, ARepairThatSpendsJewelsLowersTheWalletByExactlyWhatItNeeds) {
  // The wallet holds 10 before the level loads, and the inventory shows it as a Jewel stack of the
  // same size.
  AnvilScene scene({.storedJewels = 10});
  scene.Give("Iron", 20);
  MainUi::Instance()->refleshJewels();  // the level's restore makes the mirror stack
  ASSERT_EQ(scene.Count("Jewel"), 10);
  ASSERT_TRUE(scene.OpenAnvil());
  auto pistol = scene.PutInInput("Pistol", 0.f);
  ASSERT_EQ(scene.Anvil().RequiredItems().size(), 2u);
  // A fully worn pistol needs 0.6 x 5 = 3 Iron plus one, and 0.6 x 3 = 1.8 Jewel, which rounds to
  // 2, plus one is 3.
  EXPECT_EQ(scene.Anvil().RequiredItems()[0], (Anvil::RequiredItem{"Iron", 4, 20}));
  EXPECT_EQ(scene.Anvil().RequiredItems()[1], (Anvil::RequiredItem{"Jewel", 3, 10}));

  scene.Gui().On_ButtonClicked();
  scene.Run(4.1);
  ASSERT_EQ(scene.Anvil().ResultHolder()->CurrentItem(), pistol);
  // The spending must arrive in the counter, the mirror stack, the stored preference and the label
  // alike. Taking the cost from both the stack and the wallet, one after the other, would leave 4
  // instead of 7.
  EXPECT_EQ(MainUi::myJewels, 7);
  EXPECT_EQ(scene.Count("Jewel"), 7);
  EXPECT_EQ(scene.world->Prefs().GetInt("myJewels"), 7);
  EXPECT_EQ(MainUi::Instance()->Jewels->m_Text, "7");
  EXPECT_EQ(scene.Count("Iron"), 16);
}

TEST(AnvilJewels, SpendingTheWholeWalletLeavesNoStackAndNoCount) {
  // Exactly the 3 Jewel that a fully worn pistol needs, so the wallet ends at zero and the mirror
  // stack has to go with it.
  AnvilScene scene({.storedJewels = 3});
  scene.Give("Iron", 5);
  MainUi::Instance()->refleshJewels();
  ASSERT_TRUE(scene.OpenAnvil());
  scene.PutInInput("Pistol", 0.f);
  scene.Gui().On_ButtonClicked();
  scene.Run(4.1);
  EXPECT_TRUE(scene.Anvil().ResultHolder()->HasItem());
  EXPECT_EQ(MainUi::myJewels, 0);
  EXPECT_EQ(scene.Count("Jewel"), 0);
}

TEST(AnvilJewels, TwoMirrorStacksDoNotMakeTheWalletLookTwiceAsFull) {
  AnvilScene scene({.storedJewels = 2});
  scene.Give("Iron", 5);
  const auto& holders = scene.Inventory().m_InventoryCollection;
  // Placed straight into two holders, so that there really are two stacks. Each is made with one
  // Jewel, and the refresh then sets both to the wallet's 2.
  holders[10]->SetItem(scene.Make("Jewel"));
  holders[11]->SetItem(scene.Make("Jewel"));
  MainUi::Instance()->refleshJewels();
  ASSERT_EQ(scene.Count("Jewel"), 4) << "each stack mirrors the wallet of 2";
  ASSERT_TRUE(scene.OpenAnvil());
  scene.PutInInput("Pistol", 0.f);
  // The amount held is taken from the wallet, 2, and not from the inventory count of 4, which
  // would wrongly cover the 3 needed and let the repair start.
  EXPECT_EQ(scene.Anvil().RequiredItems()[1], (Anvil::RequiredItem{"Jewel", 3, 2}));
  scene.Gui().On_ButtonClicked();
  EXPECT_FALSE(scene.Anvil().Repairing.Active());
  EXPECT_EQ(MainUi::myJewels, 2);
}

// ---------------------------------------------------------------------------------------
// The screen

TEST(AnvilScreen, OpensOnlyFromAClosedInventoryAndForgetsTheAnvilWhenClosed) {
  AnvilScene scene;
  // The waits before each step let the inventory's state gate pass, so a refused change is due to
  // the state itself and not to the time since the last one.
  scene.Run(0.6);
  ASSERT_TRUE(scene.Inventory().SetState.Try(State::Normal));
  scene.Run(0.6);
  // The inventory is open in another state here, so interacting must neither change that state nor
  // tie the screen to the anvil.
  scene.Anvil().OnInteract(scene.Player());
  EXPECT_TRUE(scene.Inventory().State.Is(State::Normal));
  EXPECT_EQ(scene.Gui().CurrentAnvil(), nullptr);

  ASSERT_TRUE(scene.Inventory().SetState.Try(State::Closed));
  scene.Run(0.6);
  scene.Anvil().OnInteract(scene.Player());
  EXPECT_TRUE(scene.Inventory().State.Is(State::Anvil));
  EXPECT_EQ(scene.Gui().CurrentAnvil(), &scene.Anvil());
  // The containers show the anvil's own holders, not copies, so an item dropped into the screen is
  // in the anvil at once.
  EXPECT_EQ(scene.Gui().InputContainer()->ItemHolders().at(0), scene.Anvil().InputHolder());
  EXPECT_EQ(scene.Gui().ResultContainer()->ItemHolders().at(0), scene.Anvil().ResultHolder());
  scene.Run(0.3);
  EXPECT_TRUE(scene.Gui().GetComponent<Emberwild::Window>()->IsOpen()) << "the window follows the state";

  scene.PutInInput("Axe", 10.f);
  scene.Run(0.6);
  // Closing through the inventory state, not through the screen, must also release the anvil and
  // reset the text, even with a worn axe still in the input.
  ASSERT_TRUE(scene.Inventory().SetState.Try(State::Closed));
  EXPECT_EQ(scene.Gui().CurrentAnvil(), nullptr);
  EXPECT_EQ(scene.Text(), kPlaceAnItem);
  // The anvil itself still takes the new axe; what must have ended is the screen's listening to
  // it.
  scene.PutInInput("Axe", 20.f);
  EXPECT_EQ(scene.Text(), kPlaceAnItem) << "a closed screen no longer follows the anvil";
}

TEST(AnvilScreen, TheRepairButtonStartsTheRepairOfTheShownAnvil) {
  AnvilScene scene;
  scene.Give("Wood", 10);
  scene.PutInInput("Axe", 50.f);
  // Wood and a worn axe are in place, so the one thing missing is an anvil tied to the screen. The
  // press must do nothing rather than fail.
  scene.Gui().m_RepairButton->Click();
  EXPECT_FALSE(scene.Anvil().Repairing.Active()) << "no anvil shown yet";
  ASSERT_TRUE(scene.OpenAnvil());
  scene.Run(0.3);  // the window's opening fade
  // The click's own answer is checked as well, since a window still fading in may not accept
  // presses yet.
  ASSERT_TRUE(scene.Gui().m_RepairButton->Click());
  EXPECT_TRUE(scene.Anvil().Repairing.Active());
}

}  // namespace
