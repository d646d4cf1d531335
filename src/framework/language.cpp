/*
 * Reads the stored language choice; only the exact spelling "English" gives true.
 */
#include "framework/language.h"

#include "hearth/preferences.h"

namespace Emberwild {

bool PrefersEnglish(const hearth::Preferences& prefs) {
  return prefs.HasKey("Language") && prefs.GetString("Language") == "English";
}

}  // namespace Emberwild
