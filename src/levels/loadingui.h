#pragma once
/// The loading screen's hint: one of its hint panels, picked at random when the screen shows.

#include <vector>

#include "hearth/component.h"
#include "hearth/game_object.h"

namespace Emberwild {

/// On the loading screen; its first frame is the screen's first.
class Loadingui : public hearth::Behaviour {
  HEARTH_TYPE(Loadingui, hearth::Behaviour)
 public:
  /// The hint panels, all hidden in the scene.
  std::vector<hearth::Ref<hearth::GameObject>> tips;

  /// The hint picked on the first frame; -1 before, or when there was none to pick.
  int ShownTip() const { return m_Shown; }

 protected:
  void Start() override;

 private:
  int m_Shown = -1;
};

}  // namespace Emberwild
