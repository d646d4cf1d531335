// The fire in pictures: flames drawn over a burning station and its light on the ground,
// made offscreen by the emberwild program itself.

#include <gtest/gtest.h>
#include <stb_image.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "support/temp_dir.h"

namespace {

std::string Capture(const std::string& command, int& status) {
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  std::string output;
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
  status = WEXITSTATUS(pclose(pipe));
  return output;
}

struct Rgb {
  double r = 0, g = 0, b = 0;
  double Sum() const { return r + g + b; }
};

class Picture {
 public:
  explicit Picture(const std::string& path) {
    int channels = 0;
    m_Pixels = stbi_load(path.c_str(), &m_Width, &m_Height, &channels, 3);
  }
  ~Picture() { stbi_image_free(m_Pixels); }
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;

  bool Loaded() const { return m_Pixels != nullptr; }
  /// Mean colour of the box [x0, x1) by [y0, y1), 0..255, top row 0.
  Rgb Box(int x0, int y0, int x1, int y1) const {
    Rgb sum;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) {
        const unsigned char* p = m_Pixels + (static_cast<std::size_t>(y) * m_Width + x) * 3;
        sum.r += p[0];
        sum.g += p[1];
        sum.b += p[2];
      }
    }
    const double n = static_cast<double>((x1 - x0) * (y1 - y0));
    return {sum.r / n, sum.g / n, sum.b / n};
  }
  /// Pixels of the box that are fire-coloured: bright, red above green above blue.
  int FirePixels(int x0, int y0, int x1, int y1) const {
    int count = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) {
        const unsigned char* p = m_Pixels + (static_cast<std::size_t>(y) * m_Width + x) * 3;
        if (p[0] > 170 && p[0] > p[1] + 30 && p[1] > p[2] + 10) ++count;
      }
    }
    return count;
  }

 private:
  unsigned char* m_Pixels = nullptr;
  int m_Width = 0, m_Height = 0;
};

// The forest's campfire (station 1, at -4, 6) at night, seen from three units in front.
class FirePicture : public ::testing::Test {
 protected:
  // Renders with the campfire lit or put out (its fuel kept), the view's centre at (aimX, aimY, aimZ); false
  // (and the test skipped) only when no GL can be made.
  bool Render(bool burning, const std::string& aim, const std::string& file) {
    const std::string script = (dir.Path() / (file + ".ews")).string();
    std::ofstream(script) << "load forest2\ntime 23\nstep 0.2\nteleport -4 1 3 0\nstep 0.2\naim " << aim
                          << "\nstation-put 1 fuel Wood 5\n"
                          << (burning ? "station-fire 1 on\n" : "station-fire 1 off\n") << "step 1.5\n";
    path = (dir.Path() / file).string();
    int status = 0;
    output = Capture(std::string(EMBERWILD_BINARY) + " --screenshot '" + path + "' --script '" + script +
                         "' --size 320x180",
                     status);
    if (status != 0 && (output.find("cannot open a window") != std::string::npos ||
                        output.find("cannot start the video system") != std::string::npos ||
                        output.find("cannot create an OpenGL") != std::string::npos)) {
      noGl = true;
      return false;
    }
    EXPECT_EQ(status, 0) << output;
    return status == 0;
  }
  emberwild_test::TempDir dir{"emberwild-fire"};
  std::string path;
  std::string output;
  bool noGl = false;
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
  EXPECT_GT(lit.FirePixels(140, 80, 180, 130), 60) << "flames over the burning campfire";
  EXPECT_EQ(out.FirePixels(140, 80, 180, 130), 0) << "no flames over a cold one";
  EXPECT_EQ(lit.FirePixels(0, 0, 60, 60), 0) << "the night sky far from the fire is not fire-coloured";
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
