/*
 * Fades volumes frame by frame, with at most one tracked fade running per source: a new request
 * stops the old one, and the kept handles let later calls find it.
 */
#include "framework/audio_utils.h"

#include <algorithm>

#include "hearth/game_object.h"
#include "hearth/world.h"

namespace Emberwild {

HEARTH_REGISTER(AudioUtils) {}

void AudioUtils::LerpVolumeOverTime(hearth::AudioSource& source, float volume, float seconds) {
  volume = std::clamp(volume, 0.0f, 1.0f);
  // Comes before the volume is read below, so a replacing fade starts from the level the old one
  // had reached.
  Forget(source);
  // A helper that cannot run a routine (its object is inactive) still leaves the volume right.
  if (!(seconds > 0) || !GetGameObject().ActiveInHierarchy()) {
    source.m_Volume = volume;
    return;
  }
  const hearth::RoutineHandle routine = StartRoutine(C_LerpVolume(&source, source.m_Volume, volume, seconds));
  if (routine) m_Fades.push_back({&source, routine});
}

bool AudioUtils::IsFading(const hearth::AudioSource& source) const {
  return std::any_of(m_Fades.begin(), m_Fades.end(), [&](const Fade& fade) {
    return fade.source.Get() == &source && IsRunning(fade.routine);
  });
}

void AudioUtils::Forget(const hearth::AudioSource& source) {
  std::erase_if(m_Fades, [&](const Fade& fade) {
    // Ended fades of any source are dropped here too, since a finishing routine leaves its entry
    // in the list.
    if (!IsRunning(fade.routine)) return true;
    if (fade.source.Get() != &source) return false;
    StopRoutine(fade.routine);
    return true;
  });
}

hearth::Routine AudioUtils::C_LerpVolume(hearth::Ref<hearth::AudioSource> source, float from, float to,
                                         double seconds) {
  hearth::World& world = GetWorld();
  const double start = world.GetClock().now;
  while (true) {
    co_await hearth::NextFrame();
    if (!source) co_return;
    // Fading from 1 to 0.5 over 2 seconds, t is 0.25 and the volume 0.875 after 0.5 seconds; the
    // cap keeps a late frame from overshooting.
    const double t = std::min((world.GetClock().now - start) / seconds, 1.0);
    source->m_Volume = from + (to - from) * static_cast<float>(t);
    if (t >= 1) co_return;
  }
}

}  // namespace Emberwild
