/*
 * Checks how a typed item property behaves: its text form, what a write stores and sends, how
 * ranges clamp, how ratios and random draws come out, and what copying carries over. The Value
 * tests build one from a name, a Type and a payload, write to it through SetValue, then read the
 * typed accessors and count the calls to a Changed listener. The payload structs are also tested
 * alone, with no Value around them. No state is shared, so the tests can run in any order.
 */
#include "items/item_property.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>

#include "hearth/log.h"
#include "hearth/random.h"

namespace Emberwild {
namespace {

using ItemProperty::Payload;
using ItemProperty::Type;
using ItemProperty::Value;

// One row of the text form table. The label is used just in the failure message, while the name
// inside the value matters to the rows whose kind has no payload, as those print it.
struct TextCase {
  const char* label;
  Value value;
  const char* text;
};

TEST(ItemProperty, EveryKindHasItsTextForm) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const TextCase cases[] = {
      {"bool true", Value("Flag", Type::Bool, true), "True"},
      {"bool false", Value("Flag", Type::Bool, false), "False"},
      {"int", Value("Defense", Type::Int, ItemProperty::Int{-3, 10}), "-3"},
      {"int range", Value("Magazine", Type::IntRange, ItemProperty::IntRange{3, 0, 6}), "3 / 6"},
      {"random int", Value("Thirst Change", Type::RandomInt, ItemProperty::RandomInt{10, 20}), "10 - 20"},
      {"whole float", Value("Durability", Type::Float, ItemProperty::Float{100, 100}), "100"},
      {"tenth", Value("Fuel Time", Type::Float, ItemProperty::Float{0.1f, 1}), "0.1"},
      {"seven digits", Value("F", Type::Float, ItemProperty::Float{1.0f / 3, 1}), "0.3333333"},
      {"rounded to seven", Value("F", Type::Float, ItemProperty::Float{2.71828182f, 1}), "2.718282"},
      {"negative", Value("F", Type::Float, ItemProperty::Float{-2.5f, 1}), "-2.5"},
      {"a million", Value("F", Type::Float, ItemProperty::Float{1e6f, 1}), "1000000"},
      {"ten million", Value("F", Type::Float, ItemProperty::Float{1e7f, 1}), "1E+07"},
      {"large", Value("F", Type::Float, ItemProperty::Float{12345678, 1}), "1.234568E+07"},
      {"small fixed", Value("F", Type::Float, ItemProperty::Float{0.0001f, 1}), "0.0001"},
      {"small exponent", Value("F", Type::Float, ItemProperty::Float{0.00001f, 1}), "1E-05"},
      {"negative zero", Value("F", Type::Float, ItemProperty::Float{-0.0f, 1}), "0"},
      {"not a number", Value("F", Type::Float, ItemProperty::Float{nan, 1}), "NaN"},
      {"infinity", Value("F", Type::Float, ItemProperty::Float{inf, 1}), "Infinity"},
      {"minus infinity", Value("F", Type::Float, ItemProperty::Float{-inf, 1}), "-Infinity"},
      {"float range", Value("Heat", Type::FloatRange, ItemProperty::FloatRange{2.5f, 0, 10}), "2.5 / 10"},
      {"random float", Value("Spread", Type::RandomFloat, ItemProperty::RandomFloat{0.5f, 1.25f}), "0.5 - 1.25"},
      {"string", Value("Burn Result", Type::String, std::string("Iron Ingot")), "Iron Ingot"},
      {"none gives the name", Value("Can Consume", Type::None), "Can Consume"},
      {"sound gives the name", Value("Consume Sound", Type::Sound), "Consume Sound"},
  };
  for (const TextCase& c : cases) {
    EXPECT_EQ(c.value.ToString(), c.text) << c.label;
  }
}

// A write of kind None counts as accepted and returns true, yet it is a no-op. The payload 1/1
// differs from the stored 10/10, so a write that slipped through would show in the last check.
TEST(ItemProperty, SetValueNoneStoresAndSendsNothing) {
  Value value("Durability", Type::Float, ItemProperty::Float{10, 10});
  int sent = 0;
  value.Changed.AddListener([&](Value&) { ++sent; });

  EXPECT_TRUE(value.SetValue(Type::None, ItemProperty::Float{1, 1}));

  EXPECT_EQ(sent, 0);
  EXPECT_EQ(value.Float(), (ItemProperty::Float{10, 10}));
}

// A Sound write drops its payload but still tells the listeners, so they can react to a kind that
// has nothing to store. String() stays empty although a string was passed in.
TEST(ItemProperty, SetValueSoundSendsButStoresNothing) {
  Value value("Consume Sound", Type::Sound);
  Value* heard = nullptr;
  value.Changed.AddListener([&](Value& changed) { heard = &changed; });

  EXPECT_TRUE(value.SetValue(Type::Sound, std::string("anything")));

  EXPECT_EQ(heard, &value);
  EXPECT_EQ(value.String(), "");
  EXPECT_FALSE(value.Sound());
}

TEST(ItemProperty, SetValueStoresThenSendsTheValueItselfOnce) {
  Value value("Durability", Type::Float, ItemProperty::Float{100, 100});
  std::vector<float> seen;
  // Reading the float inside the listener proves the order: were the message sent before the
  // store, 100 would be recorded here instead of 40.
  value.Changed.AddListener([&](Value& changed) { seen.push_back(changed.Float().Current()); });

  value.SetValue(Type::Float, ItemProperty::Float{40, 100});

  // The braces make a list with the single element 40, not forty elements, so this also proves
  // that just one message was sent.
  EXPECT_EQ(seen, std::vector<float>{40});
}

// The type passed to SetValue picks which slot is written and leaves the value's own type alone.
// The Int slot takes 3/5 beside the untouched Float slot, and ToString follows the value's own
// type, giving 75 and not 3. The write still sends, as something was stored.
TEST(ItemProperty, AFloatWrittenAsAnIntKeepsAndShowsItsFloat) {
  Value value("Durability", Type::Float, ItemProperty::Float{75, 100});
  int sent = 0;
  value.Changed.AddListener([&](Value&) { ++sent; });

  value.SetValue(Type::Int, ItemProperty::Int{3, 5});

  EXPECT_EQ(value.Type(), Type::Float);
  EXPECT_EQ(value.Float(), (ItemProperty::Float{75, 100}));
  EXPECT_EQ(value.Int(), (ItemProperty::Int{3, 5}));
  EXPECT_EQ(value.ToString(), "75");
  EXPECT_EQ(sent, 1);
}

TEST(ItemProperty, APayloadOfAnotherKindIsRefusedLoggedAndNotSent) {
  Value value("Durability", Type::Float, ItemProperty::Float{75, 100});
  int sent = 0;
  value.Changed.AddListener([&](Value&) { ++sent; });
  hearth::LogCapture log;

  // The type says Float but the payload is an Int, so the call returns false before it stores
  // anything.
  EXPECT_FALSE(value.SetValue(Type::Float, ItemProperty::Int{1, 1}));

  EXPECT_EQ(sent, 0);
  EXPECT_EQ(value.Float(), (ItemProperty::Float{75, 100}));
  // The Int slot is still at its default, so the refused payload was not stored under its own kind
  // either.
  EXPECT_EQ(value.Int(), ItemProperty::Int{});
  EXPECT_EQ(log.Count(hearth::LogLevel::Error), 1u);
}

TEST(ItemProperty, RangeWritesClampToTheirBounds) {
  struct Case {
    int write;
    int stored;
  };
  // The bounds are 2 and 8, and the writes fall below, on, between and above them: -4 is raised to
  // 2, 30 is lowered to 8, and 5 is kept.
  for (Case c : {Case{-4, 2}, Case{2, 2}, Case{5, 5}, Case{8, 8}, Case{30, 8}}) {
    ItemProperty::IntRange range(5, 2, 8);
    range.SetCurrent(c.write);
    EXPECT_EQ(range.Current(), c.stored) << "int " << c.write;
    ItemProperty::FloatRange floats(5, 2, 8);
    floats.SetCurrent(static_cast<float>(c.write));
    EXPECT_EQ(floats.Current(), static_cast<float>(c.stored)) << "float " << c.write;
  }
  // A reversed range still gives one answer instead of undefined behaviour.
  ItemProperty::IntRange reversed(0, 8, 2);
  // Here the minimum is 8 and the maximum 2. 5 lies under the minimum, and the minimum wins, so
  // the result is 8 and not 2.
  reversed.SetCurrent(5);
  EXPECT_EQ(reversed.Current(), 8);
}

// The second number of Int and Float is a default, not a bound, so a current value may go below
// zero or far past it: 250 is kept beside a default of 10.
TEST(ItemProperty, IntAndFloatWritesAreStoredUnchanged) {
  ItemProperty::Int whole(5, 10);
  whole.SetCurrent(-20);
  EXPECT_EQ(whole.Current(), -20);
  ItemProperty::Float clock(5, 10);
  clock.SetCurrent(250);
  EXPECT_EQ(clock.Current(), 250);
}

TEST(ItemProperty, RatioIsWhatIsLeftAndZeroForAZeroDivisor) {
  // The division has to be done in floating point; with integers 5 / 10 would give 0.
  EXPECT_FLOAT_EQ(ItemProperty::Int(5, 10).Ratio(), 0.5f);
  EXPECT_FLOAT_EQ(ItemProperty::IntRange(3, 0, 4).Ratio(), 0.75f);
  EXPECT_FLOAT_EQ(ItemProperty::Float(25, 100).Ratio(), 0.25f);
  EXPECT_FLOAT_EQ(ItemProperty::FloatRange(1, 0, 8).Ratio(), 0.125f);
  // A zero divisor gives 0 instead of infinity or NaN, and this holds for 0 / 0 too.
  EXPECT_EQ(ItemProperty::Int(5, 0).Ratio(), 0.0f);
  EXPECT_EQ(ItemProperty::Float(5, 0).Ratio(), 0.0f);
  EXPECT_EQ(ItemProperty::IntRange(0, 0, 0).Ratio(), 0.0f);
}

TEST(ItemProperty, RandomIntExcludesItsMaximumAndRandomFloatIncludesBoth) {
  // The fixed seed makes the draws the same on every run.
  hearth::Rng rng(7);
  const ItemProperty::RandomInt ints(10, 13);
  std::set<int> seen;
  // With 2000 draws over three values, missing one is practically impossible, so the set shows
  // both that 10, 11 and 12 turn up and that 13 does not.
  for (int i = 0; i < 2000; ++i) seen.insert(ints.RandomValue(rng));
  EXPECT_EQ(seen, (std::set<int>{10, 11, 12}));
  // Equal bounds leave no number below the maximum, and the draw then returns the minimum.
  EXPECT_EQ(ItemProperty::RandomInt(5, 5).RandomValue(rng), 5);

  const ItemProperty::RandomFloat floats(0.5f, 1.5f);
  for (int i = 0; i < 2000; ++i) {
    float drawn = floats.RandomValue(rng);
    // ASSERT ends the test at the first draw out of range, so a broken generator doesn't print
    // thousands of failures.
    ASSERT_GE(drawn, 0.5f);
    ASSERT_LE(drawn, 1.5f);
  }
  EXPECT_EQ(ItemProperty::RandomFloat(2, 2).RandomValue(rng), 2.0f);
}

TEST(ItemProperty, ACloneHasTheSameContentAndAMessageOfItsOwn) {
  Value original("Durability", Type::Float, ItemProperty::Float{60, 100});
  int originalHeard = 0;
  original.Changed.AddListener([&](Value&) { ++originalHeard; });

  Value clone = original.GetClone();
  EXPECT_TRUE(clone.SameContent(original));
  // Written on the clone while the listener sits on the original: a shared message would raise the
  // count, and shared storage would change the 60.
  clone.SetValue(Type::Float, ItemProperty::Float{1, 100});

  EXPECT_EQ(originalHeard, 0);
  EXPECT_EQ(original.Float().Current(), 60);
}

TEST(ItemProperty, AssigningContentKeepsTheListenersOfTheTarget) {
  Value target("A", Type::Bool, false);
  int heard = 0;
  target.Changed.AddListener([&](Value&) { ++heard; });

  // Assignment takes over the name and the content but leaves the target's listeners in place and
  // sends nothing itself, so the one message counted below comes from the SetValue that follows.
  target = Value("B", Type::Bool, true);
  target.SetValue(Type::Bool, false);

  EXPECT_EQ(target.Name(), "B");
  EXPECT_EQ(heard, 1);
}

}  // namespace
}  // namespace Emberwild
