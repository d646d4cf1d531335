// The fog in pictures: the lake's fog area and the forest's global fog, made offscreen by the
// emberwild program itself, each against the same view with that fog switched off.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "program_support.h"

namespace {

using emberwild_test::Picture;

// Mean difference of the two pictures over the box [x0, x1) by [y0, y1), summed over the channels.
double Difference(const Picture& a, const Picture& b, int x0, int y0, int x1, int y1) {
  double sum = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      for (int c = 0; c < 3; ++c) sum += std::abs(a.Pixel(x, y)[c] - b.Pixel(x, y)[c]);
  return sum / ((x1 - x0) * (y1 - y0));
}

// Spread of the channels' values over a box: the fog washes detail out.
double Contrast(const Picture& picture, int x0, int y0, int x1, int y1) {
  const emberwild_test::Rgb mean = picture.Box(x0, y0, x1, y1);
  double sum = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const unsigned char* p = picture.Pixel(x, y);
      sum += std::abs(p[0] - mean.r) + std::abs(p[1] - mean.g) + std::abs(p[2] - mean.b);
    }
  return sum / ((x1 - x0) * (y1 - y0));
}

// The forest by day from the lake's northern shore, looking south over the lake's fog area to
// the trees beyond it.
class FogPicture : public emberwild_test::ScreenshotTest {
 protected:
  bool Render(const std::string& fogLines, const std::string& file) {
    return Shoot("load forest2\ntime 10\nstep 0.5\nteleport 30 3 -2 180\nstep 0.5\naim 38 1.5 -30\n" + fogLines +
                     "step 0.3\n",
                 file);
  }
};

// Where the view crosses the box (the far shore through the fog) and where it does not (the
// ground at the feet, short of the box).
constexpr int kBox[] = {130, 62, 220, 82};
constexpr int kNear[] = {20, 140, 90, 170};

TEST_F(FogPicture, TheLakesFogAreaWashesOutWhatLiesInAndBehindItAndNothingElse) {
  if (!Render("", "fog.png")) {
    if (noGl) GTEST_SKIP() << "no OpenGL context can be made here (run scripts/setup for Mesa): " << output;
    return;
  }
  Picture fog(path);
  ASSERT_TRUE(Render("fog areas off\n", "clear.png"));
  Picture clear(path);
  ASSERT_TRUE(fog.Loaded() && clear.Loaded()) << output;
  const double inBox = Difference(fog, clear, kBox[0], kBox[1], kBox[2], kBox[3]);
  const double near = Difference(fog, clear, kNear[0], kNear[1], kNear[2], kNear[3]);
  EXPECT_GT(inBox, 40.0) << "the far shore seen through the box";
  EXPECT_LT(Contrast(fog, kBox[0], kBox[1], kBox[2], kBox[3]), Contrast(clear, kBox[0], kBox[1], kBox[2], kBox[3]) / 2)
      << "the trees behind the fog fade into it";
  EXPECT_LT(near, 0.5) << "the ground short of the box is as it was";
}

TEST_F(FogPicture, TheGlobalFogHazesTheDistanceAndItsKeywordOffLeavesNone) {
  if (!Render("", "fog.png")) {
    if (noGl) GTEST_SKIP() << "no OpenGL context can be made here: " << output;
    return;
  }
  Picture fog(path);
  ASSERT_TRUE(Render("fog areas off\nfog global off\n", "none.png"));
  Picture none(path);
  ASSERT_TRUE(Render("fog areas off\n", "areasOff.png"));
  Picture areasOff(path);
  ASSERT_TRUE(Render("fog areas off\nfog global off\nfog global on\n", "again.png"));
  Picture again(path);
  ASSERT_TRUE(fog.Loaded() && none.Loaded() && areasOff.Loaded() && again.Loaded()) << output;
  // The horizon's trees and sky take the fog's colour; the ground at the feet hardly.
  EXPECT_GT(Difference(areasOff, none, 0, 55, 320, 75), 2.0);
  EXPECT_LT(Difference(areasOff, none, kNear[0], kNear[1], kNear[2], kNear[3]), 1.5);
  // Off is "DOD_FOG_NONE" alone, whatever values stay set; on again draws the very same frame.
  EXPECT_EQ(Difference(areasOff, again, 0, 0, 320, 180), 0.0);
  EXPECT_GT(Difference(fog, none, kBox[0], kBox[1], kBox[2], kBox[3]), 40.0);
}

}  // namespace
