// The crafting panel of the forest's bag, played through its own widgets: categories, recipe
// slots, the inspector's buttons and the queue's elements.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "crafting/crafting_list.h"
#include "crafting/crafting_menu.h"
#include "crafting/crafting_queue.h"
#include "crafting/queue_element.h"
#include "crafting/recipe_inspector.h"
#include "framework/tipsys.h"
#include "hearth/ads.h"
#include "hearth/ui_driver.h"
#include "hearth/world.h"
#include "inventory/gui_controller.h"
#include "inventory/inventory_controller.h"
#include "inventory/item_container.h"
#include "items/item_database.h"
#include "items/savable_item.h"
#include "rewards/game_tasks.h"
#include "rewards/gametask.h"
#include "rewards/main_ui.h"
#include "storage/pref_arrays.h"
#include "world/item_pickup.h"

namespace {

using Emberwild::CraftData;
using Emberwild::CraftingQueue;
using Emberwild::GameTaskId;
using Emberwild::QueueElement;
using Emberwild::RecipeInspector;

// Frame length of the simulated clock. Expected times below are built from it, so 240 frames make
// the 4 s of one Wooden Club.
constexpr double kFrame = 1.0 / 60;
constexpr const char* kPanel = "/Canvas/Crafting Window";

// The forest with an empty bag and hotbar, the bag open.
class CraftingPanel : public ::testing::Test {
 protected:
  // The jewel count is static and would carry over from an earlier test, so it is zeroed before
  // the scene loads. The bag is emptied only after a second of frames, once the level has started,
  // and opened last so that the panel's widgets can be clicked.
  void SetUp() override {
    Emberwild::MainUi::myJewels = 0;
    ASSERT_TRUE(world.LoadSceneNow("forest2"));
    Run(1);
    EmptyBag();
    ASSERT_TRUE(Inventory().SetState.Try(Emberwild::ET::InventoryState::Normal));
    Run(0.1);
  }

  // Rounds to the nearest whole frame. Adding 0.5 before the cast matters because 1.7 / kFrame may
  // come out a hair under 102, and plain truncation would then lose a frame.
  void Run(double seconds) {
    const int frames = static_cast<int>(seconds / kFrame + 0.5);
    for (int i = 0; i < frames; ++i) world.Step(kFrame);
  }

  // Clears the hotbar as well as the bag, so that neither holds items a test did not give. Slots
  // without a holder are passed over.
  void EmptyBag() {
    for (const char* name : {"Inventory", "Hotbar"})
      for (const hearth::Ref<Emberwild::Slot>& slot : Container(name).Slots())
        if (slot && slot->ItemHolder()) slot->ItemHolder()->SetItem(nullptr);
  }

  Emberwild::InventoryController& Inventory() { return *Emberwild::InventoryController::Instance(); }
  Emberwild::ItemContainer& Container(const char* name) {
    Emberwild::ItemContainer* container = Emberwild::GUIController::Instance()->GetContainer(name);
    EXPECT_NE(container, nullptr) << name;
    return *container;
  }
  Emberwild::ItemContainer& Bag() { return Container("Inventory"); }
  // Counts the bag alone. Tests that reload the level add the hotbar's count themselves, because
  // restored items may land in either.
  int Count(const char* item) { return Bag().GetItemCount(item); }
  void Give(const char* item, int amount) { ASSERT_TRUE(Bag().TryAddItem(item, amount)) << item; }
  // The reference points at the database's own entry, so it can be handed to a CraftData as a
  // pointer without being kept alive here.
  const Emberwild::ItemData& Item(const char* name) {
    const Emberwild::ItemData* data = nullptr;
    EXPECT_TRUE(Inventory().Database()->FindItemByName(name, data)) << name;
    return *data;
  }

  // Looked up afresh on each call, so after a level change it yields the new scene's queue. Don't
  // keep the reference across LoadSceneNow.
  CraftingQueue& Queue() { return *hearth::FindObjectOfType<CraftingQueue>(); }
  RecipeInspector& Inspector() { return *hearth::FindObjectOfType<RecipeInspector>(); }

