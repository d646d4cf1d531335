#pragma once
/// The on-screen look pad: dragging a finger across it turns the player's view.

#include <string>

#include "framework/touch_control.h"

namespace Emberwild::InputSystem {

/// Adds each drag movement, times the sensitivity, to the local player's `LookInput` (the
/// movement turns the view by it), while the inventory is closed and the view is free. The
/// sensitivity is that of the named axis `m_HorizontalAxis` of input.json (the settings' touch
/// speed changes it), or `m_Sensitivity` when the mapping lacks the axis. The movement is also
/// fed to hearth::Input as two device axes for that frame.
class TouchLookPad : public TouchControl {
  HEARTH_TYPE(TouchLookPad, TouchControl)
 public:
  /// Degrees per screen unit when input.json has no `m_HorizontalAxis`.
  float m_Sensitivity = 0.2f;
  /// The named axes whose sensitivity applies, horizontal and vertical.
  std::string m_HorizontalAxis = "Horizontal3";
  std::string m_VerticalAxis = "Vertical3";
  /// The device axes fed with the movement.
  std::string m_HorizontalDeviceAxis = "Touch Pad X";
  std::string m_VerticalDeviceAxis = "Touch Pad Y";

  /// Degrees of view per screen unit of drag, horizontal and vertical.
  hearth::Vector2 Sensitivity() const;

 protected:
  void OnPress(hearth::Vector2) override {}
  void OnMove(hearth::Vector2 screenPosition, hearth::Vector2 screenDelta) override;
  void OnRelease() override {}
};

}  // namespace Emberwild::InputSystem
