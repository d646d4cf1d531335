#pragma once
// The size of the screen the widgets are laid out on.

#include "hearth/math.h"

namespace hearth {

/// The screen in pixels, origin at the lower-left corner, y up. The front end sets it; 1280 x 720 until then.
struct Screen {
  static int Width();
  static int Height();
  static Vector2 Size();
  /// Sizes below one pixel are taken as one.
  static void SetSize(int width, int height);
};

}  // namespace hearth
