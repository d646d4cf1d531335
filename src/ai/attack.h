#pragma once
/// Blows at the chased target while it stays within reach.

#include "ai/action.h"
#include "hearth/game_object.h"

namespace Emberwild::AI::Actions {

/// Wants "Can Attack Player"; brings about "Is Player Dead". The blow itself lands at the hit
/// frame of the attack clip (`AISettings::OnAnimationDamage`).
class Attack : public Action {
  HEARTH_TYPE(Attack, Action)
 public:
  /// The attack goes on while the target is closer than this, units.
  float m_MinAttackDistance = 1.5f;
  /// Seconds from one swing to the next.
  float m_AttackInterval = 0.8f;
  /// Nothing sets it during play, so an attack never reports completion.
  bool m_HasKilledPlayer = false;
  hearth::Ref<hearth::GameObject> m_Target;
  float m_NextTimeCanAttack = 0;

  void OnStart(AIBrain& brain) override;
  bool CanActivate(AIBrain& brain) override;
  void Activate(AIBrain& brain) override;
  void OnUpdate(AIBrain& brain) override;
  bool StillValid(AIBrain& brain) override;
  bool IsDone(AIBrain& brain) override;
};

}  // namespace Emberwild::AI::Actions
