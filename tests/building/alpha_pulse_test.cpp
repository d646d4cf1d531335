// The preview's pulse: from where it is to one end over the duration, then back to the other.
#include "building/alpha_pulse.h"

#include <gtest/gtest.h>

#include "hearth/world.h"

namespace Emberwild::Building {
namespace {

TEST(AlphaPulse, ItRisesToTheMaximumOverTheDurationThenFallsToTheMinimum) {
  hearth::World world;
  AlphaPulse pulse({0, 1, 0, 0.5f}, 0.4f, 0.9f);
  float last = pulse.Alpha();
  pulse.StartPulse(2);
  for (int frame = 0; frame < 119; ++frame) {
    world.Step(1.0 / 60);
    pulse.StartPulse(2);  // asked every frame, as the builder does: a running pulse goes on
    const float alpha = pulse.Update();
    EXPECT_GE(alpha, last);
    EXPECT_LE(alpha, 0.9f);
    EXPECT_TRUE(pulse.m_IsLerping);
    last = alpha;
  }
  world.Step(1.0 / 60);
  world.Step(1.0 / 60);
  EXPECT_EQ(pulse.Update(), 0.9f);
  EXPECT_FALSE(pulse.m_IsLerping);

  pulse.StartPulse(2);
  world.Step(1.0 / 60);
  EXPECT_LT(pulse.Update(), 0.9f);
  for (int frame = 0; frame < 130; ++frame) {
    world.Step(1.0 / 60);
    pulse.Update();
  }
  EXPECT_EQ(pulse.Alpha(), 0.4f);
}

}  // namespace
}  // namespace Emberwild::Building
