#include "inventory/gui_controller.h"

#include "framework/game_controller.h"
#include "player/player_event_handler.h"

namespace Emberwild {

HEARTH_REGISTER(GUIController) {}

void GUIController::Awake() { m_Player = GameController::LocalPlayer(); }

PlayerEventHandler* GUIController::Player() {
  // A player created after this controller is taken on first use instead.
  if (!m_Player) m_Player = GameController::LocalPlayer();
  return m_Player.Get();
}

}  // namespace Emberwild
