/*
 * Evaluates gradients whose colour and alpha come from two separate lists of keys, in a blending
 * and a fixed mode. Gradients built in code are checked against colours worked out by hand, and
 * the same sky gradient then serves as the measure for one read from JSON. The content tests write
 * an asset file, build a new World over it and load the asset through its resources. Keys or modes
 * that break the rules must give no asset and one error with its place.
 */
#include "hearth/gradient.h"

#include <gtest/gtest.h>

#include "hearth/resources.h"
#include "hearth/temp_content.h"
#include "hearth/world.h"

namespace gradient_test {

/// A data asset with one gradient, so tests can read gradients from content.
class GradientTestAsset : public hearth::DataAsset {
  HEARTH_TYPE(GradientTestAsset, hearth::DataAsset)
 public:
  hearth::Gradient m_Gradient;
};
HEARTH_REGISTER(GradientTestAsset) { fields.Add("m_Gradient", &GradientTestAsset::m_Gradient); }

namespace {

using hearth::Color;
using hearth::Gradient;
using hearth::GradientMode;

// Compares each channel by itself within 1e-6, so a failure shows which channel is off; where
// tells which case it was.
void ExpectColor(Color actual, Color expected, const std::string& where) {
  EXPECT_NEAR(actual.r, expected.r, 1e-6f) << where;
  EXPECT_NEAR(actual.g, expected.g, 1e-6f) << where;
  EXPECT_NEAR(actual.b, expected.b, 1e-6f) << where;
  EXPECT_NEAR(actual.a, expected.a, 1e-6f) << where;
}

// Night blue, dawn orange at 0.25, noon white at 0.5; opaque, fading out after 0.5.
Gradient Sky(GradientMode mode) {
  // Colour keys come first and alpha keys second. The alpha list has no key at 0.25, and its last
  // key lies at 1 while the colours end at 0.5, so mixing up the two lists would show in the
  // results.
  return Gradient({{0, Color(0, 0, 0.5f)}, {0.25f, Color(1, 0.5f, 0)}, {0.5f, Color(1, 1, 1)}},
                  {{0, 1}, {0.5f, 1}, {1, 0}}, mode);
}

// In Blend, 0.125 lies halfway between the keys at 0 and 0.25, so red is (0 + 1) / 2 = 0.5. In
// Fixed the next key at or after the time counts, for alpha as well: at 0.6 the next alpha key is
// the one at 1, so alpha is already 0. Times outside the keys take the nearest end.
TEST(Gradient, EvaluatesColourAndAlphaKeysSeparately) {
  const struct {
    GradientMode mode;
    float time;
    Color expected;
  } cases[] = {
      {GradientMode::Blend, 0, Color(0, 0, 0.5f, 1)},
      {GradientMode::Blend, 0.125f, Color(0.5f, 0.25f, 0.25f, 1)},
      {GradientMode::Blend, 0.25f, Color(1, 0.5f, 0, 1)},
      {GradientMode::Blend, 0.375f, Color(1, 0.75f, 0.5f, 1)},
      {GradientMode::Blend, 0.75f, Color(1, 1, 1, 0.5f)},  // past the last colour key, alpha still blends
      {GradientMode::Blend, 1, Color(1, 1, 1, 0)},
      {GradientMode::Blend, -3, Color(0, 0, 0.5f, 1)},
      {GradientMode::Blend, 3, Color(1, 1, 1, 0)},
      {GradientMode::Fixed, 0.1f, Color(1, 0.5f, 0, 1)},  // a key's colour holds up to its time
      {GradientMode::Fixed, 0.25f, Color(1, 0.5f, 0, 1)},
      {GradientMode::Fixed, 0.26f, Color(1, 1, 1, 1)},
      {GradientMode::Fixed, 0.6f, Color(1, 1, 1, 0)},
  };
  for (const auto& c : cases) {
    ExpectColor(Sky(c.mode).Evaluate(c.time), c.expected,
                std::string(c.mode == GradientMode::Blend ? "blend " : "fixed ") + std::to_string(c.time));
  }
}

// Each list has its own default: without colour keys white, without alpha keys 1. One colour key
// fills the whole range. For the edge the order of the two keys at 0.5 matters, since the first
// ends the black side and the second starts the white one.
TEST(Gradient, WithoutKeysIsOpaqueWhiteAndTwoKeysAtOneTimeMakeAnEdge) {
  ExpectColor(Gradient().Evaluate(0.3f), Color(1, 1, 1, 1), "no keys");
  ExpectColor(Gradient({{0.5f, Color(0.2f, 0.3f, 0.4f)}}, {}).Evaluate(0.9f), Color(0.2f, 0.3f, 0.4f, 1), "no alpha");
  const Gradient edge({{0, Color(0, 0, 0)}, {0.5f, Color(0, 0, 0)}, {0.5f, Color(1, 1, 1)}, {1, Color(1, 1, 1)}}, {});
  ExpectColor(edge.Evaluate(0.49f), Color(0, 0, 0, 1), "before the edge");
  ExpectColor(edge.Evaluate(0.51f), Color(1, 1, 1, 1), "after the edge");
}

class GradientContent : public ::testing::Test {
 protected:
  // The file must be written before the World is built and the asset loaded. A new World per call
  // lets each case read its own text, and replaces the World that an earlier asset came from.
  GradientTestAsset* Load(const std::string& gradient, std::vector<hearth::ContentError>& errors) {
    content.Write("assets/Gradient.json", R"({ "type": "GradientTestAsset", "m_Gradient": )" + gradient + " }");
    world = std::make_unique<hearth::World>(hearth::WorldOptions{.contentRoot = content.Root()});
    return static_cast<GradientTestAsset*>(world->GetResources().LoadAsset("Gradient", errors));
  }
  hearth_test::TempContent content;
  std::unique_ptr<hearth::World> world;
};

TEST_F(GradientContent, ReadsModeAndKeys) {
  std::vector<hearth::ContentError> errors;
  GradientTestAsset* asset = Load(
      R"({"mode": "Fixed", "colorKeys": [[0, 0, 0, 0.5], [0.25, 1, 0.5, 0], [0.5, 1, 1, 1]],
          "alphaKeys": [[0, 1], [0.5, 1], [1, 0]]})",
      errors);
  ASSERT_NE(asset, nullptr) << (errors.empty() ? "" : errors[0].ToString());
  // Adding 0.05 repeatedly drifts a little, which could put a time on either side of a key. Both
  // gradients get the same t, so the drift cannot make them differ.
  for (float t = 0; t <= 1; t += 0.05f)
    ExpectColor(asset->m_Gradient.Evaluate(t), Sky(GradientMode::Fixed).Evaluate(t), std::to_string(t));
}

