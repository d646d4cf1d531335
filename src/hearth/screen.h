#pragma once
// The size of the screen the widgets are laid out on.

#include <string>
#include <string_view>

#include "hearth/math.h"

namespace hearth {

/// The screen in pixels, origin at the lower-left corner, y up. The front end sets it; 1280 x 720 until then.
struct Screen {
  static int Width();
  static int Height();
  static Vector2 Size();
  /// Sizes below one pixel are taken as one.
  static void SetSize(int width, int height);
  /// A new resolution (sizes below one pixel are taken as one) and whether it fills the display.
  static void SetResolution(int width, int height, bool fullScreen);
  /// Whether the last resolution asked for the whole display; false until then.
  static bool FullScreen();
  /// The device's model text ("iPad8,1", ...); "" headless unless set.
  static const std::string& DeviceModel();
  /// Sets the device's model text (the front end or a test).
  static void SetDeviceModel(std::string_view model);
};

}  // namespace hearth
