/*
 * Checks how values read back from storage are kept usable: a sum that sticks at the ends of int,
 * and StoredBounds, which clamps a value, warns in the log and answers what to use. The bounds
 * tests open a LogCapture before the first call, so the warnings counted at the end are their own.
 * StoredBounds remembers the keys it has warned of until Reset, so the order of calls matters.
 */
#include "storage/stored_bounds.h"

#include <gtest/gtest.h>

#include <limits>

#include "hearth/log.h"

namespace {

using Emberwild::SaturatingAdd;
using Emberwild::StoredBounds;

constexpr int kMax = std::numeric_limits<int>::max();
constexpr int kMin = std::numeric_limits<int>::min();

struct SumCase {
  int a, b, sum;
};

TEST(SaturatingAdd, StopsAtTheEndsOfIntInsteadOfOverflowing) {
  for (const SumCase& c : {SumCase{2, 3, 5}, SumCase{kMax, 2, kMax}, SumCase{kMax - 1, 1, kMax}, SumCase{kMax, kMax, kMax},
                           SumCase{kMin, -1, kMin}, SumCase{kMin, kMax, -1}, SumCase{-4, 2, -2}})
    EXPECT_EQ(SaturatingAdd(c.a, c.b), c.sum) << c.a << " + " << c.b;
}

TEST(StoredBounds, AKeyWithManyBadValuesIsWarnedOfOncePerLoad) {
  hearth::LogCapture log;
  StoredBounds bounds("[Test]");
  EXPECT_EQ(bounds.Clamp("Forestcounts", 80, 1, 50), 50);
  EXPECT_EQ(bounds.Clamp("Forestcounts", -3, 1, 50), 1);
  EXPECT_EQ(bounds.Clamp("Forestcounts", 7, 1, 50), 7);
  EXPECT_EQ(bounds.Clamp("Forestother", 0, 1, 50), 1);
  EXPECT_EQ(log.Count(hearth::LogLevel::Warning, "[Test] - The stored 'Forestcounts' held 80, outside 1..50; 50 was used."),
            1u);
  // 80 warns, -3 under the same key does not, 7 is in range, and 0 under the other key warns: two
  // in all.
  EXPECT_EQ(log.Count(hearth::LogLevel::Warning), 2u);
  bounds.Reset();
  bounds.Clamp("Forestcounts", 99, 1, 50);
  EXPECT_EQ(log.Count(hearth::LogLevel::Warning), 3u) << "a new load warns again";
}

TEST(StoredBounds, FloatsThatAreNotNumbersGiveTheFallback) {
  hearth::LogCapture log;
  StoredBounds bounds("[Test]");
  EXPECT_EQ(bounds.Clamp("a", std::numeric_limits<float>::quiet_NaN(), 0, 100, 42), 42);
  EXPECT_EQ(bounds.Clamp("b", std::numeric_limits<float>::infinity(), 0, 100, 42), 42);
  EXPECT_EQ(bounds.Clamp("c", 250.5f, 0, 100, 42), 100);
  EXPECT_EQ(bounds.Clamp("d", 12.5f, 0, 100, 42), 12.5f);
  EXPECT_FALSE(bounds.Finite("e", hearth::Vector3{0, -std::numeric_limits<float>::infinity(), 0}));
  EXPECT_TRUE(bounds.Finite("f", hearth::Vector3{1, 2, 3}));
  EXPECT_EQ(log.Count(hearth::LogLevel::Warning, "[Test] - The stored 'a' held nan, not a number; 42 was used."), 1u);
  // The keys a, b, c and e warn once each; d and f are fine as they are.
  EXPECT_EQ(log.Count(hearth::LogLevel::Warning), 4u);
}

}  // namespace
