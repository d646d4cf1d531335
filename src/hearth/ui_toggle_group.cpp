/*
 * Keeps a set of toggles consistent when one turns on, when the whole set is cleared and at
 * start-up. Toggles() is the filter that the other queries and changes build on, so a toggle that
 * is inactive or has moved to another group is left alone. Changes at run time go through
 * Toggle::Set, while Start writes the state directly.
 */
#include "hearth/ui_toggle_group.h"

#include <algorithm>

#include "hearth/ui_toggle.h"

namespace hearth {

HEARTH_REGISTER(ToggleGroup) { fields.Add("m_AllowSwitchOff", &ToggleGroup::m_AllowSwitchOff); }

void ToggleGroup::Register(Toggle& toggle) {
  if (std::find(m_Toggles.begin(), m_Toggles.end(), &toggle) == m_Toggles.end()) m_Toggles.emplace_back(&toggle);
}

void ToggleGroup::Unregister(Toggle& toggle) {
  // Entries whose toggle no longer exists go out in the same pass.
  std::erase_if(m_Toggles, [&toggle](const Ref<Toggle>& entry) { return !entry || entry == &toggle; });
}

std::vector<Toggle*> ToggleGroup::Toggles() const {
  std::vector<Toggle*> toggles;
  for (const Ref<Toggle>& toggle : m_Toggles)
    if (toggle && toggle->IsActiveAndEnabled() && toggle->Group() == this) toggles.push_back(toggle.Get());
  return toggles;
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
  std::vector<Toggle*> on;
  for (Toggle* toggle : Toggles())
    if (toggle->IsOn()) on.push_back(toggle);
  return on;
}

bool ToggleGroup::AnyTogglesOn() const { return !ActiveToggles().empty(); }

void ToggleGroup::NotifyToggleOn(Toggle& toggle, bool notify) {
  for (Toggle* other : Toggles())
    if (other != &toggle) other->Set(false, notify);
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
  const bool allowed = m_AllowSwitchOff;
  // The group's rule would refuse to turn the last toggle off, so it is lifted for the loop and
  // put back afterwards.
  m_AllowSwitchOff = true;
  for (Toggle* toggle : Toggles()) toggle->Set(false, notify);
  m_AllowSwitchOff = allowed;
}

void ToggleGroup::Start() {
  std::vector<Toggle*> on = ActiveToggles();
  // With A, C and D on, A at index 0 stays on while C and D go off without a report.
  for (std::size_t i = 1; i < on.size(); ++i) {
    on[i]->m_IsOn = false;
    on[i]->ShowGraphic();
  }
  std::vector<Toggle*> toggles = Toggles();
  if (on.empty() && !m_AllowSwitchOff && !toggles.empty()) {
    toggles.front()->m_IsOn = true;
    toggles.front()->ShowGraphic();
  }
}

}  // namespace hearth
