#pragma once
// A hidden window with an OpenGL 3.3 core (or ES 3.0) context, for tests and tools that draw without a screen.

#include <memory>
#include <string>

namespace hearth::sdl {

/// Owns SDL's video subsystem, a hidden window and its GL context, current while it lives.
class HiddenGlContext {
 public:
  /// Makes the context; with `offscreen` SDL renders without any display server, with `gles`
  /// the context is OpenGL ES 3.0. Null with a reason when no context can be made. One process
  /// keeps to one kind: the GL library SDL loads first stays.
  static std::unique_ptr<HiddenGlContext> Create(int width, int height, bool offscreen, std::string* error,
                                                 bool gles = false);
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
