#include "hearth/sdl/gl_context.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include "hearth/sdl/window.h"

namespace hearth::sdl {

std::unique_ptr<HiddenGlContext> HiddenGlContext::Create(int width, int height, bool offscreen, std::string* error,
                                                           bool gles) {
  auto fail = [error](const std::string& what) {
    if (error != nullptr) *error = what + ": " + SDL_GetError();
    return nullptr;
  };
  if (offscreen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail("SDL video could not start");
  gles = UsesGles(gles);
  SetContextAttributes(gles);
  // Loaded by hand, the GL library stays when the window goes.
  if (SDL_GL_LoadLibrary(nullptr) != 0) return fail("no OpenGL library");
  std::unique_ptr<HiddenGlContext> context(new HiddenGlContext());
  SDL_Window* window = SDL_CreateWindow("hearth", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                                        SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (window == nullptr) return fail("no window");
  context->m_Window = window;
  context->m_Width = width;
  context->m_Height = height;
  context->m_Context = SDL_GL_CreateContext(window);
  // The destructor gives back the window.
  if (context->m_Context == nullptr) return fail(gles ? "no OpenGL ES 3.0 context" : "no OpenGL 3.3 core context");
  SDL_GL_MakeCurrent(window, context->m_Context);
  return context;
}

// The video system and the GL driver stay loaded until the process ends: unloading the driver
// would leave its own allocations unreachable, which a leak checker reports as ours.
HiddenGlContext::~HiddenGlContext() {
  if (m_Context != nullptr) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(m_Context));
  if (m_Window != nullptr) SDL_DestroyWindow(static_cast<SDL_Window*>(m_Window));
}

std::string HiddenGlContext::ReadPixels() const {
  std::string pixels(static_cast<std::size_t>(m_Width) * static_cast<std::size_t>(m_Height) * 4, '\0');
  glFinish();
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, m_Width, m_Height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  // GL reads from the bottom row; callers think in rows from the top.
  const std::size_t row = static_cast<std::size_t>(m_Width) * 4;
  std::string flipped(pixels.size(), '\0');
  for (int y = 0; y < m_Height; ++y)
    flipped.replace(static_cast<std::size_t>(y) * row, row, pixels, static_cast<std::size_t>(m_Height - 1 - y) * row, row);
  return flipped;
}

}  // namespace hearth::sdl
