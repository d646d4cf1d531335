/*
 * Turns play requests into SoundPlay records and hands them to the one backend the program holds.
 * Direct clip plays and AudioSource both fill the record through Describe, add position, loop or
 * source where they apply, and meet in Audio::Start, which numbers and times it. The volumes are
 * kept beside the backend, so they outlive its replacement. An AudioSource remembers only its main
 * clip's voice and judges the end from the game clock, without asking the backend.
 */
#include "hearth/audio.h"

#include <algorithm>
#include <cmath>

#include "hearth/camera.h"
#include "hearth/field_codec.h"
#include "hearth/game_object.h"
#include "hearth/world.h"

namespace hearth {

HEARTH_REGISTER(AudioClip) {
  fields.Add("m_Length", &AudioClip::m_Length);
  fields.Add("m_File", &AudioClip::m_File);
  fields.Add("m_Bus", &AudioClip::m_Bus);
  fields.Add("m_Priority", &AudioClip::m_Priority);
}

HEARTH_REGISTER(AudioSource) {
  fields.Add("m_Clip", &AudioSource::m_Clip);
  fields.Add("m_Volume", &AudioSource::m_Volume);
  fields.Add("m_Pitch", &AudioSource::m_Pitch);
  fields.Add("m_SpatialBlend", &AudioSource::m_SpatialBlend);
  fields.Add("m_Loop", &AudioSource::m_Loop);
}

// ---------------------------------------------------------------- output

namespace {
struct Output {
  std::unique_ptr<AudioBackend> backend = std::make_unique<NullAudioBackend>();
  VoiceId lastVoice = 0;
  AudioVolumes volumes;
};

// Built on first use, so a call made during static initialization still finds a working null
// backend.
Output& TheOutput() {
  static Output output;
  return output;
}

// Without a current world the time is 0, so sounds can be started before one exists.
double GameClock() {
  World* world = World::CurrentOrNull();
  return world != nullptr ? world->GetClock().now : 0.0;
}

SoundPlay Describe(const AudioClip& clip, float volume, float pitch) {
  SoundPlay sound;
  sound.clip = clip.AssetPath();
  sound.file = clip.m_File;
  sound.volume = std::max(volume, 0.0f);
  sound.pitch = pitch;
  sound.bus = clip.m_Bus;
  sound.priority = std::clamp(clip.m_Priority, 0, 255);
  return sound;
}

// The NaN test comes first because clamp compares, and every comparison with NaN is false, so it
// would pass the NaN through.
float Unit(float value) { return std::isnan(value) ? 1.0f : std::clamp(value, 0.0f, 1.0f); }
}  // namespace

AudioBackend& Audio::Backend() { return *TheOutput().backend; }

void Audio::SetBackend(std::unique_ptr<AudioBackend> backend) {
  TheOutput().backend = backend ? std::move(backend) : std::make_unique<NullAudioBackend>();
  // A new backend knows nothing of the settings, so the kept volumes are handed over before it
  // gets its first sound.
  TheOutput().backend->SetVolumes(TheOutput().volumes);
}

const std::vector<SoundPlay>& Audio::Played() {
  static const std::vector<SoundPlay> none;
  const std::vector<SoundPlay>* record = TheOutput().backend->Record();
  return record != nullptr ? *record : none;
}

void Audio::Reset() {
  TheOutput().backend = std::make_unique<NullAudioBackend>();
  TheOutput().lastVoice = 0;
}

void Audio::SetVolumes(AudioVolumes volumes) {
  volumes = {Unit(volumes.master), Unit(volumes.music), Unit(volumes.effects)};
  TheOutput().volumes = volumes;
  Backend().SetVolumes(volumes);
}

const AudioVolumes& Audio::Volumes() { return TheOutput().volumes; }

void Audio::FollowCamera() {
  const Camera* camera = Camera::Main();
  if (camera == nullptr) return;
  const Transform& transform = camera->GetTransform();
  Backend().SetListener({transform.Position(), transform.Right()});
}

VoiceId Audio::PlayClip2D(const AudioClip* clip, float volume, float pitch) {
  if (clip == nullptr) return 0;
  return Start(Describe(*clip, volume, pitch));
}

VoiceId Audio::PlayClipAtPoint(const AudioClip* clip, Vector3 position, float volume, float pitch) {
  if (clip == nullptr) return 0;
  SoundPlay sound = Describe(*clip, volume, pitch);
  sound.spatial = true;
  sound.position = position;
  return Start(std::move(sound));
}

void Audio::Stop(VoiceId voice) {
  if (voice != 0) Backend().Stop(voice);
}

VoiceId Audio::Start(SoundPlay sound) {
  // Incremented before use: the first voice is 1, which leaves 0 free to mean that nothing was
  // started.
  sound.voice = ++TheOutput().lastVoice;
  sound.time = GameClock();
  Backend().Play(sound);
  return sound.voice;
}

// ---------------------------------------------------------------- sources

void AudioSource::PlayOneShot(const AudioClip* clip, float volumeScale) {
  if (clip == nullptr || !IsActiveAndEnabled()) return;
  // The voice number is dropped, so Stop and OnDisable cannot reach a one-shot. Only the source's
  // volume is capped at 1: volume 0.5 with scale 3 starts at 1.5.
  StartVoice(*clip, std::clamp(m_Volume, 0.0f, 1.0f) * std::max(volumeScale, 0.0f), false);
}

void AudioSource::Play() {
  const AudioClip* clip = m_Clip.Get();
  if (clip == nullptr || !IsActiveAndEnabled()) return;
  // Runs after the checks above, so a Play without a clip leaves the current voice alone.
  Stop();
  // A copy taken at the start, so changing m_Loop during the sound does not alter what IsPlaying
  // answers for it.
  m_Looping = m_Loop;
  m_Voice = StartVoice(*clip, std::clamp(m_Volume, 0.0f, 1.0f), m_Looping);
  m_StartedAt = GameClock();
  // A pitch of 0 would never end; such a clip is taken to last its plain length.
  const float speed = std::abs(m_Pitch);
  // A 3 second clip at pitch 1.5 or -1.5 lasts 2 seconds. Later pitch changes do not touch this
  // value.
  m_Duration = speed > 0 ? clip->m_Length / speed : clip->m_Length;
}

void AudioSource::Stop() {
  if (m_Voice == 0) return;
  Audio::Stop(m_Voice);
  m_Voice = 0;
}

bool AudioSource::IsPlaying() const {
  if (m_Voice == 0) return false;
  // m_Voice stays set after the clip has run out; a later Stop then names a finished voice, which
  // backends ignore.
  return m_Looping || GameClock() - m_StartedAt < m_Duration;
}

void AudioSource::OnDisable() { Stop(); }

VoiceId AudioSource::StartVoice(const AudioClip& clip, float volume, bool loop) {
  SoundPlay sound = Describe(clip, volume, m_Pitch);
  sound.loop = loop;
  sound.source = GetGameObject().Path();
  // The position is read once, here; a source that moves later does not carry the sound with it.
  if (m_SpatialBlend > 0) {
    sound.spatial = true;
    sound.position = GetTransform().Position();
  }
  return Audio::Start(std::move(sound));
}

}  // namespace hearth
