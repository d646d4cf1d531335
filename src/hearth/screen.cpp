#include "hearth/screen.h"

#include <algorithm>

namespace hearth {
namespace {
int g_Width = 1280;
int g_Height = 720;
}  // namespace

int Screen::Width() { return g_Width; }
int Screen::Height() { return g_Height; }
Vector2 Screen::Size() { return {static_cast<float>(g_Width), static_cast<float>(g_Height)}; }

void Screen::SetSize(int width, int height) {
  g_Width = std::max(width, 1);
  g_Height = std::max(height, 1);
}

}  // namespace hearth
