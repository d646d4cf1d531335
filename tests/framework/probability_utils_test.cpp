// Weighted choices for loot tables and the colour text of rich-text messages.

#include "framework/probability_utils.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "hearth/random.h"
#include "hearth/world.h"

namespace Emberwild {
namespace {

// For {1, 1, 2} the running sums are 1, 2 and 4, so a draw of 1 still belongs to index 0, 1.5 to
// index 1 and 2.01 to index 2. Negative and NaN weights are passed over like zeros, and -1 comes
// back when no weight is positive.
TEST(ProbabilityUtils, ADrawFindsTheFirstRunningSumAtOrAboveIt) {
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    std::vector<float> weights;
    float draw;
    int index;
  } cases[] = {
      {{1, 1, 2}, 0, 0},    {{1, 1, 2}, 1, 0},      {{1, 1, 2}, 1.5f, 1}, {{1, 1, 2}, 2, 1},
      {{1, 1, 2}, 2.01f, 2}, {{1, 1, 2}, 4, 2},     {{1, 1, 2}, 9, 2},    // past the end: the last
      {{0, 1}, 0, 1},       {{0, 0, 3, 0}, 3, 2},   // an entry of weight 0 never comes up
      {{-5, 1}, 0, 1},      {{kNaN, 2}, 0.5f, 1},   {{1}, 0.3f, 0},
      {{}, 0, -1},          {{0, 0}, 0, -1},        {{-1, kNaN}, 0, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ProbabilityUtils::ChoiceForDraw(c.weights, c.draw), c.index)
        << "draw " << c.draw << " over " << c.weights.size() << " weights";
  }
}

TEST(ProbabilityUtils, WeightsOneOneTwoComeUpOneToOneToTwo) {
  hearth::World world;
  // The fixed seed makes the counts the same on every run, so the tolerance below cannot fail by
  // chance now and then.
  hearth::Random::InitState(7);
  const std::vector<float> weights = {1, 1, 2};
  int counts[3] = {};
  constexpr int kDraws = 8000;
  for (int i = 0; i < kDraws; ++i) {
    const int index = ProbabilityUtils::RandomChoiceFollowingDistribution(weights);
    // These must be fatal checks, because a result of -1 would index outside counts.
    ASSERT_GE(index, 0);
    ASSERT_LT(index, 3);
    ++counts[index];
  }
  // With 8000 draws the expected counts are 2000, 2000 and 4000, each allowed to be off by 200.
  EXPECT_NEAR(counts[0], kDraws / 4, kDraws / 40);
  EXPECT_NEAR(counts[1], kDraws / 4, kDraws / 40);
  EXPECT_NEAR(counts[2], kDraws / 2, kDraws / 40);
  EXPECT_EQ(ProbabilityUtils::RandomChoiceFollowingDistribution(std::vector<float>{0, 0}), -1);
}

// A channel is scaled by 255 and rounded: 0.5 gives 127.5, written as 80, and 0.92 gives 234.6,
// written as EB. Values outside 0 to 1 are clamped and NaN becomes 00.
TEST(ColorUtils, WritesTheThreeChannelsAsUpperCaseHex) {
  struct Case {
    hearth::Color color;
    const char* hex;
  } cases[] = {
      {{0.5f, 0.5f, 0.5f, 1}, "#808080"},
      {{1, 0.92f, 0.016f, 0.2f}, "#FFEB04"},  // alpha is left out
      {{0, 0, 0, 1}, "#000000"},
      {{2, -1, std::numeric_limits<float>::quiet_NaN(), 1}, "#FF0000"},
  };
  for (const Case& c : cases) EXPECT_EQ(ColorUtils::ColorToHex(c.color), c.hex);
}

}  // namespace
}  // namespace Emberwild
