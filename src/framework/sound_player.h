#pragma once
/// A list of clips that plays one of them at a time, picked by a selection method.

#include <vector>

#include "hearth/audio.h"
#include "hearth/field_codec.h"
#include "hearth/math.h"

namespace Emberwild {

/// How a SoundPlayer picks the next clip.
enum class SelectionMethod { Randomly, RandomlyButExcludeLast, InSequence };

}  // namespace Emberwild

namespace hearth {
/// Content files name a selection method by its name.
template <>
struct EnumNames<Emberwild::SelectionMethod> {
  static std::span<const std::pair<const char*, int>> Get() {
    static constexpr std::pair<const char*, int> names[] = {
        {"Randomly", 0}, {"RandomlyButExcludeLast", 1}, {"InSequence", 2}};
    return names;
  }
};
}  // namespace hearth

namespace Emberwild {

/// An editor-set list of clips with volume and pitch ranges, used as a component field.
/// Both ranges default to (1, 1): a list without ranges plays its clips as they were recorded.
struct SoundPlayer {
  HEARTH_STRUCT(SoundPlayer)

  std::vector<hearth::Ref<hearth::AudioClip>> m_Sounds;
  /// Lower and upper volume, both included.
  hearth::Vector2 m_VolumeRange{1, 1};
  /// Lower and upper pitch, both included.
  hearth::Vector2 m_PitchRange{1, 1};

  /// Plays a clip as a one-shot of `source`, setting the source's pitch first.
  void Play(SelectionMethod method, hearth::AudioSource* source, float volumeFactor = 1);
  /// Plays a clip heard the same everywhere.
  void Play2D(SelectionMethod method, float volumeFactor = 1);
  /// Plays a clip heard from `position`.
  void PlayAtPosition(SelectionMethod method, hearth::Vector3 position, float volumeFactor = 1);

 private:
  struct Pick {
    const hearth::AudioClip* clip = nullptr;
    float volume = 1;
    float pitch = 1;
  };
  /// The next clip (drawn first), then its volume and pitch; false when the list is empty.
  bool Next(SelectionMethod method, float volumeFactor, Pick& pick);
  int NextIndex(SelectionMethod method);

  int m_LastPlayed = -1;
};

}  // namespace Emberwild