  // Finds the widget by its full path and clicks it through the UI driver, which reports in
  // `problem` why a click could not be made. Renaming a widget in the scene breaks the tests here.
  void Click(const std::string& path) {
    hearth::GameObject* widget = world.Find(path);
    ASSERT_NE(widget, nullptr) << path;
    std::string problem;
    ASSERT_TRUE(hearth::ClickWidget(*widget, problem)) << path << ": " << problem;
  }
  // Chooses the category and touches the item's recipe slot, as the player does.
  void Inspect(const char* category, const char* item) {
    // The category comes first because recipe slots outside the chosen category are inactive in
    // the hierarchy.
    Click(std::string(kPanel) + "/Categories/" + category);
    Click(std::string(kPanel) + "/Recipes/List/Recipe Slot (" + item + ")");
  }
  void Press(const char* button, int times = 1) {
    for (int i = 0; i < times; ++i) Click(std::string(kPanel) + "/Inspector/" + button);
  }
  // Inspects the recipe and crafts `amount` units through the inspector's buttons.
  void Order(const char* category, const char* item, int amount) {
    Inspect(category, item);
    // Touching a slot resets the amount to one, so an order for 3 needs two presses of Plus and an
    // order for 1 needs none.
    Press("Plus", amount - 1);
    Press("Craft");
  }

  // Newest order first: with three orders queued, index 0 is the last one placed and index 2 the
  // first. The vector is a snapshot and does not follow later changes.
  std::vector<QueueElement*> Elements() { return Queue().Elements(); }
  static std::string Label(const QueueElement& element) { return element.m_RemainedTime->m_Text; }
  // Gives an empty string when there is no tip object or text, so a comparison fails plainly
  // instead of crashing.
  std::string Tip() {
    Emberwild::Tipsys* tips = Emberwild::Tipsys::Instance();
    return tips != nullptr && tips->tipText ? tips->tipText->m_Text : std::string();
  }

