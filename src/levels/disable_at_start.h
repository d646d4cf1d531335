#pragma once
/// Hides a list of objects when its scene starts, so panels can be laid out shown.

#include <vector>

#include "hearth/component.h"
#include "hearth/game_object.h"

namespace Emberwild {

/// Hides every object of its list, in order, on its first frame.
class DisableAtStart : public hearth::Behaviour {
  HEARTH_TYPE(DisableAtStart, hearth::Behaviour)
 public:
  std::vector<hearth::Ref<hearth::GameObject>> m_Objects;

 protected:
  void Start() override;
};

}  // namespace Emberwild
