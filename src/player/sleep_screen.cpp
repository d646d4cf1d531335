/*
 * Moves an overlay's alpha towards a target each frame: the darkest value while the local player
 * sleeps, otherwise 0. `m_Alpha` carries the progress between frames, so a sleep broken off midway
 * clears from the darkness reached so far.
 */
#include "player/sleep_screen.h"

#include <algorithm>
#include <cmath>

#include "hearth/field_codec.h"
#include "hearth/world.h"
#include "hub/game_controller.h"
#include "hub/player_event_handler.h"

namespace Emberwild {

HEARTH_REGISTER(SleepScreen) {
  fields.Add("m_Fade", &SleepScreen::m_Fade);
  fields.Add("m_FadeAlpha", &SleepScreen::m_FadeAlpha);
  fields.Add("m_FadeDuration", &SleepScreen::m_FadeDuration);
}

void SleepScreen::Start() {
  if (m_Fade) m_Fade->m_Color.a = 0;
}

void SleepScreen::Update() {
  const PlayerEventHandler* player = GameController::LocalPlayer();
  const float darkest = std::isfinite(m_FadeAlpha) ? std::clamp(m_FadeAlpha, 0.0f, 1.0f) : 0.0f;
  const float target = player != nullptr && player->Sleep.Active() ? darkest : 0.0f;
  // A duration from content that is no number or not above 0 fades at once.
  const bool fades = std::isfinite(m_FadeDuration) && m_FadeDuration > 0;
  const float seconds = static_cast<float>(GetWorld().GetClock().delta);
  // At 0.85 darkness over 1 second, a 0.1 second frame moves 0.085, so ten frames complete the
  // fade. The 0.01 floor keeps the step above 0 when the darkness is 0, so a remaining alpha can
  // still clear.
  const float step = fades ? seconds / m_FadeDuration * std::max(darkest, 0.01f) : 1.0f;
  m_Alpha = m_Alpha < target ? std::min(target, m_Alpha + step) : std::max(target, m_Alpha - step);
  if (m_Fade) m_Fade->m_Color.a = m_Alpha;
}

}  // namespace Emberwild
