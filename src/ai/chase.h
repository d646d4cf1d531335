#pragma once
/// The run to a target the creature has noticed, screaming, until it is close enough to attack.

#include "ai/action.h"
#include "framework/sound_player.h"
#include "hearth/transform.h"

namespace Emberwild::AI::Actions {

/// Wants "Player in sight"; brings about "Can Attack Player".
class Chase : public Action {
  HEARTH_TYPE(Chase, Action)
 public:
  /// Played when the chase starts from afar.
  SoundPlayer m_InitialScreamAudio;
  /// Repeated while running.
  SoundPlayer m_ScreamingAudio;
  /// The shortest and longest pause between two running screams, seconds.
  hearth::Vector2 m_ScreamInterval{0.7f, 1.2f};
  /// The chased target, kept for the whole chase.
  hearth::Ref<hearth::Transform> m_Target;
  float m_NextScreamTime = 0;

  void OnStart(AIBrain& brain) override;
  bool CanActivate(AIBrain& brain) override;
  void Activate(AIBrain& brain) override;
  void OnUpdate(AIBrain& brain) override;
  bool StillValid(AIBrain& brain) override;
  bool IsDone(AIBrain& brain) override;
  void ResetValues() override;
};

}  // namespace Emberwild::AI::Actions
