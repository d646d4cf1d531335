/*
 * Checks a light that fades in and out on a toggle and flickers while it is on. The fixture puts a
 * dark light and the component that drives it on one object, and the tests advance the world in
 * fixed frames of a sixtieth of a second. Each test toggles, runs part or all of a fade, then
 * reads intensity and range straight off the light.
 */
#include "crafting/firelight.h"

#include <gtest/gtest.h>

#include "hearth/game_object.h"
#include "hearth/noise.h"
#include "hearth/world.h"

namespace Emberwild {
namespace {

constexpr double kFrame = 1.0 / 60;

struct LightFixture {
  hearth::World world;
  hearth::Light* light = nullptr;
  Firelight* fire = nullptr;
  LightFixture() {
    hearth::GameObject& object = world.CreateGameObject("Fire Light");
    light = object.AddComponent<hearth::Light>();
    light->m_Intensity = 0;
    light->m_Range = 0;
    fire = object.AddComponent<Firelight>();
    world.Step(kFrame);
  }
  void Run(double seconds) {
    // The added half rounds to whole frames: 0.25 s gives 15 steps even if the quotient lands just
    // under 15.
    for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5); ++i) world.Step(kFrame);
  }
};

TEST(Firelight, TurningOnRampsIntensityAndRangeOverTheToggleDurationThenFlickers) {
  LightFixture f;
  f.fire->Toggle(true);
  EXPECT_TRUE(f.fire->IsInTransition());
  f.Run(0.25);
  // Half the duration: half way (give or take the frame of the call).
  EXPECT_NEAR(f.light->m_Intensity, 0.5f, 0.04f);
  EXPECT_NEAR(f.light->m_Range, 1.0f, 0.07f);
  f.Run(0.3);
  EXPECT_FALSE(f.fire->IsInTransition());
  float lowest = 10, highest = 0;
  for (int i = 0; i < 120; ++i) {
    f.world.Step(kFrame);
    const float t = static_cast<float>(f.world.GetClock().now);
    // The flicker depends on the clock alone, so the exact value can be computed once the step has
    // moved the clock on.
    EXPECT_FLOAT_EQ(f.light->m_Intensity, 1 + hearth::PerlinNoise(t, t + 3));
    lowest = std::min(lowest, f.light->m_Intensity);
    highest = std::max(highest, f.light->m_Intensity);
  }
  EXPECT_FLOAT_EQ(f.light->m_Range, 2.0f);
  EXPECT_GT(highest - lowest, 0.05f) << "it flickers";
}

TEST(Firelight, TurningOffEndsDarkEvenFromAFlickerAboveItsIntensity) {
  LightFixture f;
  // Stronger noise lifts the flicker well above the base intensity of 1, so the fade out starts
  // from a higher value than the fade in aimed at.
  f.fire->m_IntensityNoise = 3;
  f.fire->Toggle(true);
  f.Run(1.0);
  ASSERT_GT(f.light->m_Intensity, 1.0f);
  f.fire->Toggle(false);
  f.Run(0.6);
  EXPECT_FALSE(f.fire->IsInTransition());
  EXPECT_EQ(f.light->m_Intensity, 0);
  EXPECT_EQ(f.light->m_Range, 0);
  f.Run(0.5);
  EXPECT_EQ(f.light->m_Intensity, 0) << "no flicker while off";
}

TEST(Firelight, AToggleDuringAFadeReplacesIt) {
  LightFixture f;
  f.fire->Toggle(true);
  f.Run(0.2);
  const float reached = f.light->m_Intensity;
  f.fire->Toggle(false);
  f.Run(0.1);
  EXPECT_LT(f.light->m_Intensity, reached) << "only the new fade moves the light";
  f.Run(0.5);
  EXPECT_EQ(f.light->m_Intensity, 0);
  EXPECT_FALSE(f.fire->TargetState());
}

}  // namespace
}  // namespace Emberwild
