// The spear: the throw leaves the hand after its delay, the pause between throws, the aim that
// goes on, and the wear that keeps the spear in hand.

#include "weapons/fp_spear.h"

#include <gtest/gtest.h>

#include "hearth/game_object.h"
#include "weapons/launcher_scene.h"
#include "weapons/shafted_projectile.h"

namespace {

using weapons_test::LauncherScene;

// The attack is accepted and paid for at once, 60 durability to 59, while the projectile appears
// later, between 0.25 and 0.32 s after the press. In between the throw is counted in
// `PendingThrows()`.
TEST(FPSpear, TheSpearLeavesTheHandAfterTheDelayAndTheAimGoesOn) {
  LauncherScene scene;
  scene.Draw(*scene.spear, "Wooden Spear");
  ASSERT_TRUE(scene.spear->TryAttackOnce(scene.camera));
  const double thrown = scene.Now();
  EXPECT_TRUE(scene.hub->Aim.Active()) << "throwing does not end the aim";
  EXPECT_FLOAT_EQ(scene.Durability(*scene.spear), 59) << "worn before it leaves the hand";

  scene.StepUntil(thrown + 0.25);
  EXPECT_TRUE(scene.Projectiles().empty()) << "still in the swing";
  EXPECT_EQ(scene.spear->PendingThrows(), 1);
  scene.StepUntil(thrown + 0.32);
  const auto spears = scene.Projectiles();
  ASSERT_EQ(spears.size(), 1u);
  EXPECT_EQ(spears[0]->Launcher(), scene.hub);
  EXPECT_EQ(scene.spear->PendingThrows(), 0);
}

// The pause ends between 1.45 and 1.52 s after the first throw began.
TEST(FPSpear, TheNextThrowWaitsOutThePause) {
  LauncherScene scene;
  scene.Draw(*scene.spear, "Wooden Spear");
  ASSERT_TRUE(scene.spear->TryAttackOnce(scene.camera));
  const double thrown = scene.Now();
  scene.StepUntil(thrown + 1.45);
  EXPECT_FALSE(scene.spear->CanThrow());
  EXPECT_FALSE(scene.spear->TryAttackOnce(scene.camera));
  // The aim outlives the throw, so it has to be stopped by hand before `TryStart` can be asked to
  // raise the spear anew.
  scene.hub->Aim.ForceStop();
  EXPECT_FALSE(scene.hub->Aim.TryStart()) << "the spear in hand cannot be raised before it can be thrown";
  scene.StepUntil(thrown + 1.52);
  EXPECT_TRUE(scene.spear->TryAttackOnce(scene.camera)) << "raises and throws in one press";
  // 30 frames are 0.5 s, longer than the release delay; the first spear still exists, which makes
  // two.
  scene.Step(30);
  EXPECT_EQ(scene.Projectiles().size(), 2u);
}

// The attack returns true although nothing flies: the wear from 0 to -1 is carried out and cancels
// the throw. 40 frames, about 0.67 s, outlast the release delay.
TEST(FPSpear, AWornOutSpearStaysInHand) {
  LauncherScene scene;
  scene.Draw(*scene.spear, "Wooden Spear", 0);
  EXPECT_TRUE(scene.spear->TryAttackOnce(scene.camera));
  scene.Step(40);
  EXPECT_TRUE(scene.Projectiles().empty());
  EXPECT_FLOAT_EQ(scene.Durability(*scene.spear), -1);
}

// The missing template is noticed before the wear, so durability stays at 60.
TEST(FPSpear, WithoutASpearTemplateItSaysSoAndThrowsNothing) {
  LauncherScene scene;
  scene.spear->m_SpearPrefab = {};
  scene.Draw(*scene.spear, "Wooden Spear");
  scene.spear->TryAttackOnce(scene.camera);
  scene.Step(40);
  EXPECT_TRUE(scene.log.Contains(hearth::LogLevel::Error, "The spear prefab is not assigned in the inspector!."));
  EXPECT_TRUE(scene.Projectiles().empty());
  EXPECT_FLOAT_EQ(scene.Durability(*scene.spear), 60);
}

// The throw was already accepted, so putting the spear away has to drop the pending one as well;
// otherwise it would leave a hand that no longer holds it.
TEST(FPSpear, ASpearPutAwayInTheSwingIsNotThrown) {
  LauncherScene scene;
  scene.Draw(*scene.spear, "Wooden Spear");
  ASSERT_TRUE(scene.spear->TryAttackOnce(scene.camera));
  scene.spear->On_Holster();
  scene.spear->GetGameObject().SetActive(false);
  scene.Step(40);
  EXPECT_TRUE(scene.Projectiles().empty());
  EXPECT_EQ(scene.spear->PendingThrows(), 0);
}

}  // namespace
