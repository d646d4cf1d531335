// The wear of held weapons: each use takes a point, and a use that wears the weapon out is
// cancelled and opens the anvil instead.

#include "weapons/weapon_wear.h"

#include <gtest/gtest.h>

#include <vector>

#include "crafting/anvil_scene.h"
#include "hearth/game_object.h"
#include "items/savable_item.h"
#include "rewards/main_ui.h"
#include "weapons/fp_object.h"

namespace {

using crafting_test::AnvilOptions;
using crafting_test::AnvilScene;
using Emberwild::FPObject;
using Emberwild::WeaponKind;
using Emberwild::WearOutcome;
using State = Emberwild::ET::InventoryState;

// A held object under the player, drawn with a new item.
struct Held {
  // The component lives on an object in the scene's world and is only referenced here, so the
  // scene must outlive this struct. The anvil is looked up from the component, which is why it is
  // assigned in the body, after the reference is bound.
  explicit Held(AnvilScene& scene, const std::string& item, std::optional<float> durability = {})
      : object(*scene.world->Find("/Player/Held")->AddComponent<FPObject>()) {
    anvilobj = Emberwild::FindLevelAnvil(object);
    object.On_Draw(scene.Make(item, durability));
  }
  WearOutcome Use(WeaponKind kind) { return Emberwild::Wear(object, kind, anvilobj); }
  // Reads through CorrespondingItem, which is null once the object is holstered, so call it only
  // while the item is drawn.
  float Durability() const { return AnvilScene::Durability(*object.CorrespondingItem); }

  FPObject& object;
  hearth::Ref<Emberwild::Anvil> anvilobj;
};

TEST(WearRules, EachKindPromptsBelowItsOwnThreshold) {
  struct Case {
    WeaponKind kind;
    const char* type;
    // Compared with the durability left after the point is taken: a use is worn out when that
    // value is below the threshold. At durability 1 a use leaves 0, which is below 1 for Hitscan
    // but not below 0 for the other kinds.
    float threshold;
  } cases[] = {{WeaponKind::Melee, "FPMelee", 0},
               {WeaponKind::Tool, "FPTool", 0},
               {WeaponKind::Hitscan, "FPHitscan", 1},
               {WeaponKind::Bow, "FPBow", 0},
               {WeaponKind::Spear, "FPSpear", 0}};
  // Ties the table to the rules, so a rule added without a case here fails the test.
  ASSERT_EQ(Emberwild::WearRules().size(), std::size(cases));
  for (const Case& c : cases) {
    EXPECT_STREQ(Emberwild::WearRuleOf(c.kind).type, c.type);
    EXPECT_EQ(Emberwild::WearRuleOf(c.kind).threshold, c.threshold) << c.type;
  }
}

// WornOut may stand only at the end of a list, because the loop expects the anvil to be open after
// the last use and at no earlier one.
TEST(WeaponWear, EachUseTakesAPointAndTheUseThatWearsItOutOpensTheAnvilInstead) {
  struct Case {
    WeaponKind kind;
    float durability;
    std::vector<WearOutcome> uses;
  } cases[] = {
      // A gun at 3 fires twice more (3 -> 2, 2 -> 1); the third try (1 -> 0) opens the anvil.
      {WeaponKind::Hitscan, 3, {WearOutcome::Worn, WearOutcome::Worn, WearOutcome::WornOut}},
      // A melee weapon at 1 lands 1 -> 0; the next blow (0 -> -1) opens the anvil.
      {WeaponKind::Melee, 1, {WearOutcome::Worn, WearOutcome::WornOut}},
      {WeaponKind::Tool, 1, {WearOutcome::Worn, WearOutcome::WornOut}},
      {WeaponKind::Bow, 2, {WearOutcome::Worn, WearOutcome::Worn, WearOutcome::WornOut}},
      {WeaponKind::Spear, 0, {WearOutcome::WornOut}},
  };
  for (const Case& c : cases) {
    const char* type = Emberwild::WearRuleOf(c.kind).type;
    // A fresh scene for each case, since the previous one ends with the anvil screen open.
    AnvilScene scene;
    scene.Run(0.6);
    Held held(scene, "Axe", c.durability);
    for (std::size_t i = 0; i < c.uses.size(); ++i) {
      EXPECT_EQ(held.Use(c.kind), c.uses[i]) << type << " use " << i;
      // The cancelled use pays its point too. The gun that starts at 3 reads 2, 1 and 0 after uses
      // 0, 1 and 2.
      EXPECT_FLOAT_EQ(held.Durability(), c.durability - 1 - static_cast<float>(i)) << type;
      const bool opened = i + 1 == c.uses.size();
      EXPECT_EQ(scene.Inventory().State.Is(State::Anvil), opened) << type << " use " << i;
    }
    // Compares addresses: the screen must show this level's anvil, not merely be in the anvil
    // state.
    EXPECT_EQ(scene.Gui().CurrentAnvil(), &scene.Anvil()) << type;
  }
}

// Durability has no floor at zero. Starting from 1, the three tries leave 0, -1 and -2, each below
// the Hitscan threshold of 1.
TEST(WeaponWear, EveryFurtherTryStaysWornOutAndOpensTheAnvilAgain) {
  AnvilScene scene;
  scene.Run(0.6);
  Held held(scene, "Pistol", 1.f);
  for (int attempt = 0; attempt < 3; ++attempt) {
    EXPECT_EQ(held.Use(WeaponKind::Hitscan), WearOutcome::WornOut) << attempt;
    EXPECT_FLOAT_EQ(held.Durability(), -static_cast<float>(attempt));
    EXPECT_TRUE(scene.Inventory().State.Is(State::Anvil)) << attempt;
    scene.Run(0.6);
    // Closing the screen between tries makes the next Anvil state proof of a new opening instead
    // of a leftover from the last one.
    ASSERT_TRUE(scene.Inventory().SetState.Try(State::Closed));
    scene.Run(0.6);
  }
}

TEST(WeaponWear, WhileTheScreenCannotOpenTheUseIsStillCancelledAndThePointTaken) {
  AnvilScene scene;
  scene.Run(0.6);
  // With the bag already open, the request for the anvil screen leaves the state at Normal. The
  // outcome therefore has to come from the durability alone: 0 goes to -1, below the Melee
  // threshold of 0.
  ASSERT_TRUE(scene.Inventory().SetState.Try(State::Normal));
  scene.Run(0.6);
  Held held(scene, "Axe", 0.f);
  EXPECT_EQ(held.Use(WeaponKind::Melee), WearOutcome::WornOut);
  EXPECT_FLOAT_EQ(held.Durability(), -1.f);
  EXPECT_TRUE(scene.Inventory().State.Is(State::Normal));
}

TEST(WeaponWear, AnItemWithoutDurabilityNeverWearsAndNeverPrompts) {
  AnvilScene scene;
  scene.Run(0.6);
  Held held(scene, "Rope");
  // The null property is what makes Wear answer Unworn. Hitscan is used below because it has the
  // highest threshold and would prompt first.
  EXPECT_EQ(held.object.m_Durability, nullptr);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(held.Use(WeaponKind::Hitscan), WearOutcome::Unworn);
  }
  EXPECT_TRUE(scene.Inventory().IsClosed());
}

