/*
 * Evaluates animation curves made in code and curves read from JSON, and checks both against the
 * same rules. A curve passes through its keys, holds its end values outside them, and works out a
 * tangent for a key that gives none. The content tests go from a JSON text through a temporary
 * asset file and a new World to a loaded asset, whose curve is then compared with one built in
 * code. Input that breaks the rules must give no asset and a single error with its place.
 */
#include "hearth/curve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "hearth/resources.h"
#include "hearth/temp_content.h"
#include "hearth/world.h"

namespace curve_test {

/// A data asset with one curve, so tests can read curves from content.
class CurveTestAsset : public hearth::DataAsset {
  HEARTH_TYPE(CurveTestAsset, hearth::DataAsset)
 public:
  hearth::AnimationCurve m_Curve;
};
HEARTH_REGISTER(CurveTestAsset) { fields.Add("m_Curve", &CurveTestAsset::m_Curve); }

namespace {

using hearth::AnimationCurve;
using hearth::Keyframe;

// The falloff keys the game's damage curves use.
const AnimationCurve kFalloff{{0, 1}, {0.8f, 0.5f}, {1, 0}};

// The keys are spaced unevenly and start below zero in one case, so that nothing depends on times
// running from 0 to 1.
TEST(AnimationCurve, PassesThroughEveryKeyAndHoldsTheEndValuesOutside) {
  struct Case {
    const char* name;
    AnimationCurve curve;
  };
  const Case cases[] = {
      {"falloff", kFalloff},
      {"bell", AnimationCurve{{0, 0}, {0.25f, 0}, {0.5f, 1.2f}, {0.75f, 0}, {1, 0}}},
      {"uneven", AnimationCurve{{-2, 3}, {0.1f, -1}, {0.3f, 4}, {7, 4.5f}}},
      {"tangents", AnimationCurve{{0, 0, 5, 5}, {1, 1, -3, -3}}},
  };
  for (const Case& c : cases) {
    for (const Keyframe& key : c.curve.Keys()) {
      EXPECT_FLOAT_EQ(c.curve.Evaluate(key.time), key.value) << c.name;
    }
    const Keyframe& first = c.curve.Keys().front();
    const Keyframe& last = c.curve.Keys().back();
    // Outside the keys the tangents no longer count. In the "tangents" case the last key leaves
    // with slope -3, yet ten units later the value is still 1.
    EXPECT_FLOAT_EQ(c.curve.Evaluate(first.time - 10), first.value) << c.name;
    EXPECT_FLOAT_EQ(c.curve.Evaluate(last.time + 10), last.value) << c.name;
  }
}

TEST(AnimationCurve, AutomaticTangentsFollowTheFalloffWithoutSwingingPastItsKeys) {
  float previous = kFalloff.Evaluate(0);
  for (int i = 1; i <= 1000; ++i) {
    const float value = kFalloff.Evaluate(static_cast<float>(i) / 1000);
    // ASSERT stops at the first rise, where EXPECT could report up to a thousand of them.
    ASSERT_LE(value, previous) << "falls all the way, at " << i;
    previous = value;
  }
  // Between two keys the curve stays strictly between their values.
  const struct {
    float time, low, high;
  } between[] = {{0.05f, 0.5f, 1.0f}, {0.4f, 0.5f, 1.0f}, {0.79f, 0.5f, 1.0f}, {0.81f, 0, 0.5f}, {0.99f, 0, 0.5f}};
  for (const auto& b : between) {
    EXPECT_GT(kFalloff.Evaluate(b.time), b.low) << b.time;
    EXPECT_LT(kFalloff.Evaluate(b.time), b.high) << b.time;
  }
  // A cubic with slope -0.625 at time 0 and -1 at 0.8 gives this number: 0.6582031 from the two
  // values plus 0.0732422 from the slopes. The first slope is that of the straight line to the
  // next key, (0.5 - 1) / 0.8; the second is the harmonic mean of -0.625 and -2.5, the line slopes
  // on both sides.
  EXPECT_NEAR(kFalloff.Evaluate(0.5f), 0.7314453f, 1e-5f);
}

// The slope at 0.25 has to be 0. The lines beside that key have slopes 0 and 1.2 / 0.25 = 4.8;
// their plain average of 2.4 would pull the curve below zero before the key.
TEST(AnimationCurve, APeakAndTheEdgesOfFlatStretchesStayFlat) {
  const AnimationCurve bell{{0, 0}, {0.25f, 0}, {0.5f, 1.2f}, {0.75f, 0}, {1, 0}};
  for (int i = 0; i <= 1000; ++i) {
    const float t = static_cast<float>(i) / 1000;
    const float value = bell.Evaluate(t);
    ASSERT_GE(value, 0) << "never below the night's zero, at " << t;
    ASSERT_LE(value, 1.2f) << "never above the peak, at " << t;
    if (t <= 0.25f || t >= 0.75f) {
      ASSERT_EQ(value, 0) << t;
    }
    ASSERT_NEAR(value, bell.Evaluate(1 - t), 1e-6f) << "symmetric, at " << t;
  }
  EXPECT_GT(bell.Evaluate(0.26f), 0) << "rises as soon as the flat stretch ends";
}

TEST(AnimationCurve, TwoKeysWithoutTangentsAreAStraightLine) {
  const AnimationCurve line{{0, 0}, {2, 4}};
  const float times[] = {0.25f, 0.5f, 1, 1.5f, 1.9f};
  for (float t : times) {
    EXPECT_FLOAT_EQ(line.Evaluate(t), 2 * t) << t;
  }
}

// A key is time, value, incoming tangent, outgoing tangent. With flat ends the first case is 3t² -
// 2t³, at 0.25 that is 0.1875 - 0.03125 = 0.15625. An infinite outgoing tangent makes the segment
// hold its first value until the next key.
TEST(AnimationCurve, GivenTangentsShapeTheSegment) {
  const struct {
    AnimationCurve curve;
    float time;
    float expected;
  } cases[] = {
      {AnimationCurve{{0, 0, 0, 0}, {1, 1, 0, 0}}, 0.25f, 0.15625f},  // flat ends ease in and out
      {AnimationCurve{{0, 0, 0, 0}, {1, 1, 0, 0}}, 0.5f, 0.5f},
      {AnimationCurve{{0, 0, 1, 1}, {1, 1, 1, 1}}, 0.3f, 0.3f},  // slope of the line itself
      {AnimationCurve{{0, 1, 0, std::numeric_limits<float>::infinity()}, {1, 0}}, 0.99f, 1},  // a step
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(c.curve.Evaluate(c.time), c.expected, 1e-6f) << c.time;
  }
}

// No keys read as 0, and a single key gives its value at any time.
TEST(AnimationCurve, FewKeysAndNotANumber) {
  EXPECT_EQ(AnimationCurve().Evaluate(0.5f), 0);
  EXPECT_EQ((AnimationCurve{{0.3f, 7}}).Evaluate(-1), 7);
  EXPECT_EQ((AnimationCurve{{0.3f, 7}}).Evaluate(2), 7);
  EXPECT_EQ(kFalloff.Evaluate(std::numeric_limits<float>::quiet_NaN()), 1) << "not a number reads as the start";
}

class CurveContent : public ::testing::Test {
 protected:
  // Each call writes the file first and then builds a new World, so every case reads its own text.
  // That also destroys the World of the call before, so don't use an asset from an earlier Load. A
  // failed load gives null, which the cast keeps.
  CurveTestAsset* Load(const std::string& curve, std::vector<hearth::ContentError>& errors) {
    content.Write("assets/Curve.json", R"({ "type": "CurveTestAsset", "m_Curve": )" + curve + " }");
    world = std::make_unique<hearth::World>(hearth::WorldOptions{.contentRoot = content.Root()});
    return static_cast<CurveTestAsset*>(world->GetResources().LoadAsset("Curve", errors));
  }
  hearth_test::TempContent content;
  std::unique_ptr<hearth::World> world;
};

TEST_F(CurveContent, KeysWithAndWithoutTangentsReadAsInCode) {
  std::vector<hearth::ContentError> errors;
  // JSON has no number for infinity, so it is written as a text.
  CurveTestAsset* asset = Load(R"({"keys": [[0, 1], [0.8, 0.5], [1, 0, "-Infinity", 2]]})", errors);
  ASSERT_NE(asset, nullptr) << (errors.empty() ? "" : errors[0].ToString());
  const AnimationCurve expected{{0, 1}, {0.8f, 0.5f}, {1, 0, -std::numeric_limits<float>::infinity(), 2}};
  for (float t = -0.5f; t < 1.5f; t += 0.05f) {
    EXPECT_FLOAT_EQ(asset->m_Curve.Evaluate(t), expected.Evaluate(t)) << t;
  }
  // The last key's given tangents shape only the segment from 0.8 to 1, so at 0.5 the curve still
  // equals the falloff.
  EXPECT_FLOAT_EQ(asset->m_Curve.Evaluate(0.5f), kFalloff.Evaluate(0.5f)) << "tangents resolved when read";
}

// The pointer is as narrow as the fault: the whole list for wrong order, one key for a wrong
// count, one entry for a wrong type. Equal times are refused too.
TEST_F(CurveContent, BadKeysNameWhereAndWhat) {
  const struct {
    const char* curve;
    const char* pointer;
    const char* message;
  } cases[] = {
      {R"({"keys": [[0, 1], [0, 2]]})", "/m_Curve/keys", "key times must increase"},
      {R"({"keys": [[0.5, 1], [0.2, 2]]})", "/m_Curve/keys", "key times must increase"},
      {R"({"keys": [[0, 1, 2]]})", "/m_Curve/keys/0", "expected [time, value] or [time, value, inTangent, outTangent]"},
      {R"({"keys": [[0, "one"]]})", "/m_Curve/keys/0/1", "expected a number, found a string"},
      {R"({"key": []})", "/m_Curve/key", "unknown field 'key'"},
  };
  for (const auto& c : cases) {
    std::vector<hearth::ContentError> errors;
    EXPECT_EQ(Load(c.curve, errors), nullptr) << c.curve;
    ASSERT_EQ(errors.size(), 1u) << c.curve;
    EXPECT_EQ(errors[0].pointer, c.pointer) << c.curve;
    EXPECT_EQ(errors[0].message, c.message) << c.curve;
  }
}

}  // namespace
}  // namespace curve_test
