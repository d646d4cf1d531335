// The windowed front end's pictures, made offscreen by the emberwild program itself.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "app/front_end.h"
#include "program_support.h"

namespace {

using emberwild_test::Capture;
using emberwild_test::Picture;
using emberwild_test::Rgb;

class Screenshot : public emberwild_test::ScreenshotTest {
 protected:
  // Renders a scene at an hour; false (and the test skipped) only when no GL can be made.
  bool Render(const std::string& scene, int hour, const std::string& file) {
    return Shoot("load " + scene + "\ntime " + std::to_string(hour) + "\nstep 0.1\n", file);
  }
};

TEST_F(Screenshot, TheForestByDayShowsSkyAboveAndGroundBelow) {
  if (!Render("forest2", 12, "forest.png")) {
    if (noGl) GTEST_SKIP() << "no OpenGL context can be made here (run scripts/setup for Mesa): " << output;
    return;
  }
  Picture picture(path);
  ASSERT_TRUE(picture.Loaded()) << output;
  EXPECT_EQ(picture.Width(), 320);
  EXPECT_EQ(picture.Height(), 180);

  // The sky material's day tint (0.62, 0.78, 0.95) fills the top of the view at noon, left of
  // the vitals bars at the top centre.
  const Rgb sky = picture.Rows(0, 6, picture.Width() / 10, picture.Width() * 35 / 100);
  EXPECT_NEAR(sky.r, 0.62 * 255, 14);
  EXPECT_NEAR(sky.g, 0.78 * 255, 14);
  EXPECT_NEAR(sky.b, 0.95 * 255, 14);
  // The ground under the player is grass.
  const Rgb ground = picture.Rows(170, 180);
  EXPECT_GT(ground.g, ground.r + 20);
  EXPECT_GT(ground.g, ground.b + 20);
  EXPECT_GT(sky.b - ground.b, 80) << "the bottom is not sky";
  EXPECT_GT(picture.DistinctColours(), 100u) << "trees, ground, lake and sky make many colours";
}

TEST_F(Screenshot, TheSnowAtNightIsFarDarkerThanTheForestByDay) {
  if (!Render("forest2", 12, "day.png")) {
    if (noGl) GTEST_SKIP() << "no OpenGL context can be made here: " << output;
    return;
  }
  Picture day(path);
  ASSERT_TRUE(Render("snow", 23, "night.png"));
  Picture night(path);
  ASSERT_TRUE(day.Loaded() && night.Loaded());
  const Rgb d = day.Rows(0, 180), n = night.Rows(0, 180);
  EXPECT_LT(n.r + n.g + n.b, (d.r + d.g + d.b) * 0.5);
  EXPECT_GT(n.b, n.r) << "the night is blue";
  EXPECT_GT(night.DistinctColours(), 20u) << "the night still shows the level";
}

TEST_F(Screenshot, BadRequestsFailWithAMessage) {
  int status = 0;
  const std::string binary = EMBERWILD_BINARY;
  std::string out = Capture(binary + " --screenshot '" + (dir.Path() / "no/such/dir/x.png").string() + "'", status);
  EXPECT_EQ(status, 2);
  EXPECT_NE(out.find("cannot"), std::string::npos) << out;
  out = Capture(binary + " --screenshot x.png --scene nowhere", status);
  EXPECT_EQ(status, 2);
  EXPECT_NE(out.find("nowhere"), std::string::npos) << out;
  out = Capture("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " + binary + " --scene forest2", status);
  EXPECT_EQ(status, 2) << "a game window nobody can see does not open";
  EXPECT_NE(out.find("no display"), std::string::npos) << out;
  out = Capture(binary + " --bench-frames 5 --size 12x9000", status);
  EXPECT_EQ(status, 2);
  EXPECT_NE(out.find("--size"), std::string::npos) << out;
}

// The frame figures say where the main thread's time goes, each part as a median and a 99th
// percentile, so a slower part shows by its name.
TEST_F(Screenshot, TheFrameFiguresNameEachPartOfTheMainThreadsTime) {
  int status = 0;
  const std::string out = Capture(std::string(EMBERWILD_BINARY) + " --bench-frames 3 --size 64x36", status);
  if (status != 0 && out.find("OpenGL") != std::string::npos) GTEST_SKIP() << "no OpenGL context here: " << out;
  ASSERT_EQ(status, 0) << out;
  const nlohmann::json figures = nlohmann::json::parse(out.substr(out.rfind("{\"bench\"")));
  for (const char* part :
       {"frameMs", "logicMs", "layoutMs", "renderMs", "renderSubmitMs", "sceneSubmitMs", "widgetSubmitMs"}) {
    ASSERT_TRUE(figures.contains(part)) << part << " " << out;
    for (const char* figure : {"median", "p99"}) {
      ASSERT_TRUE(figures[part][figure].is_number()) << part << " " << out;
      EXPECT_GE(figures[part][figure].get<double>(), 0) << part;
    }
  }
  EXPECT_EQ(figures["frames"], 3);
}

// Pixels of wood in the lower right of the view, where the held hatchet's handle is.
int WoodInTheLowerRight(const Picture& picture) {
  int wood = 0;
  for (int y = picture.Height() / 2; y < picture.Height(); ++y)
    for (int x = picture.Width() / 2; x < picture.Width(); ++x) {
      const unsigned char* p = picture.Pixel(x, y);
      if (p[0] > p[1] + 15 && p[1] > p[2] + 15) ++wood;
    }
  return wood;
}

TEST_F(Screenshot, TheHeldHatchetIsDrawnOverTheFurnaceItsHeadWouldSinkInto) {
  // Close enough to the furnace that the hatchet's head lies inside it in the world.
  const std::string close = "load forest2\ntime 12\nstep 1\nteleport 4 1 5.3 0\nlook 0 -35\n";
  if (!Shoot(close + "step 1\n", "held.png")) {
    if (noGl) GTEST_SKIP() << "no OpenGL context can be made here: " << output;
    return;
  }
  Picture held(path);
  ASSERT_TRUE(Shoot(close + "equip none instantly\nstep 1\n", "empty.png"));
  Picture empty(path);
  ASSERT_TRUE(held.Loaded() && empty.Loaded());
  EXPECT_GT(WoodInTheLowerRight(held), 200) << "the handle shows in front of the furnace";
  EXPECT_LT(WoodInTheLowerRight(empty), 10) << "empty hands show no handle";
}

TEST(FrontEnd, SizesAreWidthByHeightWithinLimits) {
  const struct {
    const char* text;
    bool ok;
    int width, height;
  } cases[] = {{"1280x720", true, 1280, 720}, {"16x16", true, 16, 16},   {"8192x8192", true, 8192, 8192},
               {"15x720", false, 0, 0},     {"1280x", false, 0, 0},    {"x720", false, 0, 0},
               {"1280*720", false, 0, 0},   {"1280x720x3", false, 0, 0}, {"-1x720", false, 0, 0},
               {" 1280x720", false, 0, 0}};
  for (const auto& c : cases) {
    int width = 0, height = 0;
    EXPECT_EQ(app::ParseSize(c.text, width, height), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(width, c.width) << c.text;
      EXPECT_EQ(height, c.height) << c.text;
    }
  }
}

}  // namespace
