/*
 * Turns a left click into the button's click event, and ignores it while the button cannot be
 * used.
 */
#include "hearth/ui_button.h"

namespace hearth {

HEARTH_REGISTER(Button) { fields.Add("m_OnClick", &Button::m_OnClick); }

bool Button::Click() {
  if (!IsActiveAndEnabled() || !IsInteractable()) return false;
  m_OnClick.Invoke();
  return true;
}

void Button::OnPointerClick(PointerEventData& eventData) {
  if (eventData.button == PointerButton::Left) Click();
}

}  // namespace hearth
