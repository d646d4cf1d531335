#pragma once
/// The keys of the settings panel's sound volumes, and how they are read back.

#include <string_view>

#include "hearth/audio.h"
#include "hearth/preferences.h"

namespace Emberwild {

/// Floats from 0 to 1; a volume never stored is full.
namespace SettingsKeys {
inline constexpr std::string_view MasterVolume = "masterVolume";
inline constexpr std::string_view MusicVolume = "musicVolume";
inline constexpr std::string_view EffectsVolume = "effectsVolume";
}  // namespace SettingsKeys

/// A stored volume within 0 to 1: absent or not a number reads as full, beyond the ends as the nearer end.
float StoredVolume(const hearth::Preferences& prefs, std::string_view key);
/// The three stored volumes, each read as above.
hearth::AudioVolumes StoredVolumes(const hearth::Preferences& prefs);

}  // namespace Emberwild
