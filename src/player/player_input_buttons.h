#pragma once
/// The on-screen buttons' end in a canvas: forwards each to the local player's input handler,
/// since a canvas template cannot name the player object of the scene.

#include "hearth/canvas_group.h"
#include "hearth/component.h"
#include "hearth/ui_button.h"
#include "player/button_condition.h"

namespace Emberwild {

class PlayerInputHandler;

/// Bound handlers of the same names as PlayerInputHandler's; each does nothing without a local
/// player. Every frame it shows each button with a `ButtonCondition` below it only while the
/// condition holds, and, on a platform with a mouse, keeps the whole of the touch controls
/// hidden (through a group on its object) until a first touch.
class PlayerInputButtons : public hearth::Behaviour {
  HEARTH_TYPE(PlayerInputButtons, hearth::Behaviour)
 public:
  /// Calls one handler of the local player's PlayerInputHandler.
  template <void (PlayerInputHandler::*Handler)()>
  void Forward();

  /// Whether the condition holds now.
  static bool Holds(ButtonWhen when);
  /// Whether the touch controls show: no mouse, or the last input was a finger (keys, the mouse
  /// or its wheel used with no finger down hide them again).
  static bool TouchControlsShown();

  /// The on-screen attack button: while it is held down the held weapon attacks continuously
  /// (its click, on release, is the single attack).
  hearth::Ref<hearth::Button> m_AttackButton;

 protected:
  void Update() override;

 private:
  hearth::CanvasGroup& Group();

  hearth::Ref<hearth::CanvasGroup> m_Group;
};

}  // namespace Emberwild
