#pragma once
/// The level map's stars, lit from each level's stored task flags, and the snow level's lock,
/// lifted once every forest star is lit.

#include <vector>

#include "hearth/component.h"
#include "hearth/game_object.h"

namespace Emberwild {

/// Reads the flags once, on its first frame (when the map is shown); it does not refresh.
class Mapstar : public hearth::Behaviour {
  HEARTH_TYPE(Mapstar, hearth::Behaviour)
 public:
  /// The forest level's stars, in task order.
  std::vector<hearth::Ref<hearth::GameObject>> ForestStar;
  /// The snow level's stars, in task order.
  std::vector<hearth::Ref<hearth::GameObject>> SnowStar;
  /// The lock over the snow level's map entry; may be empty.
  hearth::Ref<hearth::GameObject> SnowLock;

  /// Whether the snow lock is shown (true without a lock: nothing lifts it).
  bool SnowLocked() const { return !SnowLock || SnowLock->ActiveSelf(); }

 protected:
  void Start() override;
};

}  // namespace Emberwild
