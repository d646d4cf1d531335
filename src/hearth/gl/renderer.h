#pragma once
// The 3D renderer: draws the world from its main camera with OpenGL 3.3 core or OpenGL ES 3.0.
//
// Flat-shaded: every visible MeshRenderer with its MeshFilter's mesh and colour, the
// terrain coloured by slope and height (TerrainPaint), lit by the enabled directional
// lights, the scene's ambient light and the sky; distance fog from RenderSettings and the
// global fog of the shader globals; a sky that follows the sky material's day and night tints;
// translucent renderers, then fog areas ("Hidden/Nimbo/FogArea" volumes) last.
// Needs a current GL context; see docs/rendering.md.

#include <memory>
#include <string>

namespace hearth {
class World;
}

namespace hearth::gl {

/// What the last frame cost the GPU side, for the frame figures.
struct FrameStats {
  int drawCalls = 0;
  int triangles = 0;
  /// Mesh renderers drawn.
  int objects = 0;
};

/// Draws a world; one per GL context.
class Renderer {
 public:
  Renderer();
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  /// Compiles the shaders; false with `error` set when the context cannot run them.
  bool Initialize(std::string& error);
  /// Draws one frame of `world` into the bound framebuffer of `width` by `height` pixels.
  void Render(World& world, int width, int height);
  /// Counts of the last Render.
  const FrameStats& Stats() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> m_Impl;
};

}  // namespace hearth::gl
