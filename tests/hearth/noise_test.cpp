/*
 * Samples PerlinNoise over a wide range and along a slanted line to pin down its bounds, its value
 * at whole points, its smoothness and its answer to NaN and very large input.
 */
#include "hearth/noise.h"

#include <gtest/gtest.h>

#include <cmath>

namespace hearth {
namespace {

TEST(PerlinNoise, StaysWithinZeroAndOneIsHalfAtWholePointsAndVaries) {
  float lowest = 1, highest = 0;
  for (int i = 0; i < 20000; ++i) {
    // x runs from -50 to about 224, so negative input is covered too.
    const float x = static_cast<float>(i) * 0.0137f - 50;
    const float y = static_cast<float>(i % 97) * 0.311f + 3;
    const float n = PerlinNoise(x, y);
    ASSERT_GE(n, 0.0f);
    ASSERT_LE(n, 1.0f);
    lowest = std::min(lowest, n);
    highest = std::max(highest, n);
  }
  EXPECT_LT(lowest, 0.25f);
  EXPECT_GT(highest, 0.75f);
  for (int x = -3; x <= 3; ++x) EXPECT_FLOAT_EQ(PerlinNoise(static_cast<float>(x), 7), 0.5f);
}

TEST(PerlinNoise, IsSmoothAndTheSameOnEveryCall) {
  for (float t = 0; t < 40; t += 0.173f) {
    EXPECT_EQ(PerlinNoise(t, t + 3), PerlinNoise(t, t + 3));
    // A step of 0.001 may change the value by less than 0.01, a slope below ten per unit.
    EXPECT_LT(std::fabs(PerlinNoise(t + 0.001f, t + 3) - PerlinNoise(t, t + 3)), 0.01f) << t;
  }
  EXPECT_EQ(PerlinNoise(NAN, 1), 0.5f);
  const float far = PerlinNoise(1e7f + 0.5f, 0.25f);
  EXPECT_TRUE(far >= 0 && far <= 1);
}

}  // namespace
}  // namespace hearth
