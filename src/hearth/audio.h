#pragma once
// Sound: clips described by data assets, sources on scene objects, and the backend that
// turns plays into sound. The default backend plays nothing and remembers every play; the
// window's backend (hearth/sdl/sdl_audio.h) mixes them to the sound card.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "hearth/component.h"
#include "hearth/field_codec.h"
#include "hearth/math.h"
#include "hearth/object.h"
#include "hearth/resources.h"

namespace hearth {

/// Which volume of the settings a sound follows besides the master volume.
enum class AudioBus { Effects = 0, Music = 1 };

template <>
struct EnumNames<AudioBus> {
  static std::span<const std::pair<const char*, int>> Get() {
    static constexpr std::pair<const char*, int> names[] = {{"Effects", 0}, {"Music", 1}};
    return names;
  }
};

/// The most sounds heard at once; a further one takes the place of the least important.
inline constexpr int kMaxVoices = 32;
/// A clip's importance when its asset names none; higher is kept longer.
inline constexpr int kDefaultPriority = 128;

/// A sound, described by a data asset such as assets/Audio/Footstep.json.
class AudioClip : public DataAsset {
  HEARTH_TYPE(AudioClip, DataAsset)
 public:
  /// Seconds at pitch 1. Whether a source still plays is judged from it on the game clock,
  /// so the game behaves the same with or without a sound card.
  float m_Length = 0;
  /// The sound file under content/ ("audio/footstep.wav"); empty for a clip with no sound yet.
  std::string m_File;
  AudioBus m_Bus = AudioBus::Effects;
  /// 0 to 255; when every voice is taken, the least important sound is the one not heard.
  int m_Priority = kDefaultPriority;
};

/// Identifies one started sound, to stop it.
using VoiceId = std::uint64_t;

/// One sound as it was started.
struct SoundPlay {
  VoiceId voice = 0;
  std::string clip;  ///< the clip's asset path
  std::string file;  ///< the clip's sound file
  float volume = 1;
  float pitch = 1;
  bool spatial = false;  ///< 3D: heard from `position`; 2D: the same everywhere
  Vector3 position;      ///< zero for a 2D sound
  bool loop = false;
  double time = 0;     ///< game clock when it started
  std::string source;  ///< path of the playing object; empty for a play without a source
  AudioBus bus = AudioBus::Effects;
  int priority = kDefaultPriority;
};

/// Where the sounds are heard from: the world camera.
struct AudioListener {
  Vector3 position;
  Vector3 right{1, 0, 0};  ///< a sound on this side is heard in the right ear
};

/// The settings' volumes, each 0 to 1; what is heard is the master times the bus volume.
struct AudioVolumes {
  float master = 1;
  float music = 1;
  float effects = 1;
  bool operator==(const AudioVolumes&) const = default;
};

/// Where sounds go: a device, or nowhere.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  /// Starts a sound.
  virtual void Play(const SoundPlay& sound) = 0;
  /// Stops a sound started by Play; an unknown or finished voice is ignored.
  virtual void Stop(VoiceId voice) = 0;
  /// Moves the ears; a backend that renders nothing ignores it.
  virtual void SetListener(const AudioListener&) {}
  /// Sets the volumes, already clamped into 0 to 1.
  virtual void SetVolumes(const AudioVolumes&) {}
  /// Every play since the backend was made, when it keeps them; null when it does not.
  virtual const std::vector<SoundPlay>* Record() const { return nullptr; }
};

/// Plays nothing and remembers every play and stop, for tests and the headless driver.
class NullAudioBackend final : public AudioBackend {
 public:
  void Play(const SoundPlay& sound) override { m_Played.push_back(sound); }
  void Stop(VoiceId voice) override { m_Stopped.push_back(voice); }
  /// Every play, oldest first.
  const std::vector<SoundPlay>& Played() const { return m_Played; }
  const std::vector<SoundPlay>* Record() const override { return &m_Played; }
  /// Every stopped voice, oldest first.
  const std::vector<VoiceId>& Stopped() const { return m_Stopped; }

 private:
  std::vector<SoundPlay> m_Played;
  std::vector<VoiceId> m_Stopped;
};

/// The program's sound output.
struct Audio {
  /// The backend in use; a null backend until another is set.
  static AudioBackend& Backend();
  /// Replaces the backend; null puts a fresh null backend in its place.
  static void SetBackend(std::unique_ptr<AudioBackend> backend);
  /// Every play the backend keeps (the null one keeps all since the last Reset); empty
  /// when it keeps none.
  static const std::vector<SoundPlay>& Played();
  /// A fresh null backend, no plays remembered, voices numbered from 1 again. The volumes
  /// stay: they are the player's settings, not a script's.
  static void Reset();
  /// Sets the volumes (each clamped into 0 to 1, a value that is no number taken as 1) and
  /// hands them to the backend, now and whenever it is replaced.
  static void SetVolumes(AudioVolumes volumes);
  static const AudioVolumes& Volumes();
  /// Puts the ears on the main camera, if there is one; called once a frame.
  static void FollowCamera();

  /// Plays a clip heard the same everywhere; 0 when there is no clip.
  static VoiceId PlayClip2D(const AudioClip* clip, float volume = 1, float pitch = 1);
  /// Plays a clip heard from a point of the world; 0 when there is no clip.
  static VoiceId PlayClipAtPoint(const AudioClip* clip, Vector3 position, float volume = 1, float pitch = 1);
  /// Stops a started sound.
  static void Stop(VoiceId voice);
  /// Numbers the play, stamps it with the game clock and hands it to the backend.
  static VoiceId Start(SoundPlay sound);
};

/// A sound emitter on a scene object: one main clip with Play/Stop and any number of one-shots.
class AudioSource : public Behaviour {
  HEARTH_TYPE(AudioSource, Behaviour)
 public:
  Ref<AudioClip> m_Clip;
  /// 0 to 1; values outside are clamped when a sound starts.
  float m_Volume = 1;
  float m_Pitch = 1;
  /// 0: heard the same everywhere; above 0: heard from the object's position.
  float m_SpatialBlend = 0;
  bool m_Loop = false;

  /// Plays `clip` once over whatever else plays, at the source's volume times `volumeScale`.
  /// Nothing happens without a clip or while the source is disabled or inactive.
  void PlayOneShot(const AudioClip* clip, float volumeScale = 1);
  /// (Re)starts the main clip.
  void Play();
  /// Stops the main clip; one-shots play on.
  void Stop();
  /// Whether the main clip still plays: looping, or within its length (scaled by pitch).
  bool IsPlaying() const;

 protected:
  void OnDisable() override;

 private:
  VoiceId StartVoice(const AudioClip& clip, float volume, bool loop);
  VoiceId m_Voice = 0;
  double m_StartedAt = 0;
  double m_Duration = 0;
  bool m_Looping = false;
};

}  // namespace hearth
