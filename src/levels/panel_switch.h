#pragma once
/// Shows and hides a panel from its buttons: the level map's map view, the pause panel's pages.

#include "hearth/component.h"
#include "hearth/game_object.h"

namespace Emberwild {

/// On a panel (or beside it, with `m_Panel` set); bound to the panel's open and close buttons.
class PanelSwitch : public hearth::Behaviour {
  HEARTH_TYPE(PanelSwitch, hearth::Behaviour)
 public:
  /// The panel shown and hidden; its own object when not set.
  hearth::Ref<hearth::GameObject> m_Panel;

  void Show();
  void Hide();

 private:
  hearth::GameObject& Panel();
};

}  // namespace Emberwild
