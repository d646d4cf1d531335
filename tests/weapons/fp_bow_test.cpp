// The bow: one press draws and looses, the pause between arrows, the arrow aimed at what the
// view's centre points at, and the wear that stops an arrow and opens the anvil.

#include "weapons/fp_bow.h"

#include <gtest/gtest.h>

#include "crafting/anvil_scene.h"
#include "hearth/game_object.h"
#include "hearth/physics.h"
#include "hearth/transform.h"
#include "weapons/launcher_scene.h"
#include "weapons/shafted_projectile.h"

namespace {

using weapons_test::LauncherScene;

// Bound to the bow by address, so it has to outlive the last attack a test makes.
struct Counter {
  int count = 0;
  void On() { ++count; }
};

TEST(FPBow, OnePressDrawsAndLoosesAnArrowForThePlayerAndEndsTheAim) {
  LauncherScene scene;
  scene.Draw(*scene.bow, "Wooden Bow");
  Counter attacks;
  scene.bow->m_Attack.AddListener(Emberwild::Callback<void()>::Bind<&Counter::On>(&attacks));
  ASSERT_FALSE(scene.hub->Aim.Active());

  EXPECT_TRUE(scene.bow->TryAttackOnce(scene.camera));

  const auto arrows = scene.Projectiles();
  ASSERT_EQ(arrows.size(), 1u);
  EXPECT_TRUE(arrows[0]->Launched());
  EXPECT_EQ(arrows[0]->Launcher(), scene.hub);
  EXPECT_FALSE(scene.hub->Aim.Active()) << "the release ends the draw";
  EXPECT_EQ(attacks.count, 1);
  EXPECT_FLOAT_EQ(scene.Durability(*scene.bow), 119) << "one point an arrow";
  // No step has run since the shot, so the clock still shows the moment of loosing: the pause is 1
  // s from there.
  EXPECT_FLOAT_EQ(scene.bow->m_NextTimeCanShoot, static_cast<float>(scene.Now()) + 1);
}

TEST(FPBow, TheNextArrowWaitsOutThePauseAndTheDrawnBowCannotBeDrawnBeforeIt) {
  LauncherScene scene;
  scene.Draw(*scene.bow, "Wooden Bow");
  ASSERT_TRUE(scene.bow->TryAttackOnce(scene.camera));
  const double loosed = scene.Now();

  scene.StepUntil(loosed + 0.9);
  EXPECT_FALSE(scene.bow->TryAttackOnce(scene.camera));
  EXPECT_FALSE(scene.hub->Aim.TryStart()) << "the drawn bow refuses the aim during the pause";
  EXPECT_EQ(scene.Projectiles().size(), 1u);

  // The pause is still running here, so only the holstering can have lifted the refusal. The aim
  // is stopped again before the bow returns to the hand, to leave no other aim active.
  scene.bow->On_Holster();
  EXPECT_TRUE(scene.hub->Aim.TryStart()) << "a bow not in hand does not hold up another's aim";
  scene.hub->Aim.ForceStop();
  scene.Draw(*scene.bow, "Wooden Bow");

  // The pause counts from the first arrow: neither the refused attempt at 0.9 s nor the holstering
  // and drawing has lengthened it.
  scene.StepUntil(loosed + 1.0);
  EXPECT_TRUE(scene.bow->TryAttackOnce(scene.camera));
  EXPECT_EQ(scene.Projectiles().size(), 2u);
}

TEST(FPBow, TheArrowLeavesFromItsOffsetTowardsWhatTheViewCentreHitsAndSticksThere) {
  LauncherScene scene;
  scene.Draw(*scene.bow, "Wooden Bow");
  // Moves the start 0.6 to the side, so that an arrow sent straight ahead would fly beside the
  // view's line and fail the checks below.
  scene.bow->m_SpawnOffset = {0.6f, 0, 0};
  ASSERT_TRUE(scene.bow->TryAttackOnce(scene.camera));
  Emberwild::ShaftedProjectile* arrow = scene.Projectiles().at(0);

  const hearth::Vector3 start = arrow->GetTransform().Position();
  const hearth::Vector3 bowAt = scene.bow->GetTransform().Position();
  EXPECT_NEAR(start.x, bowAt.x + 0.6f, 1e-4f);
  // The view's centre meets the wall's face at (0, 1.6, 20); the arrow aims there, not straight on.
  const hearth::Vector3 towards = (hearth::Vector3{0, 1.6f, 20} - start).Normalized();
  // Both vectors have length 1, so a dot product of 1 means the same direction.
  EXPECT_NEAR(hearth::Dot(arrow->GetTransform().Forward(), towards), 1, 1e-4f);

  // The limit of 120 steps makes an arrow that never lands fail at the next check instead of
  // looping for ever.
  for (int i = 0; i < 120 && !arrow->Done(); ++i) scene.Step();
  ASSERT_EQ(arrow->Outcome(), Emberwild::ProjectileOutcome::Stuck);
  EXPECT_EQ(arrow->LastHit().object, "Target");
  ASSERT_EQ(scene.target->taken.size(), 1u);
  EXPECT_EQ(scene.target->taken[0].Damager.Get(), scene.hub);
  EXPECT_LT(scene.target->taken[0].Delta, -90) << "barely slowed over 20 units";
  EXPECT_NEAR(arrow->GetTransform().Position().x, 0, 0.1f) << "it crossed onto the view's line";
}

TEST(FPBow, WithoutAnArrowTemplateItSaysSoAndNeitherWearsNorLooses) {
  LauncherScene scene;
  // Cleared before the draw. The attack's answer is left unchecked; what counts is the error, the
  // absent arrow and the durability still at 120.
  scene.bow->m_ArrowPrefab = {};
  scene.Draw(*scene.bow, "Wooden Bow");
  scene.bow->TryAttackOnce(scene.camera);
  EXPECT_TRUE(scene.log.Contains(hearth::LogLevel::Error,
                                 "[Wooden Bow.FPBow] - No arrow prefab assigned in the inspector! Please assign one."));
  EXPECT_TRUE(scene.Projectiles().empty());
  EXPECT_FLOAT_EQ(scene.Durability(*scene.bow), 120);
}

TEST(FPBow, ABowWornOutOpensTheAnvilAndLoosesNothing) {
  crafting_test::AnvilScene scene;
  scene.Run(0.6);
  hearth::GameObject& eye = scene.world->CreateGameObject("Eye");
  auto* camera = eye.AddComponent<hearth::Camera>();
  hearth::GameObject& held = scene.world->CreateGameObject("Bow");
  held.GetTransform().SetParent(&scene.world->Find("/Player")->GetTransform());
  auto* bow = held.AddComponent<Emberwild::FPBow>();
  // A real arrow is assigned, so that finding none at the end can only be due to the wear.
  bow->m_ArrowPrefab.value = scene.world->GetResources().LoadTemplate("Weapons/Arrow");
  scene.Run(0.1);
  // The wear goes to whatever item On_Draw is given, so an Axe serves here. It starts at 0, and
  // the attempt takes it to -1.
  bow->On_Draw(scene.Make("Axe", 0));

  bow->TryAttackOnce(camera);
  EXPECT_TRUE(scene.Inventory().State.Is(Emberwild::ET::InventoryState::Anvil));
  EXPECT_FLOAT_EQ(crafting_test::AnvilScene::Durability(*bow->CorrespondingItem), -1);
  EXPECT_TRUE(hearth::FindObjectsOfType<Emberwild::ShaftedProjectile>().empty());
}

}  // namespace
