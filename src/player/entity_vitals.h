#pragma once
/// The vitals of the player and of every creature.

#include "framework/sound_player.h"
#include "hearth/animator.h"
#include "player/generic_vitals.h"

namespace Emberwild {

/// The generic health rule for an entity, with fall damage, the hurt sound and the flinch.
class EntityVitals : public GenericVitals {
  HEARTH_TYPE(EntityVitals, GenericVitals)
 public:
  /// Landing speed from which a fall hurts.
  float m_MinFallSpeed = 4;
  /// Landing speed that costs 100 health (before resistance and defence).
  float m_MaxFallSpeed = 15;
  SoundPlayer m_HurtAudio;
  /// Least seconds between two hurt sounds.
  float m_TimeBetweenScreams = 1;
  SoundPlayer m_FallDamageAudio;
  /// The body's animator, if any.
  hearth::Ref<hearth::Animator> m_Animator;
  /// Health loss that gives the full flinch.
  float m_GetHitMax = 30;
  /// Game-clock seconds from which the next hurt sound may play.
  float m_NextTimeCanScream = 0;

  /// Asks for fall damage when the landing is fast enough, and plays the fall sound.
  void On_Landed(float landSpeed);
  /// Flinches and screams on every loss of health.
  void OnChanged_Health();

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void Listen();

  /// What the listeners were added to, so they come off the same hub.
  hearth::Ref<EntityEventHandler> m_Listened;
};

}  // namespace Emberwild
