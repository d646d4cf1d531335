#pragma once
/// Base of components that work for the player: finds the player's hub.

#include "hub/player_event_handler.h"
#include "player/entity_behaviour.h"

namespace Emberwild {

/// A component that reaches the player's hub on its own object or on the nearest ancestor.
class PlayerBehaviour : public EntityBehaviour {
  HEARTH_TYPE(PlayerBehaviour, EntityBehaviour)
 public:
  /// The player hub on this object or the nearest ancestor, cached once found; null when there is none.
  PlayerEventHandler* Player();

 private:
  hearth::Ref<PlayerEventHandler> m_Player;
};

}  // namespace Emberwild
