#pragma once
/// The death screen: while the player is dead the view darkens, a countdown tells when the
/// player returns, and the offer of a video stands beside it.

#include <string>

#include "hearth/component.h"
#include "hearth/game_object.h"
#include "hearth/object.h"
#include "hearth/ui_image.h"
#include "hearth/ui_text.h"

namespace Emberwild {

class PlayerDeathHandler;

/// On the canvas; follows the local player's death handler.
class DeathScreen : public hearth::Behaviour {
  HEARTH_TYPE(DeathScreen, hearth::Behaviour)
 public:
  /// Shown while the player is dead.
  hearth::Ref<hearth::GameObject> m_Panel;
  /// Darkens from clear to `m_FadeAlpha` over `m_FadeDuration` seconds after the death.
  hearth::Ref<hearth::Image> m_Fade;
  float m_FadeAlpha = 0.75f;
  float m_FadeDuration = 2;
  /// The seconds left until the revival.
  hearth::Ref<hearth::Text> m_Countdown;
  /// The video offer, shown at every death (the death handler's `deathAdsui`).
  hearth::Ref<hearth::GameObject> m_AdOffer;

  /// The countdown's text for `seconds` left, in the player's language.
  static std::string CountdownText(int seconds, bool english);
  /// Bound to the offer's button: the scene's rewarded video for the death screen.
  void ShowRewardedAd();

 protected:
  void Start() override;
  void Update() override;

 private:
  PlayerDeathHandler* Handler();
  void Show(bool shown);

  hearth::Ref<PlayerDeathHandler> m_Handler;
  bool m_Shown = false;
};

}  // namespace Emberwild
