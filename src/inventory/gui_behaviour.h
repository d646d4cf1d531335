#pragma once
/// Base of screen components: finds the GUI controller above them and, through it, the player.

#include "hearth/component.h"

namespace Emberwild {

class GUIController;
class PlayerEventHandler;

/// A screen component under a GUI controller.
class GUIBehaviour : public hearth::Behaviour {
  HEARTH_TYPE(GUIBehaviour, hearth::Behaviour)
 public:
  /// The nearest GUI controller on this object or above it, cached once found; null when there is none.
  GUIController* Controller();
  /// The controller's player hub; null without a controller.
  PlayerEventHandler* Player();

 private:
  hearth::Ref<GUIController> m_Controller;
};

}  // namespace Emberwild
