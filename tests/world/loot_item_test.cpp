// A loot entry's amounts: a random whole number of its range, scaled and rounded up when it
// goes into the bag, whatever numbers the content gives.

#include "world/loot_item.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>

#include "hearth/random.h"
#include "hearth/world.h"

namespace Emberwild {
namespace {

TEST(LootItem, AmountsComeFromTheMinimumUpToButNotIncludingTheMaximum) {
  struct Case {
    int min, max;
    std::set<int> amounts;
  } cases[] = {
      {2, 4, {2, 3}},
      {3, 3, {3}},     // equal bounds: the minimum
      {5, 1, {5}},     // reversed bounds: the minimum
      {-3, -1, {0}},   // content below zero gives nothing, never a negative amount
      {0, 2, {0, 1}},
  };
  hearth::World world;
  hearth::Random::InitState(3);
  for (const Case& c : cases) {
    const LootItem loot{"Wood", 1, c.min, c.max};
    std::set<int> seen;
    for (int i = 0; i < 200; ++i) seen.insert(loot.RandomAmount());
    EXPECT_EQ(seen, c.amounts) << c.min << ".." << c.max;
  }
}

TEST(LootItem, WithoutAnInventoryOrWithANonsenseFactorNothingIsAdded) {
  hearth::World world;
  const LootItem loot{"Wood", 1, 2, 4};
  for (const float factor : {1.f, -1.f, std::numeric_limits<float>::quiet_NaN(),
                             std::numeric_limits<float>::infinity(), 1e30f}) {
    int added = 7;
    loot.AddToInventory(added, factor);
    EXPECT_EQ(added, 0) << factor;
  }
}

}  // namespace
}  // namespace Emberwild
