/*
 * Picks a clip with a random volume and pitch and plays it from a given source, in 2D or at a
 * point. The three play methods all go through Next, which stores the chosen index in
 * m_LastPlayed; NextIndex reads it to avoid a repeat or to step on, so they share one history.
 */
#include "framework/sound_player.h"

#include "hearth/random.h"

namespace Emberwild {

HEARTH_STRUCT_FIELDS(SoundPlayer) {
  fields.Add("m_Sounds", &SoundPlayer::m_Sounds);
  fields.Add("m_VolumeRange", &SoundPlayer::m_VolumeRange);
  fields.Add("m_PitchRange", &SoundPlayer::m_PitchRange);
}

void SoundPlayer::Play(SelectionMethod method, hearth::AudioSource* source, float volumeFactor) {
  Pick pick;
  // The source is tested before Next runs, so a call without one does not advance the sequence.
  if (source == nullptr || !Next(method, volumeFactor, pick)) return;
  source->m_Pitch = pick.pitch;
  source->PlayOneShot(pick.clip, pick.volume);
}

void SoundPlayer::Play2D(SelectionMethod method, float volumeFactor) {
  Pick pick;
  if (!Next(method, volumeFactor, pick)) return;
  hearth::Audio::PlayClip2D(pick.clip, pick.volume, pick.pitch);
}

void SoundPlayer::PlayAtPosition(SelectionMethod method, hearth::Vector3 position, float volumeFactor) {
  Pick pick;
  if (!Next(method, volumeFactor, pick)) return;
  hearth::Audio::PlayClipAtPoint(pick.clip, position, pick.volume, pick.pitch);
}

bool SoundPlayer::Next(SelectionMethod method, float volumeFactor, Pick& pick) {
  if (m_Sounds.empty()) return false;
  m_LastPlayed = NextIndex(method);
  pick.clip = m_Sounds[static_cast<std::size_t>(m_LastPlayed)].Get();
  // The factor scales the drawn volume, not the pitch: a range of 0.5 to 1 with factor 0.5 gives
  // 0.25 to 0.5.
  pick.volume = hearth::Random::Range(m_VolumeRange.x, m_VolumeRange.y) * volumeFactor;
  pick.pitch = hearth::Random::Range(m_PitchRange.x, m_PitchRange.y);
  return true;
}

int SoundPlayer::NextIndex(SelectionMethod method) {
  const int count = static_cast<int>(m_Sounds.size());
  switch (method) {
    case SelectionMethod::Randomly:
      return hearth::Random::Range(0, count);
    case SelectionMethod::RandomlyButExcludeLast: {
      // A lone clip has to repeat, and a last index outside the list, as after the list shrinks,
      // leaves nothing to exclude.
      if (count < 2 || m_LastPlayed < 0 || m_LastPlayed >= count) return hearth::Random::Range(0, count);
      // Draw among the others and step over the last one, so every other clip is equally likely.
      const int index = hearth::Random::Range(0, count - 1);
      // With 4 clips and 1 played last, draws 0, 1, 2 become 0, 2, 3.
      return index >= m_LastPlayed ? index + 1 : index;
    }
    case SelectionMethod::InSequence:
      // Wraps at the end: with 3 clips, index 2 is followed by 0.
      return (m_LastPlayed + 1) % count;
  }
  return 0;
}

}  // namespace Emberwild
