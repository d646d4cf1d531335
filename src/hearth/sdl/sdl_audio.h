#pragma once
// The sound card: SDL2's audio device fed by the mixer on SDL's audio thread. Which
// device is SDL's choice (SDL_AUDIODRIVER picks one; "disk" writes the sound to
// SDL_DISKAUDIOFILE, as the tests use).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "hearth/audio.h"
#include "hearth/audio_mixer.h"

namespace hearth::sdl {

class SdlAudioBackend final : public AudioBackend {
 public:
  /// Opens the default device; null with `error` set when there is none. `keepRecord` keeps
  /// every play as the null backend does, so the driver's state is the same with sound.
  static std::unique_ptr<SdlAudioBackend> Open(const std::string& contentRoot, bool keepRecord, std::string& error);
  ~SdlAudioBackend() override;
  SdlAudioBackend(const SdlAudioBackend&) = delete;
  SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

  void Play(const SoundPlay& sound) override;
  void Stop(VoiceId voice) override;
  void SetListener(const AudioListener& listener) override;
  void SetVolumes(const AudioVolumes& volumes) override;
  const std::vector<SoundPlay>* Record() const override { return m_KeepRecord ? &m_Record : nullptr; }

  /// Waits until every sound that ends by itself has been heard, at most `seconds`; a
  /// headless run would otherwise quit before its sounds reach the device.
  void Drain(double seconds);
  /// The SDL audio driver in use ("pulseaudio", "alsa", "disk", ...).
  const std::string& DriverName() const { return m_Driver; }
  int Rate() const { return m_Mixer.Rate(); }

 private:
  SdlAudioBackend(const std::string& contentRoot, bool keepRecord);
  static void Fill(void* self, std::uint8_t* stream, int bytes);

  std::uint32_t m_Device = 0;
  AudioMixer m_Mixer;
  SoundBank m_Bank;
  bool m_KeepRecord;
  std::vector<SoundPlay> m_Record;
  std::string m_Driver;
};

}  // namespace hearth::sdl
