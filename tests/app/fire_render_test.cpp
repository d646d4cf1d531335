// The fire in pictures: flames drawn over a burning station and its light on the ground,
// made offscreen by the emberwild program itself.

#include <gtest/gtest.h>

#include <string>

#include "program_support.h"

namespace {

using emberwild_test::Picture;
using emberwild_test::Rgb;

// Pixels of the box that are fire-coloured: bright, red above green above blue.
int FirePixels(const Picture& picture, int x0, int y0, int x1, int y1) {
  int count = 0;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const unsigned char* p = picture.Pixel(x, y);
      if (p[0] > 170 && p[0] > p[1] + 30 && p[1] > p[2] + 10) ++count;
    }
  }
  return count;
}

// The forest's campfire (station 1, at -4, 6) at night, seen from three units in front.
class FirePicture : public emberwild_test::ScreenshotTest {
 protected:
  // Renders with the campfire lit or put out (its fuel kept), the view's centre at the point
  // `aim`; false (and the test skipped) only when no GL can be made.
  bool Render(bool burning, const std::string& aim, const std::string& file) {
    return Shoot("load forest2\ntime 23\nstep 0.2\nteleport -4 1 3 0\nstep 0.2\naim " + aim +
                     "\nstation-put 1 fuel Wood 5\n" + (burning ? "station-fire 1 on\n" : "station-fire 1 off\n") +
                     "step 1.5\n",
                 file);
  }
};

TEST_F(FirePicture, ABurningCampfireShowsFlamesAndAnOutOneDoesNot) {
  if (!Render(true, "-4 1.6 6", "lit.png")) {
    if (noGl) GTEST_SKIP() << "no OpenGL context can be made here (run scripts/setup for Mesa): " << output;
    return;
  }
  Picture lit(path);
  ASSERT_TRUE(Render(false, "-4 1.6 6", "out.png"));
  Picture out(path);
  ASSERT_TRUE(lit.Loaded() && out.Loaded()) << output;
  // The fire stands a little below the centre of the view.
  EXPECT_GT(FirePixels(lit, 140, 80, 180, 130), 60) << "flames over the burning campfire";
  EXPECT_EQ(FirePixels(out, 140, 80, 180, 130), 0) << "no flames over a cold one";
  EXPECT_EQ(FirePixels(lit, 0, 0, 60, 60), 0) << "the night sky far from the fire is not fire-coloured";
}

TEST_F(FirePicture, TheFireLightBrightensTheGroundAroundItAtNight) {
  if (!Render(true, "-4 1.6 6", "lit.png")) {
    if (noGl) GTEST_SKIP() << "no OpenGL context can be made here: " << output;
    return;
  }
  Picture lit(path);
  ASSERT_TRUE(Render(false, "-4 1.6 6", "out.png"));
  Picture out(path);
  ASSERT_TRUE(lit.Loaded() && out.Loaded()) << output;
  // The ground between the player and the fire, below the flames.
  const Rgb litGround = lit.Box(120, 118, 200, 135), outGround = out.Box(120, 118, 200, 135);
  EXPECT_GT(litGround.Sum(), outGround.Sum() * 1.3) << "the lit ground is brighter";
  EXPECT_GT(litGround.r - litGround.b, outGround.r - outGround.b + 8) << "and warmer";
  // Far from the fire the light does not reach: the sky stays as it was.
  const Rgb litFar = lit.Box(0, 0, 320, 10), outFar = out.Box(0, 0, 320, 10);
  EXPECT_NEAR(litFar.Sum(), outFar.Sum(), 6);
}

}  // namespace
