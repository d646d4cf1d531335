/*
 * Runs an image's opacity through a fade in, a hold and a fade out, as a routine on a behaviour
 * the caller supplies. A new cycle stops the one before it and goes on from the opacity it finds.
 */
#include "player/image_fader.h"

#include <algorithm>
#include <cmath>

#include "hearth/field_codec.h"
#include "hearth/log.h"
#include "hearth/time.h"

namespace Emberwild {

namespace {
// Easing covers a share of the remaining gap and never quite arrives, so within this distance the
// loops end and the exact value is set.
constexpr float kCloseEnough = 0.01f;
}  // namespace

HEARTH_STRUCT_FIELDS(ImageFader) {
  fields.Add("m_Image", &ImageFader::m_Image);
  fields.Add("m_MinAlpha", &ImageFader::m_MinAlpha);
  fields.Add("m_FadeInSpeed", &ImageFader::m_FadeInSpeed);
  fields.Add("m_FadeOutSpeed", &ImageFader::m_FadeOutSpeed);
  fields.Add("m_FadeOutPause", &ImageFader::m_FadeOutPause);
}

bool ImageFader::Fading() const {
  // A cycle ended by its owner's deactivation no longer counts.
  return m_Fading && m_Parent && m_Parent->IsRunning(m_Cycle);
}

void ImageFader::DoFadeCycle(hearth::Behaviour& parent, float targetAlpha) {
  if (!m_Image) {
    hearth::Log::Warning("[ImageFader] - The image to fade is not assigned!");
    return;
  }
  // Stopped on the behaviour that started it, hence before `m_Parent` is replaced.
  if (m_Parent && m_Cycle) m_Parent->StopRoutine(m_Cycle);
  // With the default minimum of 0.4, -0.7 becomes 0.7 and 0.1 becomes 0.4.
  const float target = std::clamp(std::max(std::fabs(targetAlpha), m_MinAlpha), 0.0f, 1.0f);
  m_Fading = true;
  m_Parent = &parent;
  m_Cycle = parent.StartRoutine(C_FadeCycle(target));
}

void ImageFader::MoveAlphaTowards(float target, float factor) {
  float& alpha = m_Image->m_Color.a;
  alpha += (target - alpha) * std::clamp(factor, 0.0f, 1.0f);
}

hearth::Routine ImageFader::C_FadeCycle(float target) {
  // The image is tested on each pass, as it may be gone after a wait.
  while (m_Image && std::fabs(m_Image->m_Color.a - target) > kCloseEnough) {
    MoveAlphaTowards(target, m_FadeInSpeed * hearth::Time::DeltaTime());
    co_await hearth::NextFrame();
  }
  if (m_Image) m_Image->m_Color.a = target;
  if (m_FadeOutPause > 0) co_await hearth::WaitSeconds(m_FadeOutPause);
  // At the default 0.3 per second, going from 0.4 to 0.01 takes about 12 seconds.
  while (m_Image && m_Image->m_Color.a > kCloseEnough) {
    MoveAlphaTowards(0, m_FadeOutSpeed * hearth::Time::DeltaTime());
    co_await hearth::NextFrame();
  }
  if (m_Image) m_Image->m_Color.a = 0;
  m_Fading = false;
}

}  // namespace Emberwild
