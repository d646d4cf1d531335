#pragma once
// Mixes the started sounds into stereo: distance, pan, pitch, loops, the voice limit and
// the volumes. Plain code with no device, so the sound card's thread and the tests run
// the same mix; the caller keeps it from being used by two threads at once.

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "hearth/audio.h"
#include "hearth/wav.h"

namespace hearth {

/// How far sounds carry: full volume within `minDistance`, falling as the inverse of the
/// distance beyond it, and silent from `maxDistance` on.
struct AudioFalloff {
  float minDistance = 1;
  float maxDistance = 60;
};

/// The left and right gains of a sound.
struct StereoGain {
  float left = 0;
  float right = 0;
};

/// What a sound would sound like now: its gains from its volume, the bus and master
/// volumes, its distance and side from the listener.
StereoGain GainFor(const SoundPlay& sound, const AudioListener& listener, const AudioVolumes& volumes,
                   const AudioFalloff& falloff);

class AudioMixer {
 public:
  explicit AudioMixer(int rate, int maxVoices = kMaxVoices, AudioFalloff falloff = {});

  /// Starts a sound of `pcm`; false when every voice is taken by sounds at least as
  /// important (by priority, then by how loud they are heard), so it is not heard.
  bool Start(const SoundPlay& sound, std::shared_ptr<const PcmSound> pcm);
  void Stop(VoiceId voice);
  void SetListener(const AudioListener& listener) { m_Listener = listener; }
  void SetVolumes(const AudioVolumes& volumes) { m_Volumes = volumes; }

  /// Writes `frames` interleaved left/right samples, overwriting `out`, and moves every
  /// sound on; sounds that end are let go.
  void Mix(float* out, int frames);

  int Rate() const { return m_Rate; }
  /// Sounds being heard.
  int Voices() const { return static_cast<int>(m_Voices.size()); }
  /// Whether any sound that ends by itself still plays (loops never end by themselves).
  bool HasEndingVoices() const;
  /// Whether this voice is being heard.
  bool Has(VoiceId voice) const;

 private:
  struct Voice {
    SoundPlay sound;
    std::shared_ptr<const PcmSound> pcm;
    double position = 0;  // in the sound's own frames
    double step = 1;      // its frames a mixed frame
    StereoGain gain;      // of the last block, so a change ramps instead of clicking
    bool started = false;
  };
  float Loudness(const Voice& voice) const;

  int m_Rate;
  int m_MaxVoices;
  AudioFalloff m_Falloff;
  AudioListener m_Listener;
  AudioVolumes m_Volumes;
  std::vector<Voice> m_Voices;
};

/// Sound files read once and shared, by their path under the content folder. A path that
/// leaves the folder, a missing file or a file that is no sound give null, logged once.
class SoundBank {
 public:
  explicit SoundBank(std::string contentRoot) : m_Root(std::move(contentRoot)) {}
  std::shared_ptr<const PcmSound> Get(const std::string& file);

 private:
  std::string m_Root;
  std::unordered_map<std::string, std::shared_ptr<const PcmSound>> m_Sounds;
};

}  // namespace hearth
