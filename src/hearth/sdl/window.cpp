/*
 * Opens an SDL window with a GL context, answers quit and F11, and reports sizes both in points
 * and in pixels. Open has to succeed before the other calls that reach SDL through the window
 * handle make sense. A failed Open leaves whatever it had made in the members for the destructor
 * to release.
 */
#include "hearth/sdl/window.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <algorithm>

namespace hearth::sdl {

// On Android the argument is ignored; elsewhere it decides.
bool UsesGles(bool asked) {
#ifdef __ANDROID__
  // A phone has OpenGL ES only.
  (void)asked;
  return true;
#else
  return asked;
#endif
}

// SDL keeps these attributes for the whole process and applies them to contexts made later. Both
// branches set the same four, so nothing from an earlier call with the other kind lingers.
void SetContextAttributes(bool gles) {
  if (gles) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    // Forward compatibility is a desktop notion; EGL refuses it for ES.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, 0);
  } else {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
  }
}

// The video system and the GL driver stay loaded until the process ends: unloading them
// gains nothing at exit and would leave the driver's own allocations unreachable, which a
// leak checker then reports as ours.
Window::~Window() {
  // The context goes before the window it was made for. Either may be null when Open failed or was
  // never called.
  if (m_Context != nullptr) SDL_GL_DeleteContext(m_Context);
  if (m_Window != nullptr) SDL_DestroyWindow(m_Window);
}

bool Window::Open(const WindowOptions& options, std::string& error) {
  // Set before the video system starts; together with the high-DPI window flag it lets the
  // drawable have more pixels than the window has points.
  SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("cannot start the video system: ") + SDL_GetError();
    return false;
  }
  const bool gles = UsesGles(options.gles);
  // Before the library loads: SDL chooses the ES or the desktop library by the profile.
  SetContextAttributes(gles);
  if (SDL_GL_LoadLibrary(nullptr) != 0) {
    error = std::string("cannot load OpenGL: ") + SDL_GetError();
    return false;
  }
  // The window's pixel format is chosen when it is created, so these come before SDL_CreateWindow.
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.hidden) flags |= SDL_WINDOW_HIDDEN;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  m_Window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              std::max(options.width, 1), std::max(options.height, 1), flags);
  if (m_Window == nullptr) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    return false;
  }
  m_Context = SDL_GL_CreateContext(m_Window);
  if (m_Context == nullptr) {
    error = std::string("cannot create an ") + (gles ? "OpenGL ES 3.0" : "OpenGL 3.3 core") + " context: " + SDL_GetError();
    return false;
  }
  // The swap interval set below belongs to the current context, so this has to come first.
  SDL_GL_MakeCurrent(m_Window, m_Context);
  // Adaptive sync first, plain vsync when the driver has none.
  if (options.vsync) {
    if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
  } else {
    SDL_GL_SetSwapInterval(0);
  }
  return true;
}

// Nothing clears m_Quit, so after a quit the answer is false for every later event too.
bool Window::HandleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT: m_Quit = true; break;
    case SDL_WINDOWEVENT:
      // Closing some other window of the process does not count.
      if (event.window.event == SDL_WINDOWEVENT_CLOSE && event.window.windowID == SDL_GetWindowID(m_Window))
        m_Quit = true;
      break;
    case SDL_KEYDOWN:
      // Repeats are skipped, or holding F11 would flip the mode again and again.
      if (event.key.keysym.sym == SDLK_F11 && event.key.repeat == 0) ToggleFullscreen();
      break;
    default: break;
  }
  return !m_Quit;
}

void Window::ToggleFullscreen() {
  // The desktop flag includes SDL's plain full-screen bit, so either kind of full screen counts
  // and is left for a window.
  const bool full = (SDL_GetWindowFlags(m_Window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(m_Window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

// At least 1, which lets DpiScale divide by it.
int Window::Width() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(m_Window, &w, &h);
  return std::max(w, 1);
}

int Window::Height() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(m_Window, &w, &h);
  return std::max(h, 1);
}

int Window::DrawableWidth() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(m_Window, &w, &h);
  return std::max(w, 1);
}

int Window::DrawableHeight() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(m_Window, &w, &h);
  return std::max(h, 1);
}

// 2560 pixels across a window 1280 points wide give 2.
float Window::DpiScale() const { return static_cast<float>(DrawableWidth()) / static_cast<float>(Width()); }

float Window::DisplayDpi() const {
  float diagonal = 0;
  const int display = SDL_GetWindowDisplayIndex(m_Window);
  // SDL answers a negative index or a nonzero result on failure, and both become 0 for unknown.
  if (display < 0 || SDL_GetDisplayDPI(display, &diagonal, nullptr, nullptr) != 0) return 0;
  const float perPoint = DpiScale();
  // A display of 220 dots per inch at 2 pixels per point gives 110.
  return perPoint > 0 ? diagonal / perPoint : 0;
}

void Window::Swap() { SDL_GL_SwapWindow(m_Window); }

std::string Window::VideoDriver() const {
  const char* name = SDL_GetCurrentVideoDriver();
  // The name is null while no video driver is running, and a std::string cannot be built from
  // null.
  return name != nullptr ? name : "";
}

}  // namespace hearth::sdl
