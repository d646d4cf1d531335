/*
 * Mixes PCM voices into interleaved stereo and loads the sound files they play. Start turns a
 * SoundPlay and its samples into a voice with a playback step, or refuses it when the mixer is
 * full of stronger ones. Mix then advances the voices block by block, asking GainFor for fresh
 * gains from the current listener and volumes, and drops the ones that ended. SoundBank is
 * separate: it caches decoded files by name, and its null result is one that Start refuses.
 */
#include "hearth/audio_mixer.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "hearth/log.h"

namespace hearth {
namespace {

// Files above this are refused before they are read; the longest clip is seconds long.
constexpr std::uintmax_t kMaxSoundFileBytes = 64u << 20;

float Finite(float value, float otherwise) { return std::isfinite(value) ? value : otherwise; }

}  // namespace

StereoGain GainFor(const SoundPlay& sound, const AudioListener& listener, const AudioVolumes& volumes,
                   const AudioFalloff& falloff) {
  const float bus = sound.bus == AudioBus::Music ? volumes.music : volumes.effects;
  // A volume that is not finite counts as silence, so one bad value cannot spread NaN through the
  // summed output.
  float gain = std::max(Finite(sound.volume, 0.0f), 0.0f) * volumes.master * bus;
  if (!sound.spatial) return {gain, gain};

  const Vector3 offset = sound.position - listener.position;
  // An offset that is not finite is treated as the far limit and so ends as silence below.
  const float distance = Finite(offset.Magnitude(), falloff.maxDistance);
  const float nearest = std::max(falloff.minDistance, 0.01f);
  if (distance >= falloff.maxDistance) return {};
  if (distance > nearest) {
    // The inverse of distance, brought down to nothing at the far end so a sound does
    // not stop with a step.
    const float fade = 1.0f - (distance - nearest) / std::max(falloff.maxDistance - nearest, 0.01f);
    // With distances 1 and 60, a sound 10 away gets 1/10 times a fade of 1 - 9/59, about 0.085 of
    // its gain.
    gain *= nearest / distance * fade;
  }
  // Equal power: a sound straight ahead is as loud in all as one at the side.
  float pan = 0;
  if (distance > 1e-4f) pan = std::clamp(Finite(Dot(offset / distance, listener.right.Normalized()), 0.0f), -1.0f, 1.0f);
  // Maps pan -1..1 to an angle of 0..90 degrees. The factor of root 2 below makes pan 0 give both
  // ears the plain gain, while pan 1 gives left 0 and right 1.41 times it.
  const float angle = (pan + 1.0f) * 0.25f * 3.14159265f;
  return {gain * std::cos(angle) * 1.41421356f, gain * std::sin(angle) * 1.41421356f};
}

AudioMixer::AudioMixer(int rate, int maxVoices, AudioFalloff falloff)
    : m_Rate(std::max(rate, 1)), m_MaxVoices(std::max(maxVoices, 1)), m_Falloff(falloff) {}

float AudioMixer::Loudness(const Voice& voice) const {
  const StereoGain gain = GainFor(voice.sound, m_Listener, m_Volumes, m_Falloff);
  return std::max(gain.left, gain.right);
}

bool AudioMixer::Start(const SoundPlay& sound, std::shared_ptr<const PcmSound> pcm) {
  if (!pcm || pcm->samples.empty() || pcm->rate <= 0) return false;
  Voice voice;
  voice.sound = sound;
  voice.pcm = std::move(pcm);
  // Pitch scales the speed; a pitch of 0 (or no number) plays at the clip's own speed, as
  // the game clock judges its length.
  float speed = std::abs(Finite(sound.pitch, 1.0f));
  if (speed == 0) speed = 1;
  // A 22050 Hz sound at pitch 2 in a 44100 Hz mix steps 1 sample a frame. The lower bound keeps
  // the position moving, so a sound that does not loop does end.
  voice.step = std::clamp(static_cast<double>(speed) * voice.pcm->rate / m_Rate, 1.0 / 64, 64.0);

  if (static_cast<int>(m_Voices.size()) >= m_MaxVoices) {
    // The limit is at least 1, so there is a voice to find here. Loudness is compared as heard
    // now, with the present listener and volumes, and only between equal priorities.
    auto weakest = std::min_element(m_Voices.begin(), m_Voices.end(), [&](const Voice& a, const Voice& b) {
      if (a.sound.priority != b.sound.priority) return a.sound.priority < b.sound.priority;
      return Loudness(a) < Loudness(b);
    });
    const bool stronger = sound.priority != weakest->sound.priority ? sound.priority > weakest->sound.priority
                                                                    : Loudness(voice) > Loudness(*weakest);
    // A tie refuses the newcomer, so equal sounds do not keep cutting each other off.
    if (!stronger) return false;
    *weakest = std::move(voice);
    return true;
  }
  m_Voices.push_back(std::move(voice));
  return true;
}

void AudioMixer::Stop(VoiceId id) {
  std::erase_if(m_Voices, [id](const Voice& voice) { return voice.sound.voice == id; });
}

bool AudioMixer::HasEndingVoices() const {
  return std::any_of(m_Voices.begin(), m_Voices.end(), [](const Voice& voice) { return !voice.sound.loop; });
}

bool AudioMixer::Has(VoiceId id) const {
  return std::any_of(m_Voices.begin(), m_Voices.end(), [id](const Voice& voice) { return voice.sound.voice == id; });
}

void AudioMixer::Mix(float* out, int frames) {
  // Voices are added into the buffer, so it must start from silence.
  std::fill(out, out + 2 * static_cast<std::size_t>(std::max(frames, 0)), 0.0f);
  if (frames <= 0) return;
  for (Voice& voice : m_Voices) {
    const StereoGain target = GainFor(voice.sound, m_Listener, m_Volumes, m_Falloff);
    // A new voice has no earlier block to ramp from and starts at its target gain, which keeps its
    // attack.
    const StereoGain from = voice.started ? voice.gain : target;
    voice.started = true;
    voice.gain = target;
    const std::vector<float>& samples = voice.pcm->samples;
    const double length = static_cast<double>(samples.size());
    for (int f = 0; f < frames; ++f) {
      if (voice.position >= length) {
        if (!voice.sound.loop) break;
        // fmod keeps the overshoot, so the loop does not drift: position 10.5 in a length of 10
        // goes on at 0.5. It also handles a step longer than the whole sound.
        voice.position = std::fmod(voice.position, length);
      }
      const std::size_t at = static_cast<std::size_t>(voice.position);
      const float t = static_cast<float>(voice.position - static_cast<double>(at));
      const float a = samples[at];
      // The last sample blends towards the first in a loop, which closes the seam, and towards
      // silence otherwise.
      const float b = at + 1 < samples.size() ? samples[at + 1] : (voice.sound.loop ? samples[0] : 0.0f);
      const float value = a + (b - a) * t;
      // Reaches exactly 1 on the last frame, where the next block's ramp begins; 4 frames give
      // 0.25, 0.5, 0.75, 1.
      const float ramp = static_cast<float>(f + 1) / static_cast<float>(frames);
      out[2 * f] += value * (from.left + (target.left - from.left) * ramp);
      out[2 * f + 1] += value * (from.right + (target.right - from.right) * ramp);
      voice.position += voice.step;
    }
  }
  std::erase_if(m_Voices, [](const Voice& voice) {
    return !voice.sound.loop && voice.position >= static_cast<double>(voice.pcm->samples.size());
  });
  // Clamped only after all voices are summed, so loud voices of opposite sign can still cancel.
  for (int i = 0; i < 2 * frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

std::shared_ptr<const PcmSound> SoundBank::Get(const std::string& file) {
  if (auto found = m_Sounds.find(file); found != m_Sounds.end()) return found->second;
  // The null entry is stored before any check, so a failed file is remembered and neither read nor
  // logged again.
  std::shared_ptr<const PcmSound>& slot = m_Sounds[file];
  namespace fs = std::filesystem;
  // Normalizing first brings hidden climbs to the front: "a/../../b" becomes "../b" and is
  // refused, while "a/../b" becomes "b".
  const fs::path relative = fs::path(file).lexically_normal();
  // Content names files inside its own folder; nothing else is read.
  if (file.empty() || relative.is_absolute() || relative.has_root_name() || relative.empty() ||
      *relative.begin() == "..") {
    Log::Warning("sound file '" + file + "' is not a path inside the content folder");
    return slot;
  }
  const fs::path path = fs::path(m_Root) / relative;
  std::error_code code;
  // With an error code neither call throws; a failed file_size returns the largest value and so is
  // refused as well.
  if (!fs::is_regular_file(path, code) || fs::file_size(path, code) > kMaxSoundFileBytes) {
    Log::Warning("sound file '" + file + "' is missing or too large");
    return slot;
  }
  std::ifstream in(path, std::ios::binary);
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto sound = std::make_shared<PcmSound>();
  std::string error;
  if (!DecodeWav(bytes, *sound, error)) {
    Log::Warning("sound file '" + file + "' cannot be read: " + error);
    return slot;
  }
  slot = std::move(sound);
  return slot;
}

}  // namespace hearth
