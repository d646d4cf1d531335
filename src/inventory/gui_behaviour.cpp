/*
 * Gives screen components lazy access to their GUI controller and its player.
 */
#include "inventory/gui_behaviour.h"

#include "hearth/game_object.h"
#include "inventory/gui_controller.h"

namespace Emberwild {

HEARTH_REGISTER(GUIBehaviour) {}

GUIController* GUIBehaviour::Controller() {
  // A failed search is not remembered, so the next call looks again.
  if (!m_Controller) m_Controller = GetComponentInParent<GUIController>(true);
  return m_Controller.Get();
}

PlayerEventHandler* GUIBehaviour::Player() {
  GUIController* controller = Controller();
  return controller != nullptr ? controller->Player() : nullptr;
}

}  // namespace Emberwild
