#include "hearth/sdl/sdl_audio.h"

#include <SDL2/SDL.h>

#include <chrono>
#include <thread>

namespace hearth::sdl {
namespace {

// The device's own thread holds this lock while it mixes; every change from the game
// takes it too, briefly.
class DeviceLock {
 public:
  explicit DeviceLock(SDL_AudioDeviceID device) : m_Device(device) { SDL_LockAudioDevice(m_Device); }
  ~DeviceLock() { SDL_UnlockAudioDevice(m_Device); }
  DeviceLock(const DeviceLock&) = delete;
  DeviceLock& operator=(const DeviceLock&) = delete;

 private:
  SDL_AudioDeviceID m_Device;
};

}  // namespace

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::Open(const std::string& contentRoot, bool keepRecord, std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = std::string("SDL audio could not start: ") + SDL_GetError();
    return nullptr;
  }
  std::unique_ptr<SdlAudioBackend> backend(new SdlAudioBackend(contentRoot, keepRecord));
  SDL_AudioSpec wanted{};
  wanted.freq = 48000;
  wanted.format = AUDIO_F32SYS;
  wanted.channels = 2;
  // About 21 ms a block: short enough for a shot to follow the trigger.
  wanted.samples = 1024;
  wanted.callback = &SdlAudioBackend::Fill;
  wanted.userdata = backend.get();
  SDL_AudioSpec obtained{};
  // The device's rate is taken as it is and mixed at; SDL converts format and channels.
  backend->m_Device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (backend->m_Device == 0) {
    error = std::string("no sound device: ") + SDL_GetError();
    return nullptr;  // the destructor quits the subsystem
  }
  // The device starts paused, so its thread mixes nothing before the rate is known.
  backend->m_Mixer = AudioMixer(obtained.freq);
  if (const char* name = SDL_GetCurrentAudioDriver()) backend->m_Driver = name;
  SDL_PauseAudioDevice(backend->m_Device, 0);
  return backend;
}

SdlAudioBackend::SdlAudioBackend(const std::string& contentRoot, bool keepRecord)
    : m_Mixer(48000), m_Bank(contentRoot), m_KeepRecord(keepRecord) {}

SdlAudioBackend::~SdlAudioBackend() {
  if (m_Device != 0) SDL_CloseAudioDevice(m_Device);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioBackend::Fill(void* self, std::uint8_t* stream, int bytes) {
  // SDL holds the device lock around this call; the format is the float stereo asked for.
  const int frames = bytes / static_cast<int>(2 * sizeof(float));
  static_cast<SdlAudioBackend*>(self)->m_Mixer.Mix(reinterpret_cast<float*>(stream), frames);
}

void SdlAudioBackend::Play(const SoundPlay& sound) {
  if (m_KeepRecord) m_Record.push_back(sound);
  // The file is read here, on the game's thread, so the device's thread never waits on disk.
  std::shared_ptr<const PcmSound> pcm = m_Bank.Get(sound.file);
  if (!pcm) return;
  DeviceLock lock(m_Device);
  m_Mixer.Start(sound, std::move(pcm));
}

void SdlAudioBackend::Stop(VoiceId voice) {
  DeviceLock lock(m_Device);
  m_Mixer.Stop(voice);
}

void SdlAudioBackend::SetListener(const AudioListener& listener) {
  DeviceLock lock(m_Device);
  m_Mixer.SetListener(listener);
}

void SdlAudioBackend::SetVolumes(const AudioVolumes& volumes) {
  DeviceLock lock(m_Device);
  m_Mixer.SetVolumes(volumes);
}

void SdlAudioBackend::Drain(double seconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < until) {
    {
      DeviceLock lock(m_Device);
      if (!m_Mixer.HasEndingVoices()) break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // The last block mixed may still sit in the device's buffer.
  std::this_thread::sleep_for(std::chrono::milliseconds(60));
}

}  // namespace hearth::sdl
