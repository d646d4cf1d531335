#pragma once
/// The player's language, as the settings store it.

namespace hearth {
class Preferences;
}

namespace Emberwild {

/// The stored "Language" is "English"; any other value, or none, means Chinese.
bool PrefersEnglish(const hearth::Preferences& prefs);

}  // namespace Emberwild
