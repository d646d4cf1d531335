/*
 * Holds the screen's size, density, safe insets and device model in variables shared by the whole
 * process. Setters replace unusable numbers before storing them, and changes to size, density or
 * insets are reported to RectTransform.
 */
#include "hearth/screen.h"

#include <algorithm>
#include <cmath>

#include "hearth/ui_rect_transform.h"

namespace hearth {
namespace {
int g_Width = 1280;
int g_Height = 720;
bool g_FullScreen = false;
std::string g_DeviceModel;
float g_Dpi = 0;
// Left, bottom, right, top.
float g_Insets[4] = {0, 0, 0, 0};

// Negative, infinite and NaN insets count as 0.
float Inset(float value) { return std::isfinite(value) && value > 0 ? value : 0; }
}  // namespace

int Screen::Width() { return g_Width; }
int Screen::Height() { return g_Height; }
Vector2 Screen::Size() { return {static_cast<float>(g_Width), static_cast<float>(g_Height)}; }

void Screen::SetSize(int width, int height) {
  // At least 1 each way, so the size minus 1 used by SafeArea is never negative.
  width = std::max(width, 1);
  height = std::max(height, 1);
  if (width == g_Width && height == g_Height) return;
  g_Width = width;
  g_Height = height;
  RectTransform::MarkChanged();
}

void Screen::SetResolution(int width, int height, bool fullScreen) {
  SetSize(width, height);
  g_FullScreen = fullScreen;
}

bool Screen::FullScreen() { return g_FullScreen; }

const std::string& Screen::DeviceModel() { return g_DeviceModel; }

void Screen::SetDeviceModel(std::string_view model) { g_DeviceModel = std::string(model); }

float Screen::Dpi() { return g_Dpi; }

void Screen::SetDpi(float dotsPerInch) {
  // Values outside 20 to 2000 are stored as 0, so a second rejected value changes nothing and
  // marks nothing.
  const float dpi = std::isfinite(dotsPerInch) && dotsPerInch >= 20 && dotsPerInch <= 2000 ? dotsPerInch : 0;
  if (dpi == g_Dpi) return;
  g_Dpi = dpi;
  RectTransform::MarkChanged();
}

// Insets are kept as asked and fitted to the size at each read, so a window resized after
// they were set still gets a safe area inside it.
Rect Screen::SafeArea() {
  const float width = static_cast<float>(g_Width), height = static_cast<float>(g_Height);
  // Shrinks both insets by one factor when they would leave less than 1: at size 101, insets 150
  // and 50 are scaled by 100 / 200 to 75 and 25. The sum is above 0 whenever it divides.
  auto fit = [](float low, float high, float size) {
    if (low + high <= size - 1) return std::pair{low, high};
    const float keep = (size - 1) / (low + high);
    return std::pair{low * keep, high * keep};
  };
  auto [left, right] = fit(g_Insets[0], g_Insets[2], width);
  auto [bottom, top] = fit(g_Insets[1], g_Insets[3], height);
  return Rect(left, bottom, width - left - right, height - bottom - top);
}

void Screen::SetSafeInsets(float left, float bottom, float right, float top) {
  g_Insets[0] = Inset(left);
  g_Insets[1] = Inset(bottom);
  g_Insets[2] = Inset(right);
  g_Insets[3] = Inset(top);
  RectTransform::MarkChanged();
}

}  // namespace hearth