  // A member of the fixture, so each test gets a world of its own. What outlives it, such as
  // static counters, must be reset by hand.
  hearth::World world;
};

// ---------------------------------------------------------------- the menu and the list

TEST_F(CraftingPanel, EachCategoryShowsTheCraftableItemsOfItsDatabaseCategoriesOnly) {
  // Pairs a panel button with the database categories it gathers. One button may cover several:
  // Weapons stands for five.
  struct Case {
    const char* button;
    std::vector<std::string> databaseCategories;
  };
  const Case cases[] = {{"Tools", {"Tools"}},
                        {"Weapons", {"Melee Weapon", "Bow", "Throwable", "Gun", "Ammunition"}},
                        {"Building", {"Building"}},
                        {"Survival", {"Food", "Drink", "Medical"}}};
  const auto& list = *hearth::FindObjectOfType<Emberwild::CraftingList>();
  for (const Case& c : cases) {
    Click(std::string(kPanel) + "/Categories/" + c.button);
    // The expected number is worked out from the database, so adding a recipe to the game does not
    // break the test.
    int expected = 0;
    for (const Emberwild::ItemCategory& category : Inventory().Database()->Categories())
      for (const Emberwild::ItemData& item : category.Items())
        if (item.IsCraftable() &&
            std::find(c.databaseCategories.begin(), c.databaseCategories.end(), category.Name()) !=
                c.databaseCategories.end())
          ++expected;
    int shown = 0;
    for (Emberwild::RecipeSlot* slot : list.GeneratedSlots()) {
      // Slots generated for other categories may still exist but be inactive. Only those the
      // player can see are counted.
      if (!slot->GetGameObject().ActiveInHierarchy()) continue;
      ++shown;
      const std::string& category = slot->Result()->Category();
      EXPECT_NE(std::find(c.databaseCategories.begin(), c.databaseCategories.end(), category),
                c.databaseCategories.end())
          << c.button << " shows " << slot->Result()->Name();
    }
    // The count and the category check above need each other: the count catches a missing recipe,
    // the category check a wrong one standing in its place.
    EXPECT_EQ(shown, expected) << c.button;
    // Without this, a button showing nothing would pass if its database categories were misspelt,
    // since both counts would be 0.
    EXPECT_GT(shown, 0) << c.button;
    const auto& menu = *hearth::FindObjectOfType<Emberwild::CraftingMenu>();
    EXPECT_EQ(menu.m_CategoryName->m_Text, menu.SelectedCategory.Get()->m_DisplayName) << c.button;
  }
}

// ---------------------------------------------------------------- the inspector

TEST_F(CraftingPanel, TheInspectorShowsWhatEachIngredientNeedsAndWhatTheBagHolds) {
  // The three ingredients cover the three situations for two spears: Wood exactly enough (4 of 4),
  // Stone short (1 of 2), and Plant Fibre absent (0 of 4).
  Give("Wood", 4);
  Give("Stone", 1);
  Inspect("Weapons", "Wooden Spear");  // 2 Wood, 1 Stone, 2 Plant Fibre, 5 s a unit
  Press("Plus");
  RecipeInspector& inspector = Inspector();
  struct Row {
    const char* each;
    const char* need;
    const char* have;
    bool enough;
  };
  // Need is the amount per unit times the two units chosen. Holding exactly the need counts as
  // enough, as the Wood row shows. The rows follow the order of the recipe's ingredients.
  const Row rows[] = {{"2", "4", "4", true}, {"1", "2", "1", false}, {"2", "4", "0", false}};
  for (std::size_t i = 0; i < 3; ++i) {
    const Emberwild::RequiredItemRow& row = inspector.m_RequiredItemsTable[i];
    EXPECT_EQ(row.m_AmountPerUnit->m_Text, rows[i].each) << i;
    EXPECT_EQ(row.m_TotalRequired->m_Text, rows[i].need) << i;
    EXPECT_EQ(row.m_HaveCount->m_Text, rows[i].have) << i;
    EXPECT_EQ(row.m_HaveCount->m_Color == row.m_HaveEnoughColor, rows[i].enough) << i;
  }
  EXPECT_EQ(inspector.m_RequiredItemsTable[0].m_ItemName->m_Text, Item("Wood").ShownName(false));
  // Rows beyond the recipe's last ingredient must be blank, or a recipe with few ingredients would
  // show leftovers from a longer one.
  for (std::size_t i = 3; i < inspector.m_RequiredItemsTable.size(); ++i) {
    EXPECT_EQ(inspector.m_RequiredItemsTable[i].m_ItemName->m_Text, "") << i;
    EXPECT_EQ(inspector.m_RequiredItemsTable[i].m_HaveCount->m_Text, "") << i;
  }
  EXPECT_EQ(inspector.m_TotalTime->m_Text, "ETA: 10s");
  EXPECT_EQ(inspector.m_DesiredAmount->m_Text, "x2");

  // Too little: the tip, no order, nothing taken.
  Press("Craft");
  // The tip says that there are not enough materials.
  EXPECT_EQ(Tip(), "材料不足");
  EXPECT_TRUE(Elements().empty());
  EXPECT_EQ(Count("Wood"), 4);
  // A refused press leaves the chosen amount alone. Only an accepted order sets it back to one.
  EXPECT_EQ(inspector.CurrentDesiredAmount(), 2);
}

TEST_F(CraftingPanel, MinusHoldsTheAmountBetweenOneAndTheMostButPlusMayPassIt) {
  Inspect("Weapons", "Wooden Club");  // 4 s a unit
  RecipeInspector& inspector = Inspector();
  struct Step {
    const char* button;
    int times;
    int amount;
    const char* label;
    const char* eta;
  };
  // The steps run in sequence, each starting from the amount the last one left. Plus has no upper
  // limit: 3 + 998 gives 1001. Minus subtracts and then clamps to 1..999, so 1001 becomes 1000 and
  // then 999, a drop of two for one press. The time is amount times 4 s, hence 4004 and 3996.
  const Step steps[] = {{"Minus", 1, 1, "x1", "ETA: 4s"},
                        {"Plus", 2, 3, "x3", "ETA: 12s"},
                        {"Plus", 998, 1001, "x1001", "ETA: 4004s"},
                        {"Minus", 1, 999, "x999", "ETA: 3996s"},
                        {"Minus", 998, 1, "x1", "ETA: 4s"},
                        {"Minus", 3, 1, "x1", "ETA: 4s"}};
  for (const Step& step : steps) {
    Press(step.button, step.times);
    EXPECT_EQ(inspector.CurrentDesiredAmount(), step.amount) << step.button << " x" << step.times;
    EXPECT_EQ(inspector.m_DesiredAmount->m_Text, step.label);
    EXPECT_EQ(inspector.m_TotalTime->m_Text, step.eta);
  }
  // A new touch of a slot starts again from one.
  Press("Plus", 4);
  Inspect("Weapons", "Wooden Club");
  EXPECT_EQ(inspector.CurrentDesiredAmount(), 1);
}

TEST_F(CraftingPanel, ACraftTakesTheWholeOrdersIngredientsAndGoesBackToOneUnit) {
  Give("Wood", 10);
  Order("Weapons", "Wooden Club", 3);
  // The whole order is paid at once: 3 units at 3 Wood take 9 of the 10, before any unit has been
  // made.
  EXPECT_EQ(Count("Wood"), 1);
  ASSERT_EQ(Elements().size(), 1u);
  EXPECT_EQ(Elements()[0]->AmountToCraftRemained(), 3);
  EXPECT_EQ(Inspector().CurrentDesiredAmount(), 1);
  EXPECT_EQ(Inspector().m_RequiredItemsTable[0].m_HaveCount->m_Text, "1");  // shown again
}

// About half of the craft presses that reach the queue play a video, refused orders too;
// a press refused for want of materials plays none.
TEST_F(CraftingPanel, ARandomAdFollowsEveryOrderTriedButNotAShortage) {
  // Ad readiness and the list of shows are shared outside the world. The test therefore counts
  // from `before` and resets them at the end.
  hearth::Ads::SetReady("video", true);
  const std::size_t before = hearth::Ads::Shows().size();
  Give("Wood", 24);
  // Eight orders at 3 Wood use up all 24 and fill the queue. No time is run, so none finishes and
  // frees a place.
  for (int i = 0; i < 8; ++i) Order("Weapons", "Wooden Club", 1);
  // Pays for one more club, so the presses below pass the panel's materials check and are refused
  // by the full queue instead.
  Give("Wood", 3);
  Press("Craft", 32);  // the queue is full: every one is refused
  const std::size_t tried = hearth::Ads::Shows().size() - before;
  // 8 accepted and 32 refused orders make 40 tries, so about 20 videos are expected. The bounds
  // lie 15 away, more than four standard deviations, so a chance failure is very unlikely. If ads
  // followed only accepted orders, the count would seldom pass 5 and never 8.
  EXPECT_GT(tried, 5u);
  EXPECT_LT(tried, 35u);
  Inspect("Weapons", "Wooden Bow");  // no rope
  Press("Craft", 10);
  EXPECT_EQ(hearth::Ads::Shows().size() - before, tried);
  hearth::Ads::Reset();
}

// ---------------------------------------------------------------- the queue

TEST_F(CraftingPanel, TheNinthOrderIsRefusedWithNothingTaken) {
  Give("Wood", 30);
  for (int i = 0; i < 8; ++i) Order("Weapons", "Wooden Club", 1);
  ASSERT_EQ(Elements().size(), 8u);
  ASSERT_EQ(Count("Wood"), 6);
  Inspect("Weapons", "Wooden Club");
  // Two clubs cost exactly the 6 Wood left, so the refusal can only come from the full queue, not
  // from a shortage.
  Press("Plus");
  Press("Craft");
  EXPECT_EQ(Elements().size(), 8u);
  EXPECT_EQ(Count("Wood"), 6);
  EXPECT_EQ(Inspector().CurrentDesiredAmount(), 2);  // kept for the next try
  // Through the controller's attempt, as anything else would order.
  EXPECT_FALSE(Inventory().CraftItem.Try(CraftData{&Item("Wooden Club"), 1}));
  EXPECT_EQ(Count("Wood"), 6);
  // A finished order makes room again.
  Run(4.1);
  EXPECT_EQ(Elements().size(), 7u);
  EXPECT_TRUE(Inventory().CraftItem.Try(CraftData{&Item("Wooden Club"), 1}));
  EXPECT_EQ(Count("Wood"), 3);
}

TEST_F(CraftingPanel, AnOrderTheBagCannotPayIsRefusedByTheQueueToo) {
  Give("Wood", 5);
  // Called directly, past the inspector's own check, so the queue must refuse by itself. Two clubs
  // need 6 Wood and the bag holds 5.
  EXPECT_FALSE(Inventory().CraftItem.Try(CraftData{&Item("Wooden Club"), 2}));
  // Zero units would cost nothing and so could be paid for. The amount has to be refused in its
  // own right.
  EXPECT_FALSE(Inventory().CraftItem.Try(CraftData{&Item("Wooden Club"), 0}));
  EXPECT_FALSE(Inventory().CraftItem.Try(CraftData{&Item("Wood"), 1}));  // no recipe
  EXPECT_FALSE(Inventory().CraftItem.Try(CraftData{nullptr, 1}));
  EXPECT_TRUE(Elements().empty());
  EXPECT_EQ(Count("Wood"), 5);
}

TEST_F(CraftingPanel, TheLabelCountsTheUnitsSecondsUpAndTheFillFollowsIt) {
  Give("Wood", 6);
  Order("Weapons", "Wooden Club", 2);  // 4 s a unit
  QueueElement& element = *Elements()[0];
  // Right after the order, before any frame has run, the label already shows the full unit time
  // and both units.
  EXPECT_EQ(Label(element), "4s (x2)");
  EXPECT_FLOAT_EQ(element.m_ProgressBar->FillAmount(), 0);
  Run(1.7);  // 2.3 s left on the first unit
  EXPECT_EQ(Label(element), "3s (x2)");
  // The fill is the elapsed share of the current unit, not of the whole order: 1.7 of 4 s is
  // 0.425. The tolerance of 0.01 is a little over two frames, each adding about 0.004.
  EXPECT_NEAR(element.m_ProgressBar->FillAmount(), 1.7f / 4, 0.01f);
  Run(0.3);  // exactly 2 s left: no drift of the frames makes it read 3
  EXPECT_EQ(Label(element), "2s (x2)");
  while (Count("Wooden Club") == 0) world.Step(kFrame);
  // The loop stops on the very frame the first unit reaches the bag. At that moment the unit count
  // has dropped and the bar is back at zero, but the next unit's time has not been set. That
  // happens one frame later.
  EXPECT_EQ(Label(element), "0s (x1)");
  EXPECT_FLOAT_EQ(element.m_ProgressBar->FillAmount(), 0);
  world.Step(kFrame);
  EXPECT_EQ(Label(element), "4s (x1)");
}

TEST_F(CraftingPanel, OrdersRunOldestFirstAndOnlyTheActiveOneCounts) {
  Give("Wood", 20);
  Give("Stone", 2);
  Give("Plant Fibre", 10);
  Give("Stick", 2);
  Order("Weapons", "Wooden Club", 1);   // 4 s
  Order("Weapons", "Wooden Spear", 1);  // 5 s
  Order("Building", "Building Plan", 1);  // 3 s
  ASSERT_EQ(Elements().size(), 3u);
  EXPECT_EQ(Queue().ActiveElement()->Result()->Name(), "Wooden Club");
  // Index 0 is the newest order, the Building Plan, with its 3 s untouched.
  EXPECT_EQ(Label(*Elements()[0]), "3s (x1)");  // waiting orders keep their first label
  Run(4.05);
  EXPECT_EQ(Count("Wooden Club"), 1);
  EXPECT_EQ(Queue().ActiveElement()->Result()->Name(), "Wooden Spear");
  // The plan needs only 3 s and 4.05 have passed, so it would be done by now if waiting orders
  // also counted down.
  EXPECT_EQ(Count("Building Plan"), 0);
  // The spare time adds up: 9.05 s have now run against the 9 s needed, and 12.1 against 12 after
  // the last order. Shortening the first wait would leave the later checks too little room.
  Run(5);
  EXPECT_EQ(Count("Wooden Spear"), 1);
  EXPECT_EQ(Queue().ActiveElement()->Result()->Name(), "Building Plan");
  Run(3.05);
  EXPECT_EQ(Count("Building Plan"), 1);
  // The active order is cleared at once when the last one ends. The list of elements is checked
  // only after one more frame.
  EXPECT_EQ(Queue().ActiveElement(), nullptr);
  world.Step(kFrame);
  EXPECT_TRUE(Elements().empty());
}

TEST_F(CraftingPanel, CancellingDuringTheSecondOfThreeUnitsGivesBackTwoUnitsIngredients) {
  Give("Wood", 10);
  Order("Weapons", "Wooden Club", 3);  // 3 Wood a unit, 4 s
  ASSERT_EQ(Count("Wood"), 1);
  Run(5.5);  // the first unit done, the second half made
  ASSERT_EQ(Count("Wooden Club"), 1);
  QueueElement& element = *Elements()[0];
  EXPECT_EQ(element.AmountToCraftRemained(), 2);
  Click(element.GetGameObject().Path() + "/Cancel");
  // 1 Wood left plus 2 units at 3 each makes 7. The half-made unit is refunded in full, the
  // finished one not at all.
  EXPECT_EQ(Count("Wood"), 7);
  EXPECT_EQ(Count("Wooden Club"), 1);
  // The two cancelled units would have needed 6.5 s more, so 10 s is enough to expose a routine
  // that kept running.
  Run(10);
  EXPECT_EQ(Count("Wooden Club"), 1);  // the routine ended with its element
  EXPECT_TRUE(Elements().empty());
}

TEST_F(CraftingPanel, CancellingTheActiveOrderStartsTheOldestWaitingOneAndAWaitingOneLeavesItRunning) {
  Give("Wood", 20);
  Order("Weapons", "Wooden Club", 1);   // active
  Order("Weapons", "Wooden Club", 2);   // oldest waiting
  Order("Weapons", "Wooden Club", 3);   // newest
  // The orders cost 3, 6 and 9 Wood, 18 of the 20. The differing amounts let each refund below be
  // told apart: 3 for the active order, 9 for the newest.
  ASSERT_EQ(Count("Wood"), 2);
  Run(1);
  // Taken before any cancel, because the indexes shift once an element leaves the queue.
  std::vector<QueueElement*> shown = Elements();  // newest first
  ASSERT_EQ(shown.size(), 3u);
  QueueElement* newest = shown[0];
  QueueElement* oldestWaiting = shown[1];
  Click(shown[2]->GetGameObject().Path() + "/Cancel");
  EXPECT_EQ(Count("Wood"), 5);
  // The next order takes over within the cancel itself, with no frame run in between.
  EXPECT_EQ(Queue().ActiveElement(), oldestWaiting);
  EXPECT_TRUE(oldestWaiting->IsCrafting());
  Run(1);
  Click(newest->GetGameObject().Path() + "/Cancel");
  EXPECT_EQ(Count("Wood"), 14);
  EXPECT_EQ(Queue().ActiveElement(), oldestWaiting);
  // The surviving order started when the first was cancelled and has run 1 s. With 7.1 more it
  // passes the 8 s its two units need. Had the second cancel restarted it, only one club would be
  // done.
  Run(7.1);
  EXPECT_EQ(Count("Wooden Club"), 2);
  EXPECT_EQ(Count("Wood"), 14);
}

// ---------------------------------------------------------------- tasks and saves

TEST_F(CraftingPanel, TheFirstFinishedWeaponOrderPaysTheWeaponTaskOnce) {
  // Wood for three clubs: two for the order that earns the reward and one for a second order that
  // must not.
  Give("Wood", 12);
  Order("Weapons", "Wooden Club", 2);
  Run(4.05);  // one of two units: not finished yet
  EXPECT_FALSE(Emberwild::Gametask::Instance()->IsComplete(GameTaskId::Weapon));
  Run(4.05);
  EXPECT_TRUE(Emberwild::Gametask::Instance()->IsComplete(GameTaskId::Weapon));
  EXPECT_FALSE(Emberwild::Gametask::Instance()->IsComplete(GameTaskId::Clothes));
  // The wallet started at 0 in SetUp, so 2 is exactly one task reward.
  EXPECT_EQ(Emberwild::MainUi::myJewels, 2);
  Order("Weapons", "Wooden Club", 1);
  Run(4.1);
  EXPECT_EQ(Count("Wooden Club"), 3);
  EXPECT_EQ(Emberwild::MainUi::myJewels, 2);
  // The finished order saved the bag.
  const std::vector<std::string> saved = Emberwild::PrefArrays::GetStringArray("ForestinventoryItme", world.Prefs());
  EXPECT_NE(std::find(saved.begin(), saved.end(), "Wooden Club"), saved.end());
}

TEST_F(CraftingPanel, FeetEquipmentCompletesTheClothesTaskOnly) {
  Give("Leather", 3);
  Order("Clothes", "Leather Boots", 1);
  // One pair of boots takes 8 s.
  Run(8.1);
  EXPECT_EQ(Count("Leather Boots"), 1);
  EXPECT_TRUE(Emberwild::Gametask::Instance()->IsComplete(GameTaskId::Clothes));
  EXPECT_FALSE(Emberwild::Gametask::Instance()->IsComplete(GameTaskId::Weapon));
  EXPECT_EQ(Emberwild::MainUi::myJewels, 2);
}

// ---------------------------------------------------------------- nothing vanishes

TEST_F(CraftingPanel, AUnitTheBagHasNoRoomForIsDroppedBesideThePlayer) {
  Give("Wood", 3);
  // The order is placed before the bag is filled. Paying for it empties the slot that held the
  // Wood, and that place would otherwise be free for the club.
  Order("Weapons", "Wooden Club", 1);
  // Fill every other place of the bag.
  while (Bag().TryAddItem("Stone", 1)) {
  }
  // The level may have pickups of its own, so the test looks for exactly one more than before.
  const std::size_t before = hearth::FindObjectsOfType<Emberwild::ItemPickup>().size();
  Run(4.1);
  EXPECT_EQ(Count("Wooden Club"), 0);
  std::vector<Emberwild::ItemPickup*> pickups = hearth::FindObjectsOfType<Emberwild::ItemPickup>();
  ASSERT_EQ(pickups.size(), before + 1);
  int clubs = 0;
  // Sums stack sizes, not pickups, so the check is on the number of clubs. Pickups with no item
  // set are passed over.
  for (Emberwild::ItemPickup* pickup : pickups)
    if (pickup->ItemToAdd && pickup->ItemToAdd->Name() == "Wooden Club") clubs += pickup->ItemToAdd->CurrentInStack();
  EXPECT_EQ(clubs, 1);
}

TEST_F(CraftingPanel, ARefundTheBagHasNoRoomForIsDroppedBesideThePlayer) {
  Give("Wood", 9);
  Order("Weapons", "Wooden Club", 3);
  while (Bag().TryAddItem("Stone", 1)) {
  }
  Click(Elements()[0]->GetGameObject().Path() + "/Cancel");
  int wood = 0;
  for (Emberwild::ItemPickup* pickup : hearth::FindObjectsOfType<Emberwild::ItemPickup>())
    if (pickup->ItemToAdd && pickup->ItemToAdd->Name() == "Wood") wood += pickup->ItemToAdd->CurrentInStack();
  // No unit was finished, so all 3 x 3 Wood must lie on the ground. Wood is summed over every
  // pickup without a baseline, so the total relies on the level having no loose Wood of its own.
  EXPECT_EQ(wood, 9);
}

TEST_F(CraftingPanel, IngredientsOfOrdersStillRunningWhenTheLevelIsLeftAreInTheBagOnReturn) {
  Give("Wood", 10);
  Give("Stick", 1);
  Give("Plant Fibre", 3);
  Order("Building", "Building Plan", 1);  // 3 s, saves when it finishes
  Order("Weapons", "Wooden Club", 3);     // 9 Wood, waiting then running
  ASSERT_EQ(Count("Wood"), 1);
  // The plan ends at 3 s and its save runs while the club order is still unfinished. That save has
  // to include the 9 Wood already taken from the bag, or leaving the level would lose them.
  Run(4);  // the plan is done and saved; the first club is under way
  ASSERT_EQ(Count("Building Plan"), 1);
  ASSERT_EQ(Elements().size(), 1u);

  ASSERT_TRUE(world.LoadSceneNow("select"));
  Run(0.2);
  ASSERT_TRUE(world.LoadSceneNow("forest2"));
  Run(1);
  // A restored item may come back in the bag or the hotbar, so the two are counted together.
  EXPECT_EQ(Count("Building Plan") + Container("Hotbar").GetItemCount("Building Plan"), 1);
  // The 1 Wood left in the bag plus the 9 held by the order. The order itself is not resumed: its
  // ingredients return, and the queue starts empty.
  EXPECT_EQ(Count("Wood"), 10);
  EXPECT_EQ(Count("Wooden Club"), 0);
  EXPECT_TRUE(Queue().Elements().empty());
}

// A unit dropped for want of room runs the bag save: that save holds the dropped unit on the
// ground and the ingredients of the units still to come, neither twice.
TEST_F(CraftingPanel, AUnitDroppedWhileAnOrderRunsIsSavedOnceWithTheRestOfTheOrder) {
  Give("Wood", 6);
  Order("Weapons", "Wooden Club", 2);
  while (Bag().TryAddItem("Stone", 1)) {
  }
  // The first club finds the bag full of Stone and is dropped, while 3 Wood are still tied up in
  // the second unit.
  Run(4.1);
  ASSERT_EQ(Elements().size(), 1u);
  ASSERT_EQ(Elements()[0]->AmountToCraftRemained(), 1);

  ASSERT_TRUE(world.LoadSceneNow("select"));
  Run(0.2);
  ASSERT_TRUE(world.LoadSceneNow("forest2"));
  Run(1);
  // Only the second unit's 3 Wood come back. A total of 6 would mean the dropped club had been
  // refunded as well.
  EXPECT_EQ(Count("Wood") + Container("Hotbar").GetItemCount("Wood"), 3);
  int clubs = Count("Wooden Club") + Container("Hotbar").GetItemCount("Wooden Club");
  for (Emberwild::ItemPickup* pickup : hearth::FindObjectsOfType<Emberwild::ItemPickup>())
    if (pickup->ItemToAdd && pickup->ItemToAdd->Name() == "Wooden Club") clubs += pickup->ItemToAdd->CurrentInStack();
  EXPECT_EQ(clubs, 1);
}

// A gun's jewels are spent from the wallet; a cancel gives them back to it, and so does
// leaving the level with the order unfinished (the wallet, not the saved bag, keeps them).
TEST_F(CraftingPanel, AnUnfinishedOrdersJewelsGoBackToTheWallet) {
  Emberwild::MainUi::myJewels = 5;
  // Carries the wallet's new amount into the bag, where jewels are counted as the item "Jewel" and
  // can pay for a recipe.
  Emberwild::MainUi::Instance()->refleshJewels();
  // Round 0 cancels the order. Round 1 leaves it running, so that the level is left with it
  // unfinished.
  for (int round = 0; round < 2; ++round) {
    Give("Iron Ingot", 6);
    Give("Wood Plank", 1);
    Give("Gunpowder", 4);
    Order("Weapons", "Revolver", 1);  // 2 jewels, 30 s
    ASSERT_EQ(Elements().size(), 1u);
    EXPECT_EQ(Emberwild::MainUi::myJewels, 3);
    if (round == 0) {
      Click(Elements()[0]->GetGameObject().Path() + "/Cancel");
      EXPECT_EQ(Emberwild::MainUi::myJewels, 5);
      EXPECT_EQ(Count("Jewel"), 5);
      EXPECT_EQ(Count("Iron Ingot"), 6);
      // Removes the refunded ingredients so that round 1 starts with just what it is given. This
      // clears the bag's jewels too, so they are filled in again from the wallet.
      EmptyBag();
      Emberwild::MainUi::Instance()->refleshJewels();
    }
  }
  // No unit finishes or drops in this test, and those are the events that run the bag save
  // elsewhere, so the call is made here before leaving.
  Inventory().GetInventoryItem();
  ASSERT_TRUE(world.LoadSceneNow("select"));
  Run(0.2);
  // 3 left plus the 2 refunded. The same 5 is expected after the return: 3 would mean the refund
  // was lost, and 7 that it was paid both to the wallet and from the saved bag.
  EXPECT_EQ(Emberwild::MainUi::myJewels, 5);
  EXPECT_EQ(world.Prefs().GetInt("myJewels"), 5);
  ASSERT_TRUE(world.LoadSceneNow("forest2"));
  Run(1);
  EXPECT_EQ(Emberwild::MainUi::myJewels, 5);
  EXPECT_EQ(Count("Iron Ingot"), 6);
  EXPECT_EQ(Count("Gunpowder"), 4);
}

// With no room in the saved bag or hotbar, a running order's ingredients are saved as lying
// beside the player and found there on return.
TEST_F(CraftingPanel, IngredientsTheSavedBagHasNoRoomForLieBesideThePlayerOnReturn) {
  Give("Wood", 9);
  Order("Weapons", "Wooden Club", 3);
  while (Bag().TryAddItem("Stone", 1)) {
  }
  // The hotbar must be filled as well, since saved ingredients can also go there when the bag is
  // full.
  while (Container("Hotbar").TryAddItem("Stone", 1)) {
  }
  Inventory().GetInventoryItem();
  ASSERT_TRUE(world.LoadSceneNow("select"));
  Run(0.2);
  ASSERT_TRUE(world.LoadSceneNow("forest2"));
  Run(1);
  int wood = Count("Wood") + Container("Hotbar").GetItemCount("Wood");
  for (Emberwild::ItemPickup* pickup : hearth::FindObjectsOfType<Emberwild::ItemPickup>())
    if (pickup->ItemToAdd && pickup->ItemToAdd->Name() == "Wood") wood += pickup->ItemToAdd->CurrentInStack();
  EXPECT_EQ(wood, 9);
  // Together with the total of 9, this shows that none of the Wood was squeezed into the full bag.
  EXPECT_EQ(Count("Wood"), 0);
}

}  // namespace
