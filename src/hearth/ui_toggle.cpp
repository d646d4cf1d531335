/*
 * Flips a widget on or off at a left click and enables a graphic to match. A toggle is registered
 * with its group only while enabled, and Set settles the new state with the group before the
 * graphic and the event follow.
 */
#include "hearth/ui_toggle.h"

#include "hearth/ui_graphic.h"
#include "hearth/ui_toggle_group.h"

namespace hearth {

HEARTH_REGISTER(Toggle) {
  fields.Add("m_IsOn", &Toggle::m_IsOn);
  fields.Add("m_Group", &Toggle::m_Group);
  fields.Add("m_Graphic", &Toggle::m_Graphic);
  fields.Add("m_OnValueChanged", &Toggle::m_OnValueChanged);
}

void Toggle::OnEnable() {
  Selectable::OnEnable();
  if (ToggleGroup* group = m_Group.Get()) group->Register(*this);
  ShowGraphic();
}

void Toggle::OnDisable() {
  if (ToggleGroup* group = m_Group.Get()) group->Unregister(*this);
  Selectable::OnDisable();
}

ToggleGroup* Toggle::Group() const { return m_Group.Get(); }

void Toggle::SetGroup(ToggleGroup* group) {
  if (ToggleGroup* old = m_Group.Get()) old->Unregister(*this);
  m_Group = group;
  if (group == nullptr || !IsActiveAndEnabled()) return;
  group->Register(*this);
  // A toggle that joins while on announces itself, just as if it had been switched on.
  if (m_IsOn) group->NotifyToggleOn(*this);
}

void Toggle::SetIsOn(bool on) { Set(on, true); }
void Toggle::SetIsOnWithoutNotify(bool on) { Set(on, false); }

void Toggle::Set(bool on, bool notify) {
  if (m_IsOn == on) return;
  // Stored before the group is asked, so AnyTogglesOn no longer counts this toggle when it is
  // switching off.
  m_IsOn = on;
  ToggleGroup* group = m_Group.Get();
  if (group != nullptr && group->IsActiveAndEnabled() && IsActiveAndEnabled()) {
    if (on) {
      group->NotifyToggleOn(*this, notify);
    } else if (!group->m_AllowSwitchOff && !group->AnyTogglesOn()) {
      // The last toggle on stays on; the graphic never changed and no event is raised.
      m_IsOn = true;
      return;
    }
  }
  ShowGraphic();
  if (notify) m_OnValueChanged.Invoke(m_IsOn);
}

void Toggle::ShowGraphic() {
  if (Graphic* graphic = m_Graphic.Get()) graphic->SetEnabled(m_IsOn);
}

void Toggle::OnPointerClick(PointerEventData& eventData) {
  if (eventData.button != PointerButton::Left || !IsActiveAndEnabled() || !IsInteractable()) return;
  SetIsOn(!m_IsOn);
}

}  // namespace hearth
