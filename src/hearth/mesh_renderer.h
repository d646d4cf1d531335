#pragma once
// What the renderer draws: a MeshFilter gives an object its shape, a MeshRenderer its colour.
//
// Content: `{"type": "MeshFilter", "m_Shape": "Cone", "m_Size": [2, 3, 2], "m_Segments": 7}`
// and `{"type": "MeshRenderer", "m_Color": [0.2, 0.5, 0.2]}` or
// `{"type": "MeshRenderer", "m_Material": "Materials/Pine"}` (its "_Color"). See docs/rendering.md.

#include <memory>
#include <span>
#include <utility>

#include "hearth/component.h"
#include "hearth/material.h"
#include "hearth/math.h"
#include "hearth/mesh.h"

namespace hearth {

/// The shapes a MeshFilter builds; Custom takes a mesh set from code.
enum class MeshShape { Box = 0, Cylinder = 1, Cone = 2, Sphere = 3, Capsule = 4, Plane = 5, Custom = 6 };

template <>
struct EnumNames<MeshShape> {
  static std::span<const std::pair<const char*, int>> Get() {
    static constexpr std::pair<const char*, int> names[] = {{"Box", 0},     {"Cylinder", 1}, {"Cone", 2},
                                                            {"Sphere", 3},  {"Capsule", 4},  {"Plane", 5},
                                                            {"Custom", 6}};
    return names;
  }
};

/// The shape of an object, in the object's space.
class MeshFilter : public Component {
  HEARTH_TYPE(MeshFilter, Component)
 public:
  MeshShape m_Shape = MeshShape::Box;
  /// Extent along each axis, units (see Mesh's builders).
  Vector3 m_Size = Vector3::One();
  /// Sides of round shapes, 3 to 256.
  int m_Segments = 12;

  /// The mesh of the current fields, built on first use; filters with the same shape,
  /// size and segments share one. An empty mesh for Custom until one is set.
  std::shared_ptr<const Mesh> SharedMesh() const;
  /// Makes the filter Custom with this mesh.
  void SetMesh(std::shared_ptr<const Mesh> mesh);

 private:
  mutable std::shared_ptr<const Mesh> m_Mesh;
  // The fields the mesh was built for, so a change of them at run time rebuilds it.
  mutable MeshShape m_BuiltShape = MeshShape::Custom;
  mutable Vector3 m_BuiltSize;
  mutable int m_BuiltSegments = 0;
};

/// Draws the MeshFilter of its object with a colour: the material's "_Color" when a material
/// is set, else `m_Color`, times the tint. Drawn translucent when that colour's alpha is below 1.
class MeshRenderer : public Component {
  HEARTH_TYPE(MeshRenderer, Component)
 public:
  /// A material data asset; its "_Color" colours the mesh.
  Ref<Material> m_Material;
  /// The colour when no material is set (or it has no "_Color").
  Color m_Color = Color::White();
  /// Whether it draws at all (its object must be active too).
  bool m_Enabled = true;
  bool m_CastShadows = true;
  /// Multiplies the colour, alpha included; white leaves it as it is.
  Color m_Tint = Color::White();

  /// Enabled and on an active object.
  bool IsVisible() const;
  /// Switches drawing on or off.
  void SetEnabled(bool enabled) { m_Enabled = enabled; }
  /// Sets the tint (a translucent green or red for a building preview).
  void SetTint(Color tint) { m_Tint = tint; }
  /// Back to no tint.
  void ClearTint() { m_Tint = Color::White(); }
  /// The colour before the tint.
  Color BaseColor() const;
  /// The colour it is drawn with.
  Color FinalColor() const;
  /// Whether it is drawn in the translucent pass.
  bool IsTranslucent() const { return FinalColor().a < 1; }
};

}  // namespace hearth
