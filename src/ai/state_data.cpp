/*
 * Keeps named boolean flags in a flat list searched by exact name, where both ways of adding
 * search before they append, so a name occurs at most once and the first match is the only one.
 */
#include "ai/state_data.h"

#include <algorithm>

namespace Emberwild::AI {

namespace {
template <class Flags>
auto FindFlag(Flags& flags, std::string_view key) {
  return std::find_if(flags.begin(), flags.end(), [key](const auto& flag) { return flag.first == key; });
}
}  // namespace

bool StateData::Add(std::string_view key, bool value) {
  if (FindFlag(m_Flags, key) != m_Flags.end()) return false;
  m_Flags.emplace_back(std::string(key), value);
  return true;
}

void StateData::OverrideValue(std::string_view key, bool value) {
  auto found = FindFlag(m_Flags, key);
  if (found == m_Flags.end()) {
    m_Flags.emplace_back(std::string(key), value);
    return;
  }
  found->second = value;
}

bool StateData::TryGetValue(std::string_view key, bool& value) const {
  auto found = FindFlag(m_Flags, key);
  if (found == m_Flags.end()) return false;
  value = found->second;
  return true;
}

bool StateData::Get(std::string_view key) const {
  bool value = false;
  return TryGetValue(key, value) && value;
}

// An absent flag matches neither value: Holds(key, false) is false for a missing name, although
// Get returns false for it too.
bool StateData::Holds(std::string_view key, bool value) const {
  bool held = false;
  return TryGetValue(key, held) && held == value;
}

}  // namespace Emberwild::AI
