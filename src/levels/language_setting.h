#pragma once
/// The language switch: a Chinese and an English toggle, the stored "Language", and the first
/// start's choice from the system's preferred languages.

#include <string>
#include <vector>

#include "hearth/component.h"
#include "hearth/ui_text.h"
#include "hearth/ui_toggle.h"

namespace hearth {
class Preferences;
}

namespace Emberwild::GUISystem {

/// On the language label of the level map (and of a level's settings). Each toggle stores its
/// language whenever it reports a change, on or off; in one exclusive group the one turned
/// on reports last, so its language is what stays stored.
class LanguageSetting : public hearth::Behaviour {
  HEARTH_TYPE(LanguageSetting, hearth::Behaviour)
 public:
  /// The label's text while English is the stored language.
  std::string English;
  /// The label's text while Chinese is stored, or nothing is.
  std::string Chinese;
  /// Index 0 Chinese, index 1 English.
  std::vector<hearth::Ref<hearth::Toggle>> LanguageTog;
  /// The component's own label, taken on the first frame.
  hearth::Ref<hearth::Text> language;

  /// Stores "Chinese" under "Language", whatever `check` is.
  void onChinese(bool check);
  /// Stores "English" under "Language", whatever `check` is.
  void onEnglish(bool check);

 protected:
  void Start() override;
};

/// On a first start (no "Language" stored), stores the first of the system's preferred
/// languages that the game has ("zh..." as "Chinese", "en..." as "English"); false, storing
/// nothing, when a language is stored already or the system prefers neither.
bool StorePreferredLanguage(hearth::Preferences& prefs, const std::vector<std::string>& systemLanguages);

}  // namespace Emberwild::GUISystem
