/*
 * Switches one panel's active state from bound handlers, looking up the target on each call.
 */
#include "levels/panel_switch.h"

namespace Emberwild {

HEARTH_REGISTER(PanelSwitch) {
  fields.Add("m_Panel", &PanelSwitch::m_Panel);
  fields.Handler("Show", &PanelSwitch::Show);
  fields.Handler("Hide", &PanelSwitch::Hide);
}

// Without m_Panel, Hide deactivates this component's own object.
hearth::GameObject& PanelSwitch::Panel() { return m_Panel ? *m_Panel : GetGameObject(); }

void PanelSwitch::Show() { Panel().SetActive(true); }

void PanelSwitch::Hide() { Panel().SetActive(false); }

}  // namespace Emberwild
