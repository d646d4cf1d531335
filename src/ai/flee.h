#pragma once
/// The flight from a player who comes too close.

#include "ai/action.h"
#include "framework/sound_player.h"
#include "hearth/math.h"

namespace Emberwild::AI::Actions {

/// Wants "Player in sight"; brings about "Player in sight" = false.
class Flee : public Action {
  HEARTH_TYPE(Flee, Action)
 public:
  /// A target closer than this sets the creature running, units.
  float m_MinFleeDistance = 3;
  SoundPlayer m_ScreamAudio;
  /// Seconds between two screams.
  float m_ScreamInterval = 3;
  hearth::Vector3 m_FleePosition;
  float m_LastTimeScreamed = 0;

  void OnStart(AIBrain& brain) override;
  bool CanActivate(AIBrain& brain) override;
  void OnUpdate(AIBrain& brain) override;
  void OnDeactivation(AIBrain& brain) override;
  bool StillValid(AIBrain& brain) override;
  bool IsDone(AIBrain& brain) override;
};

}  // namespace Emberwild::AI::Actions
