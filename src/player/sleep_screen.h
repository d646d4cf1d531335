#pragma once
/// The sleep's fade: the view darkens while the player sleeps and clears on waking.

#include "hearth/component.h"
#include "hearth/object.h"
#include "hearth/ui_image.h"

namespace Emberwild {

/// On the canvas; follows the local player's `Sleep`.
class SleepScreen : public hearth::Behaviour {
  HEARTH_TYPE(SleepScreen, hearth::Behaviour)
 public:
  hearth::Ref<hearth::Image> m_Fade;
  /// The darkness while asleep (0 to 1).
  float m_FadeAlpha = 0.85f;
  /// Seconds from clear to the full darkness, and back.
  float m_FadeDuration = 1;

  /// The fade's alpha now.
  float Alpha() const { return m_Alpha; }

 protected:
  void Start() override;
  void Update() override;

 private:
  float m_Alpha = 0;
};

}  // namespace Emberwild
