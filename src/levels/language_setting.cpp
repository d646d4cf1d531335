/*
 * Keeps the language choice in the preferences under one key and shows it on a label and two
 * toggles. Start wires the toggles to the handlers and then brings label and toggles in line with
 * the stored value. The handlers only write the preference; the label is set in Start alone.
 */
#include "levels/language_setting.h"

#include <algorithm>
#include <cctype>

#include "hearth/preferences.h"
#include "hearth/world.h"

namespace Emberwild::GUISystem {

HEARTH_REGISTER(LanguageSetting) {
  fields.Add("English", &LanguageSetting::English);
  fields.Add("Chinese", &LanguageSetting::Chinese);
  fields.Add("LanguageTog", &LanguageSetting::LanguageTog);
  fields.Add("language", &LanguageSetting::language);
  fields.Handler("onChinese", &LanguageSetting::onChinese);
  fields.Handler("onEnglish", &LanguageSetting::onEnglish);
}

namespace {
constexpr const char* kStoredKey = "Language";
constexpr const char* kChinese = "Chinese";
constexpr const char* kEnglish = "English";

// "zh_CN", "zh-Hans", "en", "EN_us": the language part, lower case.
std::string LanguagePart(const std::string& locale) {
  std::string part;
  for (char c : locale) {
    if (c == '_' || c == '-' || c == '.' || c == '@') break;
    part += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return part;
}
}  // namespace

// ---------------------------------------------------------------- first frame

void LanguageSetting::Start() {
  language = GetComponent<hearth::Text>();
  // Toggles are wired only when the list has at least two entries; a lone one is ignored.
  if (LanguageTog.size() > 1) {
    if (LanguageTog[0]) LanguageTog[0]->m_OnValueChanged.AddListener([this](bool check) { onChinese(check); });
    if (LanguageTog[1]) LanguageTog[1]->m_OnValueChanged.AddListener([this](bool check) { onEnglish(check); });
  }
  const hearth::Preferences& prefs = GetWorld().Prefs();
  // With nothing stored, only the label is set; the toggles keep their state and no language is
  // written.
  if (!prefs.HasKey(kStoredKey)) {
    if (language) language->m_Text = Chinese;
    return;
  }
  const std::string stored = prefs.GetString(kStoredKey);
  // An empty label text skips its branch, leaving both label and toggles as they are.
  if (stored == kChinese && !Chinese.empty()) {
    if (language) language->m_Text = Chinese;
    // The listeners are already attached, so a change reported here runs the handlers and writes
    // the preference again.
    if (LanguageTog.size() > 1 && LanguageTog[0]) LanguageTog[0]->SetIsOn(true);
  } else if (stored == kEnglish && !English.empty()) {
    if (language) language->m_Text = English;
    if (LanguageTog.size() > 1 && LanguageTog[1]) LanguageTog[1]->SetIsOn(true);
  }
}

// ---------------------------------------------------------------- handlers

void LanguageSetting::onChinese(bool) { GetWorld().Prefs().SetString(kStoredKey, kChinese); }

void LanguageSetting::onEnglish(bool) { GetWorld().Prefs().SetString(kStoredKey, kEnglish); }

bool StorePreferredLanguage(hearth::Preferences& prefs, const std::vector<std::string>& systemLanguages) {
  if (prefs.HasKey(kStoredKey)) return false;
  for (const std::string& locale : systemLanguages) {
    // The list is walked in order of preference: "fr_FR", "en_US", "zh_CN" skips French and stores
    // English. The match is exact, so "zho" is passed over. A failed write ends the search and
    // returns false.
    const std::string part = LanguagePart(locale);
    if (part == "zh") return prefs.SetString(kStoredKey, kChinese);
    if (part == "en") return prefs.SetString(kStoredKey, kEnglish);
  }
  return false;
}

}  // namespace Emberwild::GUISystem
