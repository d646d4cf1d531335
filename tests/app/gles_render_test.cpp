// The same frames drawn on OpenGL ES 3.0, as a phone draws them, and on desktop OpenGL:
// made offscreen by the emberwild program itself on Mesa's ES through EGL.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "program_support.h"
#include "support/scoped_env.h"

namespace {

using emberwild_test::Capture;
using emberwild_test::Picture;
using emberwild_test::Rgb;

struct Scene {
  const char* name;
  const char* script;
};

void PrintTo(const Scene& scene, std::ostream* out) { *out << scene.name; }

// Noon in the forest (terrain, trees, lake, sky and sun, the HUD), the snow at night (the
// moonlit sky light, fog), and the campfire burning at night (point light, flames, smoke).
constexpr Scene kScenes[] = {
    {"forest_noon", "load forest2\ntime 12\nstep 0.1\n"},
    {"snow_night", "load snow\ntime 23\nstep 0.1\n"},
    {"campfire", "load forest2\ntime 23\nstep 0.2\nteleport -4 1 3 0\nstep 0.2\naim -4 1.6 6\n"
                 "station-put 1 fuel Wood 5\nstation-fire 1 on\nstep 1.5\n"},
};

// The largest difference of one channel between the mean colours of matching 8 by 8 pixel
// squares: a tolerance for rounding at edges, not for a missing or recoloured object.
double LargestSquareDifference(const Picture& a, const Picture& b) {
  double largest = 0;
  for (int y = 0; y + 8 <= a.Height(); y += 8)
    for (int x = 0; x + 8 <= a.Width(); x += 8) {
      const Rgb p = a.Box(x, y, x + 8, y + 8), q = b.Box(x, y, x + 8, y + 8);
      largest = std::max({largest, std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)});
    }
  return largest;
}

class GlesPicture : public emberwild_test::ScreenshotTest, public ::testing::WithParamInterface<Scene> {};

TEST_P(GlesPicture, TheFrameOnOpenGlEsMatchesTheDesktopFrame) {
  const Scene& scene = GetParam();
  if (!Shoot(scene.script, std::string(scene.name) + "_gl.png")) {
    if (noGl) GTEST_SKIP() << "no OpenGL context can be made here (run scripts/setup for Mesa): " << output;
    return;
  }
  Picture desktop(path);
  {
    // Mesa gives the newest ES it has unless told: held to 3.0, a call only later versions
    // have does nothing and the picture shows it.
    const emberwild_test::ScopedEnv strict("MESA_GLES_VERSION_OVERRIDE", "3.0");
    // Desktop GL works here, so ES must too: a missing ES library fails rather than skips.
    ASSERT_TRUE(Shoot(scene.script, std::string(scene.name) + "_es.png", " --gles")) << output;
  }
  EXPECT_NE(output.find("\"glVersion\":\"OpenGL ES 3.0"), std::string::npos) << "drawn on ES 3.0: " << output;
  Picture es(path);
  ASSERT_TRUE(desktop.Loaded() && es.Loaded()) << output;
  ASSERT_EQ(es.Width(), desktop.Width());
  ASSERT_EQ(es.Height(), desktop.Height());
  EXPECT_GT(es.DistinctColours(), 20u) << "the ES frame is not one colour";
  EXPECT_LT(LargestSquareDifference(es, desktop), 6.0) << "the ES frame differs from the desktop one";
}

INSTANTIATE_TEST_SUITE_P(Scenes, GlesPicture, ::testing::ValuesIn(kScenes),
                         [](const ::testing::TestParamInfo<Scene>& scene) { return std::string(scene.param.name); });

// The flag and the environment choose ES; an environment saying 0 leaves desktop GL.
TEST(GlesChoice, TheFlagOrTheEnvironmentAsksForEs) {
  struct Case {
    const char* environment;
    const char* flag;
    bool es;
  };
  const Case cases[] = {
      {"", "", false},
      {"EMBERWILD_GLES=0 ", "", false},
      {"", " --gles", true},
      {"EMBERWILD_GLES=1 ", "", true},
  };
  const emberwild_test::TempDir dir{"emberwild-gles"};
  for (const Case& c : cases) {
    int status = 0;
    const std::string command = std::string("env -u EMBERWILD_GLES ") + c.environment + EMBERWILD_BINARY +
                                " --screenshot '" + (dir.Path() / "shot.png").string() + "' --size 32x18" + c.flag;
    const std::string out = Capture(command, status);
    if (status != 0 && out.find("OpenGL") != std::string::npos && !c.es) GTEST_SKIP() << "no OpenGL here: " << out;
    ASSERT_EQ(status, 0) << command << "\n" << out;
    EXPECT_EQ(out.find("\"glVersion\":\"OpenGL ES 3.") != std::string::npos, c.es) << command << "\n" << out;
  }
}

// What draws nothing refuses the flag by name rather than ignoring it.
TEST(GlesChoice, WhatDrawsNothingRefusesTheFlag) {
  const emberwild_test::TempDir dir{"emberwild-gles"};
  for (const char* options : {" --headless --demo --gles", " --record-sessions on --gles"}) {
    int status = 0;
    const std::string out =
        Capture(std::string(EMBERWILD_BINARY) + options + " --data-dir '" + dir.Path().string() + "'", status);
    EXPECT_NE(status, 0) << options;
    EXPECT_NE(out.find("--gles"), std::string::npos) << options << "\n" << out;
  }
}

}  // namespace