TEST_F(GradientContent, BadKeysNameWhereAndWhat) {
  // One message covers both rules, going backwards and leaving 0..1. Equal times are allowed here,
  // as they make an edge; curve keys must strictly increase.
  const char* order = "key times must lie in 0..1 and must not decrease";
  const struct {
    const char* gradient;
    const char* pointer;
    std::string message;
  } cases[] = {
      {R"({"colorKeys": [[0.5, 1, 1, 1], [0.2, 0, 0, 0]]})", "/m_Gradient/colorKeys", order},
      {R"({"alphaKeys": [[1.5, 1]]})", "/m_Gradient/alphaKeys", order},
      {R"({"colorKeys": [[0.5, 1, 1]]})", "/m_Gradient/colorKeys/0", "expected [time, r, g, b]"},
      {R"({"mode": "Smooth"})", "/m_Gradient/mode", "unknown value 'Smooth' (one of: Blend, Fixed)"},
  };
  // Every case holds a single mistake and must give exactly one error, so a follow-up error from
  // the same mistake would fail too.
  for (const auto& c : cases) {
    std::vector<hearth::ContentError> errors;
    EXPECT_EQ(Load(c.gradient, errors), nullptr) << c.gradient;
    ASSERT_EQ(errors.size(), 1u) << c.gradient;
    EXPECT_EQ(errors[0].pointer, c.pointer) << c.gradient;
    EXPECT_EQ(errors[0].message, c.message) << c.gradient;
  }
}

}  // namespace
}  // namespace gradient_test
