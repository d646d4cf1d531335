#include "hearth/gl/gl_api.h"

#include <epoxy/gl.h>

namespace hearth::gl {

bool IsGles() { return !epoxy_is_desktop_gl(); }

const char* ShaderHeader() {
  // highp: the world's positions and the fog's distances need more than mediump's 10 bits.
  // A sampler's default there is lowp, which would cut a depth texture to a few bits.
  return IsGles() ? "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2D;\n"
                    "#define NOPERSPECTIVE\n"
                  : "#version 330 core\n#define NOPERSPECTIVE noperspective\n";
}

const char* ImGuiShaderVersion() { return IsGles() ? "#version 300 es" : "#version 330 core"; }

const char* VersionText() {
  const auto* text = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  return text != nullptr ? text : "";
}

}  // namespace hearth::gl
