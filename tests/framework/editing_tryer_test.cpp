/*
 * Checks tryers that may change an attempt's arguments before the listeners hear them. The tryer
 * runs first on values it can edit, its answer decides whether listeners run, and setting either
 * kind of tryer drops the other.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/event_primitives.h"

namespace Emberwild {
namespace {

TEST(EditingTryer, TheListenersHearTheArgumentsAsTheTryerLeftThemAndTheCallerKeepsItsOwn) {
  Attempt<int, std::string> attempt;
  attempt.SetEditingTryer([](int& number, std::string& text) {
    number *= 2;
    text += "!";
    return true;
  });
  std::vector<std::string> heard;
  attempt.AddListener([&heard](int number, const std::string& text) { heard.push_back(std::to_string(number) + text); });
  // Try must work on a copy: the listener hears 21 doubled and "hit!", while this string stays as
  // it was.
  const std::string text = "hit";

  EXPECT_TRUE(attempt.Try(21, text));

  EXPECT_EQ(heard, std::vector<std::string>{"42hit!"});
  EXPECT_EQ(text, "hit");
}

TEST(EditingTryer, ARefusalStillCallsNoListener) {
  Attempt<float> attempt;
  attempt.SetEditingTryer([](float& value) {
    value = 0;
    return false;
  });
  int heard = 0;
  attempt.AddListener([&heard](float) { ++heard; });

  EXPECT_FALSE(attempt.Try(1));
  EXPECT_EQ(heard, 0);
}

// The sign shows which tryer ran: 5 arrives unchanged through the plain one and as -5 through the
// editing one.
TEST(EditingTryer, EitherKindOfTryerReplacesTheOther) {
  Attempt<int> attempt;
  int heard = 0;
  attempt.AddListener([&heard](int value) { heard = value; });

  attempt.SetEditingTryer([](int& value) {
    value = -value;
    return true;
  });
  attempt.SetTryer([](int) { return true; });
  ASSERT_TRUE(attempt.Try(5));
  EXPECT_EQ(heard, 5) << "the plain tryer replaced the editing one";

  attempt.SetEditingTryer([](int& value) {
    value = -value;
    return true;
  });
  ASSERT_TRUE(attempt.Try(5));
  EXPECT_EQ(heard, -5);

  attempt.SetEditingTryer({});
  EXPECT_FALSE(attempt.Try(5)) << "an empty one leaves no tryer";
}

}  // namespace
}  // namespace Emberwild
