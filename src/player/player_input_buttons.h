#pragma once
/// The on-screen buttons' end in a canvas: forwards each to the local player's input handler,
/// since a canvas template cannot name the player object of the scene.

#include "hearth/component.h"

namespace Emberwild {

class PlayerInputHandler;

/// Bound handlers of the same names as PlayerInputHandler's; each does nothing without a local player.
class PlayerInputButtons : public hearth::Behaviour {
  HEARTH_TYPE(PlayerInputButtons, hearth::Behaviour)
 public:
  /// Calls one handler of the local player's PlayerInputHandler.
  template <void (PlayerInputHandler::*Handler)()>
  void Forward();
};

}  // namespace Emberwild
