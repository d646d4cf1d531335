#pragma once
// The size of the screen the widgets are laid out on.

#include <string>
#include <string_view>

#include "hearth/math.h"
#include "hearth/rect.h"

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
  /// Dots per inch of the display, in screen units; 0 when unknown (headless, or the display
  /// did not say). Values outside 20 to 2000, or no number, are taken as unknown.
  static float Dpi();
  static void SetDpi(float dotsPerInch);
  /// The part of the screen no notch, rounded corner or system bar covers, in screen pixels;
  /// the whole screen unless set. Kept inside the screen (a new size keeps the insets).
  static Rect SafeArea();
  /// The safe area from its distance to each edge; negative or not-a-number insets are 0, and
  /// insets that would leave less than a pixel are shrunk to leave one.
  static void SetSafeInsets(float left, float bottom, float right, float top);
};

}  // namespace hearth
