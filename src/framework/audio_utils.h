#pragma once
/// The game controller's sound helpers and the last gunshot heard.

#include <memory>
#include <vector>

#include "framework/event_primitives.h"
#include "framework/gunshot.h"
#include "hearth/audio.h"
#include "hearth/component.h"

namespace Emberwild {

/// Sound helpers under the game controller; reached through `GameController::Audio()`.
class AudioUtils : public hearth::Behaviour {
  HEARTH_TYPE(AudioUtils, hearth::Behaviour)
 public:
  /// Set by a gun on every shot (a new record each time, so listeners hear every shot).
  Value<std::shared_ptr<Gunshot>> LastGunshot{nullptr};

  /// Moves the source's volume in a straight line to `volume` (kept in 0..1) over `seconds` of
  /// game time, replacing a fade the source already had; 0 seconds or less sets it at once.
  void LerpVolumeOverTime(hearth::AudioSource& source, float volume, float seconds);
  /// Whether a fade of this source runs now.
  bool IsFading(const hearth::AudioSource& source) const;

 private:
  struct Fade {
    hearth::Ref<hearth::AudioSource> source;
    hearth::RoutineHandle routine;
  };
  hearth::Routine C_LerpVolume(hearth::Ref<hearth::AudioSource> source, float from, float to, double seconds);
  void Forget(const hearth::AudioSource& source);

  std::vector<Fade> m_Fades;
};

}  // namespace Emberwild
