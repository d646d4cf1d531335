#pragma once
/// Fades a screen image in to a target opacity and slowly out again.

#include "hearth/component.h"
#include "hearth/object.h"
#include "hearth/routine.h"
#include "hearth/type_registry.h"
#include "hearth/ui_image.h"

namespace Emberwild {

/// One image's fade cycle: in quickly to a target opacity, a pause, then out slowly to nothing.
struct ImageFader {
  HEARTH_STRUCT(ImageFader)

  hearth::Ref<hearth::Image> m_Image;
  /// The least opacity a cycle fades in to.
  float m_MinAlpha = 0.4f;
  /// Interpolation factor per second towards the target.
  float m_FadeInSpeed = 25;
  /// Interpolation factor per second towards nothing.
  float m_FadeOutSpeed = 0.3f;
  /// Seconds held at the target before fading out.
  float m_FadeOutPause = 0.5f;

  /// Whether a cycle runs now.
  bool Fading() const;
  /// Runs one cycle towards `targetAlpha` (its magnitude, at least `m_MinAlpha`) as a routine of
  /// `parent`, stopping a cycle already running; warns and does nothing without an image.
  void DoFadeCycle(hearth::Behaviour& parent, float targetAlpha);

 private:
  hearth::Routine C_FadeCycle(float target);
  void MoveAlphaTowards(float target, float factor);

  bool m_Fading = false;
  hearth::Ref<hearth::Behaviour> m_Parent;
  hearth::RoutineHandle m_Cycle;
};

}  // namespace Emberwild
