#include "hearth/screen.h"

#include <algorithm>

namespace hearth {
namespace {
int g_Width = 1280;
int g_Height = 720;
bool g_FullScreen = false;
std::string g_DeviceModel;
}  // namespace

int Screen::Width() { return g_Width; }
int Screen::Height() { return g_Height; }
Vector2 Screen::Size() { return {static_cast<float>(g_Width), static_cast<float>(g_Height)}; }

void Screen::SetSize(int width, int height) {
  g_Width = std::max(width, 1);
  g_Height = std::max(height, 1);
}

void Screen::SetResolution(int width, int height, bool fullScreen) {
  SetSize(width, height);
  g_FullScreen = fullScreen;
}

bool Screen::FullScreen() { return g_FullScreen; }

const std::string& Screen::DeviceModel() { return g_DeviceModel; }

void Screen::SetDeviceModel(std::string_view model) { g_DeviceModel = std::string(model); }

}  // namespace hearth
