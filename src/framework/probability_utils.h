#pragma once
/// Weighted choices and the colour text of rich-text messages.

#include <span>
#include <string>

#include "hearth/math.h"

namespace Emberwild {

struct ProbabilityUtils {
  /// An index drawn with odds proportional to the weights (1, 1, 2 come up 1 : 1 : 2). A
  /// negative or non-finite weight counts as 0; with no weight above 0 the answer is -1.
  static int RandomChoiceFollowingDistribution(std::span<const float> probabilities);
  /// The same choice for a draw `r` in [0, the weights' sum]: the index of the first running
  /// sum at or above `r`, never one of weight 0.
  static int ChoiceForDraw(std::span<const float> probabilities, float r);
};

struct ColorUtils {
  /// "#RRGGBB": the colour's 8-bit channels in upper-case hexadecimal.
  static std::string ColorToHex(hearth::Color color);
};

}  // namespace Emberwild
