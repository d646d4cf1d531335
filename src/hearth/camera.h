#pragma once
// A camera: what the renderer draws from and where view rays start.
//
// Space is left-handed: the camera looks along its object's +Z, +X is right, +Y up.
// Viewport points run from (0, 0) at the lower-left corner to (1, 1) at the upper right;
// screen points are pixels of hearth::Screen, origin at the lower-left corner. The camera
// fills the whole screen, so its aspect is the screen's.

#include <span>
#include <utility>

#include "hearth/component.h"
#include "hearth/math.h"
#include "hearth/ray.h"

namespace hearth {

/// How the renderer lights what a camera sees; the numbers are those content files use.
enum class RenderingPath {
  UsePlayerSettings = -1,
  VertexLit = 0,
  Forward = 1,
  DeferredLighting = 2,
  DeferredShading = 3
};

template <>
struct EnumNames<RenderingPath> {
  static std::span<const std::pair<const char*, int>> Get() {
    static constexpr std::pair<const char*, int> names[] = {
        {"UsePlayerSettings", -1}, {"VertexLit", 0}, {"Forward", 1}, {"DeferredLighting", 2}, {"DeferredShading", 3}};
    return names;
  }
};

/// What a camera clears before it draws; the numbers are those content files use. A camera
/// that clears only depth draws over the cameras before it (a view of held objects).
enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

template <>
struct EnumNames<CameraClearFlags> {
  static std::span<const std::pair<const char*, int>> Get() {
    static constexpr std::pair<const char*, int> names[] = {
        {"Skybox", 1}, {"SolidColor", 2}, {"Depth", 3}, {"Nothing", 4}};
    return names;
  }
};

/// Extra textures a camera renders for shaders that read the scene; flags, combined with `|`.
enum class DepthTextureMode { None = 0, Depth = 1, DepthNormals = 2, MotionVectors = 4 };

/// Both sets of flags.
constexpr DepthTextureMode operator|(DepthTextureMode a, DepthTextureMode b) {
  return static_cast<DepthTextureMode>(static_cast<int>(a) | static_cast<int>(b));
}
/// The flags in both.
constexpr DepthTextureMode operator&(DepthTextureMode a, DepthTextureMode b) {
  return static_cast<DepthTextureMode>(static_cast<int>(a) & static_cast<int>(b));
}
/// Adds flags, keeping those already set.
constexpr DepthTextureMode& operator|=(DepthTextureMode& a, DepthTextureMode b) { return a = a | b; }
/// Whether every flag of `wanted` is set in `mode`.
constexpr bool HasFlags(DepthTextureMode mode, DepthTextureMode wanted) { return (mode & wanted) == wanted; }

/// Read as a number, one flag name, or a list of flag names (`["Depth", "DepthNormals"]`).
template <>
struct FieldCodec<DepthTextureMode> : PlainCopy {
  static void Read(const ContentNode& node, DepthTextureMode& value, ReadContext& context);
};

/// A perspective camera at its object's transform.
class Camera : public Behaviour {
  HEARTH_TYPE(Camera, Behaviour)
 public:
  /// The camera tagged "MainCamera" that is active and enabled, else the first active and
  /// enabled camera in creation order that is not an overlay; null when there is none.
  static Camera* Main();

  /// Vertical field of view, degrees.
  float fieldOfView = 60;
  /// Distance before which nothing is drawn; view rays start on this plane, units.
  float nearClipPlane = 0.3f;
  /// Distance beyond which nothing is drawn, units.
  float farClipPlane = 1000;
  RenderingPath renderingPath = RenderingPath::UsePlayerSettings;
  DepthTextureMode depthTextureMode = DepthTextureMode::None;
  /// The layers (bit n for layer n) whose objects this camera draws; -1 is every layer.
  int cullingMask = -1;
  /// What it clears first; `Depth` makes it an overlay, drawn after the main camera.
  CameraClearFlags clearFlags = CameraClearFlags::Skybox;
  /// What a `SolidColor` camera clears to instead of the sky, alpha included (a picture on
  /// a clear background clears to alpha 0).
  Color backgroundColor{0.19f, 0.3f, 0.47f, 1};
  /// Overlays draw in increasing depth.
  float depth = 0;

  /// Whether it draws over the main camera's picture, clearing only depth.
  bool IsOverlay() const { return clearFlags == CameraClearFlags::Depth; }
  /// Whether it draws objects of `layer` (0 to 31).
  bool SeesLayer(int layer) const {
    return layer >= 0 && layer < 32 && ((static_cast<unsigned>(cullingMask) >> layer) & 1u) != 0;
  }

  /// Width over height of the screen.
  float Aspect() const;
  /// The ray from the near plane through a viewport point (z is ignored).
  Ray ViewportPointToRay(Vector3 viewport) const;
  /// The ray from the near plane through a screen pixel (z is ignored).
  Ray ScreenPointToRay(Vector3 screen) const;
  /// A world point as viewport x, y and its depth in front of the camera as z, units.
  Vector3 WorldToViewportPoint(Vector3 world) const;
  /// A world point as screen pixels x, y and its depth in front of the camera as z, units.
  Vector3 WorldToScreenPoint(Vector3 world) const;
  /// The world point at viewport x, y and depth z in front of the camera.
  Vector3 ViewportToWorldPoint(Vector3 viewport) const;
};

}  // namespace hearth
