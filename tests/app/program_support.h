#pragma once
// Running the emberwild program or its driver from a test, and reading the pictures it writes.

#include <gtest/gtest.h>
#include <stb_image.h>
#include <sys/wait.h>

#include <cstddef>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "app/driver.h"
#include "support/temp_dir.h"

namespace emberwild_test {

/// Runs a shell command; its standard output and error, and its exit status.
inline std::string Capture(const std::string& command, int& status) {
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  std::string output;
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
  status = WEXITSTATUS(pclose(pipe));
  return output;
}

/// Runs a driver script in this process over the content at `contentRoot`; the exit code,
/// with every printed line in `out`.
inline int RunScript(const std::string& contentRoot, const std::string& script, std::string& out) {
  std::istringstream in(script);
  std::ostringstream printed;
  app::Driver driver(printed, app::DriverOptions{.contentRoot = contentRoot});
  const int code = driver.Run(in);
  out = printed.str();
  return code;
}

/// A mean colour, 0..255 per channel.
struct Rgb {
  double r = 0, g = 0, b = 0;
  double Sum() const { return r + g + b; }
};

/// An RGB picture read from a PNG.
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
  int Width() const { return m_Width; }
  int Height() const { return m_Height; }
  /// The pixel at column x, row y (top row 0).
  const unsigned char* Pixel(int x, int y) const {
    return m_Pixels + (static_cast<std::size_t>(y) * m_Width + x) * 3;
  }
  /// Mean colour of the box [x0, x1) by [y0, y1).
  Rgb Box(int x0, int y0, int x1, int y1) const {
    Rgb sum;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) {
        const unsigned char* p = Pixel(x, y);
        sum.r += p[0];
        sum.g += p[1];
        sum.b += p[2];
      }
    }
    const double n = static_cast<double>((x1 - x0) * (y1 - y0));
    return {sum.r / n, sum.g / n, sum.b / n};
  }
  /// Mean colour of rows [first, last), of the columns [left, right) when given.
  Rgb Rows(int first, int last, int left = 0, int right = -1) const {
    return Box(left, first, right < 0 ? m_Width : right, last);
  }
  std::size_t DistinctColours() const {
    std::set<int> colours;
    for (int i = 0; i < m_Width * m_Height; ++i)
      colours.insert(m_Pixels[i * 3] << 16 | m_Pixels[i * 3 + 1] << 8 | m_Pixels[i * 3 + 2]);
    return colours.size();
  }

 private:
  unsigned char* m_Pixels = nullptr;
  int m_Width = 0, m_Height = 0;
};

/// Screenshots of driver scripts at 320x180 in a temporary folder.
class ScreenshotTest : public ::testing::Test {
 protected:
  /// Runs the script and writes `file`; false (with `noGl` set when no GL can be made at all,
  /// so the caller skips) when the picture was not made.
  /// `options` go on the command line after the size (" --gles").
  bool Shoot(const std::string& script, const std::string& file, const std::string& options = "") {
    const std::string scriptPath = (dir.Path() / (file + ".ews")).string();
    std::ofstream(scriptPath) << script;
    path = (dir.Path() / file).string();
    int status = 0;
    output = Capture(std::string(EMBERWILD_BINARY) + " --screenshot '" + path + "' --script '" + scriptPath +
                         "' --size 320x180" + options,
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

  TempDir dir{"emberwild-shot"};
  std::string path;
  std::string output;
  bool noGl = false;
};

}  // namespace emberwild_test
