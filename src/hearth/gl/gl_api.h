#pragma once
// Which OpenGL the current context speaks: desktop 3.3 core, or OpenGL ES 3.0 as phones
// have. The passes and shaders are the same for both; only these few things differ.

namespace hearth::gl {

/// The current context is OpenGL ES (a phone, or a desktop run with --gles).
bool IsGles();
/// The lines every shader starts with on the current context: its version and, on ES, the
/// precision. `NOPERSPECTIVE` qualifies screen-space values (ES 3.0 has no such qualifier;
/// the shaders that use it draw at w = 1, where both interpolations agree).
const char* ShaderHeader();
/// The version line Dear ImGui builds its shaders with on the current context.
const char* ImGuiShaderVersion();
/// The context's version text ("4.5 (Core Profile) Mesa ...", "OpenGL ES 3.2 Mesa ..."),
/// empty without a context.
const char* VersionText();

}  // namespace hearth::gl
