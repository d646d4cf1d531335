#pragma once
/// Sums of counts that stop at the ends of int instead of overflowing (jewel wallets and
/// stacks can be written to the largest int).

#include <limits>

namespace Emberwild {

/// `a` + `b` held within the range of int.
constexpr int SaturatingAdd(int a, int b) {
  int sum = 0;
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  return b > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
}

}  // namespace Emberwild
