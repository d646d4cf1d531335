#pragma once
/// One piece button of the building wheel: its name, the piece template it hands to the hub and
/// its image's colour.

#include <string>

#include "hearth/component.h"
#include "hearth/math.h"
#include "hearth/object.h"
#include "hearth/resources.h"
#include "hearth/ui_image.h"

namespace Emberwild::Building {
class BuildingPiece;
}  // namespace Emberwild::Building

namespace Emberwild::GUISystem {

/// A piece button under a `BuildingCategory`.
class BuildingPiece : public hearth::Behaviour {
  HEARTH_TYPE(BuildingPiece, hearth::Behaviour)
 public:
  /// Shown in the wheel's piece-name label; "Roof (Metal)" and "Roof (Wood)" mark the roofs.
  std::string m_PieceName;
  /// Layout offset.
  hearth::Vector2 m_DesiredOffset;
  /// The template of the placeable piece ("Building/Wall").
  hearth::TemplateRef m_BuildableObject;

  /// The template's piece, as the hub's `SelectedBuildable` holds it; null without one.
  Building::BuildingPiece* Buildable() const;
  /// The button's image (on the same object), found at creation; may be empty.
  hearth::Image* Image() { Prepare(); return m_Image.Get(); }
  /// The image's colour at creation.
  hearth::Color DefaultColor() { Prepare(); return m_DefaultColor; }

  void SetCustomColor(hearth::Color color);
  void SetDefaultColor();

 protected:
  void Awake() override;

 private:
  void Prepare();

  bool m_Prepared = false;
  hearth::Ref<hearth::Image> m_Image;
  hearth::Color m_DefaultColor = hearth::Color::White();
};

}  // namespace Emberwild::GUISystem
