/*
 * Connects the stored volume settings and SDL's audio device to the engine's audio output.
 */
#include "app/sound.h"

#include "hearth/audio.h"
#include "hearth/preferences.h"
#include "hearth/sdl/sdl_audio.h"
#include "hearth/world.h"

namespace app {

bool StartSound(hearth::World& world, bool keepRecord, std::string& error) {
  // Comes before the device is opened, so the volumes are set even when that fails.
  ApplyStoredVolumes(world);
  auto backend = hearth::sdl::SdlAudioBackend::Open(world.ContentRoot(), keepRecord, error);
  if (!backend) return false;
  hearth::Audio::SetBackend(std::move(backend));
  return true;
}

void ApplyStoredVolumes(hearth::World& world) {
  hearth::Audio::SetVolumes(Emberwild::StoredVolumes(world.Prefs()));
}

void DrainSound(double seconds) {
  // Any other backend makes the cast null.
  if (auto* card = dynamic_cast<hearth::sdl::SdlAudioBackend*>(&hearth::Audio::Backend())) card->Drain(seconds);
}

}  // namespace app
