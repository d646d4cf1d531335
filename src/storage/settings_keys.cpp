/*
 * Reads the sound volumes back from the store and forces each into 0 to 1, whatever was stored.
 */
#include "storage/settings_keys.h"

#include <algorithm>
#include <cmath>

namespace Emberwild {

float StoredVolume(const hearth::Preferences& prefs, std::string_view key) {
  const float value = prefs.GetFloat(key, 1);
  // Finiteness is tested first because std::clamp would let NaN through; 1.7 becomes 1.
  return std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 1.0f;
}

hearth::AudioVolumes StoredVolumes(const hearth::Preferences& prefs) {
  return {StoredVolume(prefs, SettingsKeys::MasterVolume), StoredVolume(prefs, SettingsKeys::MusicVolume),
          StoredVolume(prefs, SettingsKeys::EffectsVolume)};
}

}  // namespace Emberwild
