#pragma once
/// A crosshair of lines around the centre that spread apart as the player moves.

#include <vector>

#include "hearth/component.h"
#include "hearth/math.h"
#include "hearth/object.h"
#include "hearth/ui_image.h"
#include "hearth/ui_rect_transform.h"

namespace Emberwild {

/// Each line sits `spread` screen units from the centre along its own direction; the spread
/// eases towards the target so a change of pace reads as motion, not a jump.
class DynamicCrosshair : public hearth::Behaviour {
  HEARTH_TYPE(DynamicCrosshair, hearth::Behaviour)
 public:
  /// The lines; each moves along the direction of its resting anchored position.
  std::vector<hearth::Ref<hearth::RectTransform>> m_Lines;
  /// How fast the spread follows its target, per second.
  float m_Speed = 10;

  /// The distance the lines move towards.
  void SetTargetSpread(float distance);
  /// Moves straight to a spread.
  void SetSpread(float distance);
  float Spread() const { return m_Spread; }
  /// Tints every line.
  void SetColor(hearth::Color color);

 protected:
  void Awake() override;
  void Update() override;

 private:
  void Place();
  void ReadDirections();

  std::vector<hearth::Vector2> m_Directions;
  float m_Spread = 0;
  float m_Target = 0;
};

}  // namespace Emberwild
