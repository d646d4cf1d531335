/*
 * Turns finger drags into view rotation on the local player's hub. Each movement first goes raw to
 * the input system's device axes, then, if the player may move, is scaled and added to
 * `LookInput`.
 */
#include "player/touch_look_pad.h"

#include "hearth/input.h"
#include "hub/game_controller.h"
#include "player/player_input_handler.h"

namespace Emberwild::InputSystem {

using hearth::Vector2;

HEARTH_REGISTER(TouchLookPad) {
  fields.Add("m_Sensitivity", &TouchLookPad::m_Sensitivity);
  fields.Add("m_HorizontalAxis", &TouchLookPad::m_HorizontalAxis);
  fields.Add("m_VerticalAxis", &TouchLookPad::m_VerticalAxis);
  fields.Add("m_HorizontalDeviceAxis", &TouchLookPad::m_HorizontalDeviceAxis);
  fields.Add("m_VerticalDeviceAxis", &TouchLookPad::m_VerticalDeviceAxis);
}

Vector2 TouchLookPad::Sensitivity() const {
  const hearth::InputMap* map = hearth::Input::Map();
  // Each direction falls back to `m_Sensitivity` on its own, so a mapping with only one of the
  // axes still supplies that one.
  const hearth::InputAxis* x = map != nullptr ? map->FindAxis(m_HorizontalAxis) : nullptr;
  const hearth::InputAxis* y = map != nullptr ? map->FindAxis(m_VerticalAxis) : nullptr;
  return {x != nullptr ? x->m_Sensitivity : m_Sensitivity, y != nullptr ? y->m_Sensitivity : m_Sensitivity};
}

void TouchLookPad::OnMove(Vector2, Vector2 screenDelta) {
  // Fed before the player checks, so the device axes get the movement even while the view is
  // blocked.
  hearth::Input::AddDeviceAxisDelta(m_HorizontalDeviceAxis, screenDelta.x);
  hearth::Input::AddDeviceAxisDelta(m_VerticalDeviceAxis, screenDelta.y);
  PlayerEventHandler* player = GameController::LocalPlayer();
  if (player == nullptr || !PlayerInputHandler::CanMove(*player)) return;
  const Vector2 sensitivity = Sensitivity();
  const Vector2 turn{screenDelta.x * sensitivity.x, screenDelta.y * sensitivity.y};
  // Added to the present value, so input already there is kept. At sensitivity 0.2, a drag of 10
  // units adds 2.
  player->LookInput.Set(player->LookInput.Get() + turn);
}

}  // namespace Emberwild::InputSystem
