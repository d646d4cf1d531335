/*
 * Checks how the driver turns the words of a command into values, first by calling the readers
 * directly and then through whole scripts. A reader returns whether it took the word, and on
 * refusal fills in an error that quotes the word and the range it wanted. The table-driven tests
 * compare that error in full, so a change of wording in a reader must be made here too. The later
 * tests run a Driver on script text and look for the same errors behind the name of the command,
 * and they check that a refused command had no effect.
 */
#include "app/command_args.h"

#include <gtest/gtest.h>

#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "app/driver.h"
#include "hearth/preferences.h"
#include "hearth/world.h"

namespace {

// The two ends of int stand for no bound on that side: a range from 0 to kNoMax is worded "from
// 0", and one from kNoMin to kNoMax gets no range at all.
constexpr int kNoMin = std::numeric_limits<int>::lowest();
constexpr int kNoMax = std::numeric_limits<int>::max();

TEST(ReadInt, TakesWholeNumbersInRangeAndSaysWhatItExpected) {
  const struct {
    const char* word;
    int min, max;
    const char* error;  // null: read
    int value;
  } cases[] = {
      {"42", 0, 100, nullptr, 42},
      {"-7", kNoMin, kNoMax, nullptr, -7},
      {"0", 0, 0, nullptr, 0},
      {"2147483647", kNoMin, kNoMax, nullptr, 2147483647},
      {"101", 0, 100, "expected a whole number from 0 to 100, got '101'", 0},
      {"x", 0, 100, "expected a whole number from 0 to 100, got 'x'", 0},
      {"-1", 0, kNoMax, "expected a whole number from 0, got '-1'", 0},
      {"6", kNoMin, 5, "expected a whole number up to 5, got '6'", 0},
      {"1.5", kNoMin, kNoMax, "expected a whole number, got '1.5'", 0},
      {"", kNoMin, kNoMax, "expected a whole number, got ''", 0},
      {"+3", kNoMin, kNoMax, "expected a whole number, got '+3'", 0},
      {"3 ", kNoMin, kNoMax, "expected a whole number, got '3 '", 0},
      {"0x10", kNoMin, kNoMax, "expected a whole number, got '0x10'", 0},
      // Past the type's own limits, the limit is shown.
      {"2147483648", kNoMin, kNoMax, "expected a whole number up to 2147483647, got '2147483648'", 0},
      {"-99999999999999999999", 0, kNoMax, "expected a whole number from 0, got '-99999999999999999999'", 0},
      {"99999999999999999999", kNoMin, kNoMax, "expected a whole number up to 2147483647, got '99999999999999999999'", 0},
  };
  for (const auto& c : cases) {
    // No case expects -123, so a reader that reports success without writing, or writes before it
    // refuses, is caught.
    int value = -123;
    std::string error;
    const bool read = app::ReadInt(c.word, value, error, c.min, c.max);
    EXPECT_EQ(read, c.error == nullptr) << c.word;
    if (read) {
      EXPECT_EQ(value, c.value) << c.word;
    } else {
      EXPECT_EQ(error, c.error) << c.word;
      EXPECT_EQ(value, -123) << "a refused word leaves the value alone: " << c.word;
    }
  }
}

// The upper bound is left to its default, the end of the type. One past it, 9223372036854775808
// does not fit in 64 bits, so the error names that end even though the caller set no such bound.
TEST(ReadInt, ReadsSixtyFourBitNumbers) {
  long long value = 0;
  std::string error;
  ASSERT_TRUE(app::ReadInt("9223372036854775807", value, error, 0)) << error;
  EXPECT_EQ(value, std::numeric_limits<long long>::max());
  EXPECT_FALSE(app::ReadInt("9223372036854775808", value, error, 0));
  EXPECT_EQ(error, "expected a whole number from 0 to 9223372036854775807, got '9223372036854775808'");
}

// The range must hold for the float that is stored, not only for the number as parsed: 1e39 is an
// ordinary double but lies beyond the largest float, about 3.4e38. Signed infinities and
// overflowing words are reported with whatever bounds the caller gave.
TEST(ReadFloat, TakesFiniteNumbersInRangeEvenOnceNarrowed) {
  constexpr float kLow = std::numeric_limits<float>::lowest();
  constexpr float kHigh = std::numeric_limits<float>::max();
  const struct {
    const char* word;
    float min, max;
    const char* error;  // null: read
    float value;
  } cases[] = {
      {"0.25", -1, 1, nullptr, 0.25f},
      {"-1", -1, 1, nullptr, -1},
      {"1e3", kLow, kHigh, nullptr, 1000},
      {"-.5", kLow, kHigh, nullptr, -0.5f},
      {"2", -1, 1, "expected a number from -1 to 1, got '2'", 0},
      {"-0.5", 0, kHigh, "expected a number from 0, got '-0.5'", 0},
      {"nan", kLow, kHigh, "expected a number, got 'nan'", 0},
      {"inf", kLow, kHigh, "expected a number, got 'inf'", 0},
      {"-inf", 0, kHigh, "expected a number from 0, got '-inf'", 0},
      {"1e400", kLow, kHigh, "expected a number, got '1e400'", 0},
      // Finite as a double, infinite as a float.
      {"1e39", kLow, kHigh, "expected a number, got '1e39'", 0},
      {"-1e39", kLow, 5, "expected a number up to 5, got '-1e39'", 0},
      {"5kg", kLow, kHigh, "expected a number, got '5kg'", 0},
      {"", kLow, kHigh, "expected a number, got ''", 0},
  };
  for (const auto& c : cases) {
    float value = -123;
    std::string error;
    const bool read = app::ReadFloat(c.word, value, error, c.min, c.max);
    EXPECT_EQ(read, c.error == nullptr) << c.word;
    if (read) {
      EXPECT_EQ(value, c.value) << c.word;
    } else {
      EXPECT_EQ(error, c.error) << c.word;
    }
  }
}

// The same word that a float refuses is read here, because the limit follows the type of the value
// passed in. The range given is inclusive of 86400, so half a second more is refused.
TEST(ReadFloat, ADoubleKeepsWhatAFloatCannotHold) {
  double value = 0;
  std::string error;
  ASSERT_TRUE(app::ReadFloat("1e39", value, error)) << error;
  EXPECT_EQ(value, 1e39);
  EXPECT_FALSE(app::ReadFloat("86400.5", value, error, 0, 86400));
  EXPECT_EQ(error, "expected a number from 0 to 86400, got '86400.5'");
}

TEST(ReadBool, TakesTrueOrFalseOnly) {
  const struct {
    const char* word;
    bool read, value;
  } cases[] = {{"true", true, true}, {"false", true, false}, {"1", false, false}, {"True", false, false}, {"", false, false}};
  for (const auto& c : cases) {
    // Starts as the opposite of the expected result, so a reader that leaves the value alone
    // cannot pass.
    bool value = !c.value;
    std::string error;
    EXPECT_EQ(app::ReadBool(c.word, value, error), c.read) << c.word;
    if (c.read) {
      EXPECT_EQ(value, c.value) << c.word;
    } else {
      EXPECT_EQ(error, std::string("expected true or false, got '") + c.word + "'");
    }
  }
}

TEST(ReadVector, TakesThreeFiniteNumbersFromWhereItIsTold) {
  hearth::Vector3 point;
  std::string error;
  // Reading starts at index 1, so the leading "5" is skipped and x, y and z come from the three
  // words after it.
  ASSERT_TRUE(app::ReadVector({"5", "1", "-2", "3.5"}, 1, point, error)) << error;
  EXPECT_EQ(point.x, 1);
  EXPECT_EQ(point.y, -2);
  EXPECT_EQ(point.z, 3.5f);
  const struct {
    std::vector<std::string> args;
    const char* error;
  } bad[] = {
      {{"1", "2", "x"}, "expected three numbers X Y Z, got '1 2 x'"},
      {{"1", "2"}, "expected three numbers X Y Z, got '1 2'"},
      {{"1", "nan", "3"}, "expected three numbers X Y Z, got '1 nan 3'"},
      {{"1e39", "0", "0"}, "expected three numbers X Y Z, got '1e39 0 0'"},
  };
  for (const auto& c : bad) {
    // In the first case two good numbers come before the bad one; x staying 7 shows that nothing
    // is stored until the whole point has been read.
    hearth::Vector3 untouched{7, 7, 7};
    EXPECT_FALSE(app::ReadVector(c.args, 0, untouched, error));
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(untouched.x, 7) << "a refused point leaves the value alone";
  }
}

// Bytes of UTF-8 text above 0x7f are not control characters, so the Chinese name is read, while
// 0x7f itself is refused. The word with a zero byte is built with its length, since a plain
// literal would end at the zero.
TEST(ReadName, RefusesEmptyWordsAndControlCharacters) {
  const struct {
    std::string word;
    bool read;
  } cases[] = {
      {"Wood", true},         {"Roof (Wood)", true},   {"/Canvas/Tips", true}, {"石头", true},
      {"", false},            {"a\tb", false},         {"line\n", false},      {std::string("a\0b", 3), false},
      {"del\x7f", false},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_EQ(app::ReadName(c.word, error), c.read) << c.word;
    if (!c.read) {
      EXPECT_TRUE(error.starts_with("expected a name (not empty, no control characters), got '")) << error;
    }
  }
}

TEST(ReadName, AnErrorShowsALongWordCutAtAWholeCharacter) {
  // The character after the 39 letters takes bytes 40 to 42 in UTF-8. A cut at byte 40 or 41 would
  // split it and leave broken text in the error, so the whole character is dropped and the dots
  // follow the letters.
  const std::string word = std::string(39, 'a') + "石" + std::string(100, '\t');
  std::string error;
  ASSERT_FALSE(app::ReadName(word, error));
  EXPECT_EQ(error, "expected a name (not empty, no control characters), got '" + std::string(39, 'a') + "...'");
}

// ---------------------------------------------------------------- through the driver

struct DriverRun {
  int exit = 0;
  std::string out;
  long long frames = 0;
};

// Runs a script on a driver of its own and copies out what the tests need before the driver and
// its world go. The frame count comes from the world's clock, so it tells what really ran and not
// what was printed.
DriverRun RunDriver(const std::string& script) {
  std::ostringstream out;
  app::Driver driver(out, app::DriverOptions{});
  std::istringstream in(script);
  DriverRun run;
  run.exit = driver.Run(in);
  run.out = out.str();
  run.frames = driver.World().GetClock().frameCount;
  return run;
}

// The cap is on frames, so a step is first converted by the frame rate: 20000 s at 60 a second
// makes 1200000 frames, and 1000.5 s at 1000 makes 1000500. A step of 86401 s fails earlier, on
// the range of its argument. A count of 0 frames afterwards shows that the check comes before the
// loop and does not stop it halfway.
TEST(DriverCaps, ALoopCountPastTheCapIsRefusedBeforeAnyFrameRuns) {
  const struct {
    const char* script;
    const char* error;
  } cases[] = {
      {"frames 1000001\n", "frames: expected a whole number from 0 to 1000000, got '1000001'"},
      {"frames 99999999999999999999\n", "frames: expected a whole number from 0 to 1000000"},
      {"step 20000\n", "step: 20000 s at 60 frames a second is 1200000 frames; one command runs at most 1000000"},
      {"fps 1000\nstep 1000.5\n", "step: 1000.5 s at 1000 frames a second is 1000500 frames"},
      {"step 86401\n", "step: expected a number from 0 to 86400, got '86401'"},
  };
  for (const auto& c : cases) {
    const DriverRun run = RunDriver(c.script);
    EXPECT_EQ(run.exit, app::kDriverError) << c.script;
    EXPECT_NE(run.out.find(c.error), std::string::npos) << run.out;
    EXPECT_EQ(run.frames, 0) << c.script;
  }
  // 1000 s at 1000 frames a second is exactly 1000000 frames, so this line really runs them and
  // the bound is inclusive.
  EXPECT_EQ(RunDriver("fps 1000\nstep 1000\n").frames, 1'000'000) << "the cap itself runs";
}

TEST(DriverArguments, AFloatPreferenceThatAFloatCannotHoldIsRefusedAndNotStored) {
  std::ostringstream out;
  app::Driver driver(out, app::DriverOptions{});
  std::istringstream in("set-pref float Sensitivity 1e39\n");
  EXPECT_EQ(driver.Run(in), app::kDriverError);
  EXPECT_NE(out.str().find("set-pref: expected a number, got '1e39'"), std::string::npos) << out.str();
  // The key must be absent altogether; a stored infinity or zero would also show up here.
  EXPECT_FALSE(driver.World().Prefs().HasKey("Sensitivity"));
}

TEST(DriverArguments, ANameWithAControlCharacterIsRefused) {
  const DriverRun run = RunDriver("get-pref a\x01z\n");
  EXPECT_EQ(run.exit, app::kDriverError) << run.out;
  EXPECT_NE(run.out.find("get-pref: expected a name (not empty, no control characters), got 'a\\u0001z'"),
            std::string::npos)
      << run.out;
}

}  // namespace
