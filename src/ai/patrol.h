#pragma once
/// The walk from point to point that a creature falls back to, and its search of hits and shots.

#include <optional>

#include "ai/point_based.h"
#include "framework/sound_player.h"
#include "hub/health_event_data.h"

namespace Emberwild {
class AudioUtils;
class EntityEventHandler;
}  // namespace Emberwild

namespace Emberwild::AI::Actions {

/// Neither needs nor brings about anything, and never completes: the brain's fallback.
class Patrol : public PointBased {
  HEARTH_TYPE(Patrol, PointBased)
 public:
  /// The shortest and longest pause at a point, seconds.
  hearth::Vector2 m_WaitTime{8, 15};
  /// Idle sounds.
  SoundPlayer m_Audio;
  float m_AudioPlayInterval = 1;
  float m_NextMoveTime = 0;
  bool m_Waiting = false;
  /// Where the creature goes to look before its points: where a blow came from, where a shot
  /// was heard. A fresh patrol looks at the world's zero point first.
  std::optional<hearth::Vector3> m_SuspectedTarget = hearth::Vector3::Zero();
  AIBrain* m_Brain = nullptr;
  float m_LastAudioPlayTime = 0;

  Patrol() = default;
  // The shots are heard through the game controller, which outlives any creature.
  ~Patrol() override { StopListening(); }

  void OnStart(AIBrain& brain) override;
  void Activate(AIBrain& brain) override;
  void OnUpdate(AIBrain& brain) override;
  void OnDeactivation(AIBrain& brain) override;
  bool IsDone(AIBrain& brain) override;

  /// Heard while active: a hit from someone sends the creature to where they stood.
  void OnSucceded_ChangeHealth(const HealthEventData& data);
  /// Heard while active: a shot within hearing sends the creature to where it was fired.
  void OnChanged_LastGunshot();

 private:
  void StopListening();
  hearth::Ref<EntityEventHandler> m_ListenedHub;
  hearth::Ref<AudioUtils> m_ListenedAudio;
};

}  // namespace Emberwild::AI::Actions
