/*
 * Polls the player's death handler every frame and shows the death panel for as long as its phase
 * is not Alive. After Start, Show runs only when that state flips, resetting the overlay and, on a
 * death, offering the video. The fade and the countdown are recomputed each frame from the
 * handler's times, so no timer is kept here. Without a player or a handler the screen stays
 * hidden.
 */
#include "player/death_screen.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "framework/language.h"
#include "hearth/field_codec.h"
#include "hearth/world.h"
#include "hub/game_controller.h"
#include "hub/player_death_handler.h"
#include "hub/player_event_handler.h"
#include "rewards/rewarded_ads_script.h"

namespace Emberwild {

HEARTH_REGISTER(DeathScreen) {
  fields.Add("m_Panel", &DeathScreen::m_Panel);
  fields.Add("m_Fade", &DeathScreen::m_Fade);
  fields.Add("m_FadeAlpha", &DeathScreen::m_FadeAlpha);
  fields.Add("m_FadeDuration", &DeathScreen::m_FadeDuration);
  fields.Add("m_Countdown", &DeathScreen::m_Countdown);
  fields.Add("m_AdOffer", &DeathScreen::m_AdOffer);
  fields.Handler("ShowRewardedAd", &DeathScreen::ShowRewardedAd);
}

std::string DeathScreen::CountdownText(int seconds, bool english) {
  return english ? fmt::format("Back in {0} s", seconds) : fmt::format("{0} 秒后复活", seconds);
}

void DeathScreen::ShowRewardedAd() {
  hearth::Component* found = GetWorld().FindObjectOfType(RewardedAdsScript::StaticType());
  if (found != nullptr) static_cast<RewardedAdsScript*>(found)->ShowRewardedAd();
}

// ---------------------------------------------------------------- first frame

void DeathScreen::Start() {
  m_Shown = true;
  Show(false);
}

// ---------------------------------------------------------------- every frame

void DeathScreen::Update() {
  PlayerDeathHandler* handler = Handler();
  const bool dead = handler != nullptr && handler->Phase() != DeathPhase::Alive;
  if (dead != m_Shown) Show(dead);
  if (!dead) return;
  const double now = GetWorld().GetClock().now;
  if (m_Fade) {
    const float elapsed = static_cast<float>(now - handler->TimeOfDeath());
    // A duration of 0 or less goes straight to full, which also avoids dividing by zero. With a
    // duration of 2 and an alpha of 0.8, half a second after death the share is 0.25 and the
    // overlay's alpha 0.2.
    const float share = m_FadeDuration > 0 ? std::clamp(elapsed / m_FadeDuration, 0.0f, 1.0f) : 1.0f;
    m_Fade->m_Color.a = std::clamp(m_FadeAlpha, 0.0f, 1.0f) * share;
  }
  if (m_Countdown) {
    const bool english = PrefersEnglish(GetWorld().Prefs());
    if (!handler->m_AutoRespawn) {
      m_Countdown->m_Text.clear();
    } else {
      // Rounded up, so 2.3 seconds left reads 3 and 0 appears only once the return time is
      // reached; a time already past is held at 0.
      const int left = static_cast<int>(std::ceil(std::max(handler->ReturnTime() - now, 0.0)));
      m_Countdown->m_Text = CountdownText(left, english);
    }
  }
}

// ---------------------------------------------------------------- helpers

PlayerDeathHandler* DeathScreen::Handler() {
  // The lookup repeats on each call until a handler is found; after that the kept reference is
  // used.
  if (m_Handler) return m_Handler.Get();
  PlayerEventHandler* player = GameController::LocalPlayer();
  if (player != nullptr) m_Handler = player->GetComponent<PlayerDeathHandler>();
  return m_Handler.Get();
}

void DeathScreen::Show(bool shown) {
  m_Shown = shown;
  if (m_Panel) m_Panel->SetActive(shown);
  if (m_Fade) m_Fade->m_Color.a = 0;
  // Every death offers the video again; a watched one hides it until the next.
  if (m_AdOffer && shown) m_AdOffer->SetActive(true);
}

}  // namespace Emberwild
