#pragma once
// The game's window: SDL2 with an OpenGL 3.3 core context, or OpenGL ES 3.0 as on phones.

#include <string>

union SDL_Event;
struct SDL_Window;

namespace hearth::sdl {

/// How the window opens.
struct WindowOptions {
  std::string title = "Emberwild";
  /// Size in screen points.
  int width = 1280;
  int height = 720;
  bool vsync = true;
  bool fullscreen = false;
  /// Not shown (screenshots, frame figures).
  bool hidden = false;
  /// Asks for OpenGL ES 3.0 instead of desktop OpenGL 3.3 (always on Android).
  bool gles = false;
};

/// Whether a window opened with `asked` gets an OpenGL ES context on this platform.
bool UsesGles(bool asked);
/// Sets SDL's context attributes for OpenGL ES 3.0 or desktop OpenGL 3.3 core, before the
/// GL library loads and the window opens.
void SetContextAttributes(bool gles);

/// One window with its GL context, current on the thread that opened it.
class Window {
 public:
  Window() = default;
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  /// Opens the window and makes its context current; false with `error` set when there
  /// is no display or no OpenGL 3.3 (ES 3.0 when asked).
  bool Open(const WindowOptions& options, std::string& error);
  /// Answers what the window itself handles: quit, resize and F11. False once quit was asked.
  bool HandleEvent(const SDL_Event& event);
  /// Whether quit was asked (window closed, or the system asked).
  bool QuitRequested() const { return m_Quit; }
  /// Switches between a window and a borderless full screen on the current display.
  void ToggleFullscreen();
  /// Size in screen points, which the widgets lay out in.
  int Width() const;
  int Height() const;
  /// Size of what GL draws into, pixels (larger than points on a high-density display).
  int DrawableWidth() const;
  int DrawableHeight() const;
  /// Pixels per point.
  float DpiScale() const;
  /// The display's dots per inch in points (SDL's diagonal DPI over the pixels per point);
  /// 0 when SDL cannot tell (the offscreen driver, some virtual displays).
  float DisplayDpi() const;
  /// Shows what was drawn.
  void Swap();
  /// The SDL window, for input code that needs it.
  SDL_Window* Handle() const { return m_Window; }
  /// The video driver in use ("x11", "wayland", "offscreen").
  std::string VideoDriver() const;

 private:
  SDL_Window* m_Window = nullptr;
  void* m_Context = nullptr;
  bool m_Quit = false;
};

}  // namespace hearth::sdl
