/*
 * Checks when a ParticleSystem counts as playing, using a fire object with smoke as its child.
 * Play and Stop reach the child's emitter unless they are passed false, and an object that is not
 * active does not play.
 */
#include "hearth/particle_system.h"

#include <gtest/gtest.h>

#include "hearth/game_object.h"
#include "hearth/world.h"

namespace hearth {
namespace {

TEST(ParticleSystem, PlaysAndStopsWithOrWithoutItsChildrenAndOnlyWhileActive) {
  World world;
  GameObject& fire = world.CreateGameObject("Fire");
  GameObject& smoke = world.CreateGameObject("Smoke");
  smoke.GetTransform().SetParent(&fire.GetTransform());
  auto* flames = fire.AddComponent<ParticleSystem>();
  auto* puffs = smoke.AddComponent<ParticleSystem>();
  EXPECT_FALSE(flames->IsPlaying());

  flames->Play(false);
  EXPECT_TRUE(flames->IsPlaying());
  EXPECT_FALSE(puffs->IsPlaying());
  // The parent's emitter already plays here, yet the call must still reach the child.
  flames->Play();
  EXPECT_TRUE(puffs->IsPlaying());
  flames->Stop(false);
  EXPECT_FALSE(flames->IsPlaying());
  EXPECT_TRUE(puffs->IsPlaying());
  flames->Stop();
  EXPECT_FALSE(puffs->IsPlaying());

  flames->Play();
  fire.SetActive(false);
  EXPECT_FALSE(flames->IsPlaying());
  fire.SetActive(true);
  EXPECT_FALSE(flames->IsPlaying()) << "put back, it waits for a Play";
  // Just the child is switched off, so the parent's Play has to pass it by.
  smoke.SetActive(false);
  flames->Play();
  EXPECT_FALSE(puffs->IsPlaying()) << "an inactive emitter stays still";
}

TEST(ParticleSystem, PlayOnAwakeStartsItWheneverItBecomesActive) {
  World world;
  GameObject& fire = world.CreateGameObject("Fire");
  // Switched off before the component is added, so the flag is already set when the object becomes
  // active.
  fire.SetActive(false);
  auto* flames = fire.AddComponent<ParticleSystem>();
  flames->m_PlayOnAwake = true;
  fire.SetActive(true);
  EXPECT_TRUE(flames->IsPlaying());
}

}  // namespace
}  // namespace hearth
