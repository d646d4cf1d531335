#pragma once
/// The player's death handler, so far only what the death screen's rewarded video needs; the
/// death, the camera drop and the respawn routine come with the death and respawn feature.

#include "hearth/component.h"
#include "hearth/game_object.h"
#include "hearth/object.h"

namespace Emberwild {

/// On the player's root object.
class PlayerDeathHandler : public hearth::Behaviour {
  HEARTH_TYPE(PlayerDeathHandler, hearth::Behaviour)
 public:
  /// The death screen's ad offer panel; hidden when its video is watched to the end.
  hearth::Ref<hearth::GameObject> deathAdsui;
  /// Set when the death screen's video was watched to the end; cleared at the end of a respawn.
  bool isPlayDeathAds = false;
};

}  // namespace Emberwild
