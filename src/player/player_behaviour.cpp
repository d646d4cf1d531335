/*
 * Searches upwards for the player's hub, inactive ancestors included, and repeats the search until
 * one is found.
 */
#include "player/player_behaviour.h"

#include "hearth/game_object.h"

namespace Emberwild {

HEARTH_REGISTER(PlayerBehaviour) {}

PlayerEventHandler* PlayerBehaviour::Player() {
  if (!m_Player) m_Player = GetComponentInParent<PlayerEventHandler>(true);
  return m_Player.Get();
}

}  // namespace Emberwild
