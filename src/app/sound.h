#pragma once
// The sound card for a run: the window always asks for one, a headless run with --sound.

#include <string>

#include "storage/settings_keys.h"

namespace hearth {
class World;
}

namespace app {

/// Stored keys of the settings' volumes, floats from 0 to 1 (1 when absent); the settings panel writes them.
inline constexpr std::string_view kMasterVolumeKey = Emberwild::SettingsKeys::MasterVolume;
inline constexpr std::string_view kMusicVolumeKey = Emberwild::SettingsKeys::MusicVolume;
inline constexpr std::string_view kEffectsVolumeKey = Emberwild::SettingsKeys::EffectsVolume;

/// Opens SDL's audio device as the sound output and applies the stored volumes; false with
/// `error` set when there is no device (the null output stays). `keepRecord` keeps every
/// play for the driver's state, as a headless run without sound does.
bool StartSound(hearth::World& world, bool keepRecord, std::string& error);
/// Applies the volumes the store holds, each brought into 0 to 1.
void ApplyStoredVolumes(hearth::World& world);
/// Waits, at most `seconds`, for the sounds started so far to be heard; nothing without sound.
void DrainSound(double seconds);

}  // namespace app
