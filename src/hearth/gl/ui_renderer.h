#pragma once
// Draws the widget toolkit's canvases with Dear ImGui's draw lists and font atlas.
//
// One renderer serves the process (GL objects belong to the one context of the window).
// Labels are drawn with WenQuanYi Micro Hei; the atlas holds Latin, punctuation and every
// character that a label of the drawn world has shown so far, and grows when a new one
// appears, so every Chinese text renders without baking all of CJK.

#include <string>

namespace hearth {
class World;
}  // namespace hearth

namespace hearth::gl {

/// The widget pass of the window: canvases over the 3D picture.
class UiRenderer {
 public:
  /// Makes the GL objects, the ImGui context and the font atlas; the GL context must be
  /// current. False with a reason; Render then draws nothing.
  static bool Init(std::string* error);
  /// Draws every active canvas of the world, lowest sorting order first, into the bound
  /// framebuffer (the first call runs Init when it has not run). Screen units (hearth::Screen) are stretched over the framebuffer; `dpiScale`
  /// sharpens the glyphs on dense screens.
  static void Render(World& world, int framebufferWidth, int framebufferHeight, float dpiScale);
  /// Gives back the GL objects; the GL context must still be current.
  static void Shutdown();
  /// Init succeeded and Shutdown has not run.
  static bool IsReady();
  /// Characters the font atlas holds now (for tests and diagnostics).
  static int GlyphCount();
  /// The font file labels are drawn with.
  static const char* FontPath();
};

}  // namespace hearth::gl
