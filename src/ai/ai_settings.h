#pragma once
/// A creature's senses and body: detection, movement, animation, hunger, voice, and its blow.

#include "ai/ai_event_handler.h"
#include "ai/entity_animation.h"
#include "ai/entity_detection.h"
#include "ai/entity_movement.h"
#include "ai/entity_vitals.h"
#include "framework/sound_player.h"
#include "hearth/audio.h"
#include "hearth/game_object.h"

namespace Emberwild::AI {

class AIBrain;

/// On the creature's root, beside its brain. Its senses and hunger run while the player is
/// within `kSenseRange`.
class AISettings : public AIBehaviour {
  HEARTH_TYPE(AISettings, AIBehaviour)
 public:
  /// Beyond this distance from the player nothing of the creature updates.
  static constexpr float kSenseRange = 100;

  EntityMovement m_Movement;
  EntityDetection m_Detection;
  EntityVitals m_Vitals;
  /// Health one blow takes.
  float m_HitDamage = 25;
  /// Reach of a blow, units.
  float m_MaxAttackDistance = 2;
  hearth::Ref<hearth::AudioSource> m_AudioSource;
  SoundPlayer m_AttackSounds;

  EntityMovement& Movement() { return m_Movement; }
  EntityDetection& Detection() { return m_Detection; }
  const EntityDetection& Detection() const { return m_Detection; }
  EntityVitals& Vitals() { return m_Vitals; }
  EntityAnimation& Animation() { return m_Animation; }
  hearth::AudioSource* AudioSource() const { return m_AudioSource.Get(); }
  /// The object carrying the player's vitals; null while there is none.
  hearth::GameObject* Player();

  /// Whether the player is `kSenseRange` or more away: the navigation agent and the animator
  /// are then switched off as well.
  bool IsDormant() const { return m_Dormant; }

  /// The attack clip's hit frame: a blow to the chased target when it is in reach and in front.
  void OnAnimationDamage();
  /// The attack clip's sound frame.
  void PlayAttackSounds();

 protected:
  void Start() override;
  void Update() override;

 private:
  void SetDormant(bool dormant);

  EntityAnimation m_Animation;
  bool m_Dormant = false;
  bool m_ResumeWalk = false;
  hearth::Vector3 m_ResumeDestination;
  hearth::Ref<AIBrain> m_Brain;
  hearth::Ref<hearth::GameObject> player;
};

/// The object in the loaded scenes that carries the player's vitals, or null.
hearth::GameObject* FindPlayerObject();

}  // namespace Emberwild::AI
