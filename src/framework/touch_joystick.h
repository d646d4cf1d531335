#pragma once
/// The on-screen movement joystick: a knob dragged inside a round base.

#include <string>

#include "framework/touch_control.h"
#include "hearth/ui_rect_transform.h"

namespace Emberwild::InputSystem {

/// Its value is the knob's offset from the base's centre over `m_Radius`, at most 1 long; it
/// also feeds that value to hearth::Input as two device axes, so named axes of input.json
/// ("Horizontal2", "Vertical2") read it.
class TouchJoystick : public TouchControl {
  HEARTH_TYPE(TouchJoystick, TouchControl)
 public:
  /// The knob, a child anchored at the base's centre; optional.
  hearth::Ref<hearth::RectTransform> m_Knob;
  /// How far the knob travels from the centre, in the base's units.
  float m_Radius = 60;
  /// Values shorter than this read as 0.
  float m_DeadZone = 0.1f;
  /// The device axes fed with the value.
  std::string m_HorizontalAxis = "Touch Joystick X";
  std::string m_VerticalAxis = "Touch Joystick Y";

  /// -1..1 on each axis, at most 1 long; 0 while released.
  hearth::Vector2 Value() const { return m_Value; }

 protected:
  void OnPress(hearth::Vector2 screenPosition) override;
  void OnMove(hearth::Vector2 screenPosition, hearth::Vector2 screenDelta) override;
  void OnRelease() override;

 private:
  void Follow(hearth::Vector2 screenPosition);
  void Show(hearth::Vector2 offset, hearth::Vector2 value);

  hearth::Vector2 m_Value;
};

}  // namespace Emberwild::InputSystem