TEST(WeaponWear, AWeaponRepairedAtTheAnvilCanBeUsedAgainAtOnce) {
  AnvilScene scene({.storedJewels = 3});
  scene.Give("Iron", 5);
  Emberwild::MainUi::Instance()->refleshJewels();
  scene.Run(0.6);
  Held held(scene, "Pistol", 1.f);
  ASSERT_EQ(held.Use(WeaponKind::Hitscan), WearOutcome::WornOut);
  // The pistol goes into the anvil while it is still held, so the holder and the held object share
  // one item.
  scene.Anvil().InputHolder()->SetItem(held.object.CorrespondingItem);
  scene.Gui().On_ButtonClicked();
  // Long enough for the repair to finish and the item to reach the result holder.
  scene.Run(4.1);
  // The same item must come back, not a replacement. That is why the held object sees the new
  // durability of 3 without being drawn again, and its next use (3 -> 2) counts as Worn.
  ASSERT_EQ(scene.Anvil().ResultHolder()->CurrentItem(), held.object.CorrespondingItem);
  EXPECT_FLOAT_EQ(held.Durability(), 3.f);
  EXPECT_EQ(held.Use(WeaponKind::Hitscan), WearOutcome::Worn);
}

TEST(WeaponWear, ALevelWithoutAnAnvilWarnsOnceOnTheFirstFrameAndStillCancelsTheUse) {
  AnvilScene scene({.anvil = false});
  scene.Run(0.6);
  Held held(scene, "Axe", 0.f);
  EXPECT_TRUE(scene.log.Contains(hearth::LogLevel::Warning, "No anvil in the scene"));
  // Clearing the log after the expected warning lets the final count of zero show that neither use
  // warned again.
  scene.log.Clear();
  EXPECT_EQ(held.Use(WeaponKind::Melee), WearOutcome::WornOut);
  EXPECT_EQ(held.Use(WeaponKind::Melee), WearOutcome::WornOut);
  EXPECT_FLOAT_EQ(held.Durability(), -2.f);
  EXPECT_TRUE(scene.Inventory().IsClosed());
  EXPECT_EQ(scene.log.Count(hearth::LogLevel::Warning), 0u);
}

TEST(FPObjectDraw, TakesTheItemsDurabilityAndLetsGoOfItOnHolster) {
  AnvilScene scene;
  scene.Run(0.5);
  auto& object = *scene.world->Find("/Player/Held")->AddComponent<FPObject>();
  EXPECT_EQ(object.m_ObjectName, "Unnamed");
  EXPECT_EQ(object.m_TargetFOV, 45);
  int draws = 0, holsters = 0;
  object.Draw.AddListener([&] { ++draws; });
  object.Holster.AddListener([&] { ++holsters; });

  auto axe = scene.Make("Axe", 30.f);
  object.On_Draw(axe);
  EXPECT_TRUE(object.IsEnabled);
  EXPECT_EQ(object.CorrespondingItem, axe);
  // The object holds the item's own property rather than a copy of its value, so wear taken
  // through the object lands on the item.
  EXPECT_EQ(object.m_Durability, axe->GetPropertyValue("Durability"));
  // The clock does not advance between the draw and this check, so the tolerance only covers
  // rounding.
  EXPECT_NEAR(object.LastDrawTime, scene.world->GetClock().now, 1e-4);
  EXPECT_EQ(draws, 1);

  object.On_Holster();
  EXPECT_FALSE(object.IsEnabled);
  EXPECT_EQ(object.CorrespondingItem, nullptr);
  EXPECT_EQ(object.m_Durability, nullptr);
  EXPECT_EQ(holsters, 1);
  EXPECT_EQ(object.Player(), &scene.Player());
}

}  // namespace
