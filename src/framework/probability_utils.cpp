/*
 * Picks an index by comparing one draw with the running sums of the weights, and writes colours as
 * hexadecimal text. The random choice only totals the weights and draws; ChoiceForDraw finds the
 * index. Both pass weights through Weight in the same order, so the drawn range ends at the last
 * running sum.
 */
#include "framework/probability_utils.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <fmt/format.h>

#include "hearth/random.h"

namespace Emberwild {
namespace {

float Weight(float w) { return std::isfinite(w) && w > 0 ? w : 0.f; }

std::vector<float> RunningSums(std::span<const float> probabilities) {
  std::vector<float> sums;
  sums.reserve(probabilities.size());
  float sum = 0;
  for (float w : probabilities) sums.push_back(sum += Weight(w));
  return sums;
}

int Channel(float c) {
  // std::clamp would let this value through, and lround has no defined result for it.
  if (std::isnan(c)) return 0;
  return static_cast<int>(std::lround(std::clamp(c, 0.f, 1.f) * 255)); }

}  // namespace

int ProbabilityUtils::ChoiceForDraw(std::span<const float> probabilities, float r) {
  const std::vector<float> sums = RunningSums(probabilities);
  if (sums.empty() || !(sums.back() > 0)) return -1;
  r = std::clamp(r, 0.f, sums.back());
  // The first sum at or above r; a draw of exactly 0 must not land on a leading entry of
  // weight 0, so the search starts after them.
  auto first = std::find_if(sums.begin(), sums.end(), [](float s) { return s > 0; });
  // Weights 1, 0, 2 give sums 1, 1, 3: a draw of 1 picks index 0 and 1.5 picks index 2. An entry
  // of weight 0 repeats the sum before it, and the search stops at the first of equal sums.
  const auto it = std::lower_bound(first, sums.end(), r);
  return static_cast<int>((it == sums.end() ? sums.end() - 1 : it) - sums.begin());
}

int ProbabilityUtils::RandomChoiceFollowingDistribution(std::span<const float> probabilities) {
  float total = 0;
  for (float w : probabilities) total += Weight(w);
  if (!(total > 0)) return -1;
  return ChoiceForDraw(probabilities, hearth::Random::Range(0.f, total));
}

std::string ColorUtils::ColorToHex(hearth::Color color) {
  return fmt::format("#{:02X}{:02X}{:02X}", Channel(color.r), Channel(color.g), Channel(color.b));
}

}  // namespace Emberwild
