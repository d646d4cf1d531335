#pragma once
// A hidden window with an OpenGL 3.3 core context, for tests and tools that draw without a screen.

#include <memory>
#include <string>

namespace hearth::sdl {

/// Owns SDL's video subsystem, a hidden window and its GL context, current while it lives.
class HiddenGlContext {
 public:
  /// Makes the context; with `offscreen` SDL renders without any display server. Null with a
  /// reason when no context can be made.
  static std::unique_ptr<HiddenGlContext> Create(int width, int height, bool offscreen, std::string* error);
  ~HiddenGlContext();
  HiddenGlContext(const HiddenGlContext&) = delete;
  HiddenGlContext& operator=(const HiddenGlContext&) = delete;

  int Width() const { return m_Width; }
  int Height() const { return m_Height; }
  /// Reads the default framebuffer, rows from the top, 4 bytes (RGBA) per pixel.
  std::string ReadPixels() const;

 private:
  HiddenGlContext() = default;
  void* m_Window = nullptr;
  void* m_Context = nullptr;
  int m_Width = 0;
  int m_Height = 0;
};

}  // namespace hearth::sdl
