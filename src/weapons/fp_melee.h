#pragma once
/// Melee weapons and tools: a swing starts at once and its blow lands at the swing's hit
/// frame on whatever the view ray points at then; a tool also gathers from trees and rocks.

#include <memory>
#include <vector>

#include "framework/event_primitives.h"
#include "framework/sound_player.h"
#include "hearth/component.h"
#include "hearth/object.h"
#include "hearth/routine.h"
#include "hub/damageable.h"
#include "hub/surface_database.h"
#include "weapons/fp_weapon_base.h"

namespace hearth {
class AudioSource;
class Camera;
}  // namespace hearth

namespace Emberwild {

class Anvil;
class RaycastData;

/// On the weapon's model: the swing pose and the relay of its two moments. With no animation
/// clip to carry events, the swing is a turn of the model about its own x axis, and `Woosh` /
/// `Hit` are sent at fixed times into it (`Hit` only in a swing meant to hit).
class FPMeleeEventHandler : public hearth::Behaviour {
  HEARTH_TYPE(FPMeleeEventHandler, hearth::Behaviour)
 public:
  Message<> Hit;
  Message<> Woosh;
  /// Seconds from the start of a swing to its swish and to its blow, and its whole length.
  float m_WooshTime = 0.15f;
  float m_HitTime = 0.3f;
  float m_SwingDuration = 0.6f;
  /// How far the model is drawn back and then brought down, degrees.
  float m_WindUpAngle = 35;
  float m_StrikeAngle = 55;

  /// Starts a swing (a new one replaces a swing still under way).
  void PlaySwing(bool hits);
  /// Stops a swing under way and puts the model back in its rest pose.
  void StopSwing();
  bool Swinging() const { return static_cast<bool>(m_Swing); }
  /// The pose's turn, degrees, at `t` seconds into a swing (0 at rest).
  float SwingAngle(float t) const;

 protected:
  void Awake() override;
  void OnDisable() override;

 private:
  hearth::Routine C_Swing(bool hits);
  hearth::Quaternion m_RestRotation;
  hearth::RoutineHandle m_Swing;
};

/// A hand-held melee weapon.
class FPMelee : public FPWeaponBase {
  HEARTH_TYPE(FPMelee, FPWeaponBase)
 public:
  hearth::Ref<Anvil> anvilobj;
  /// The relay of the swing; the first one on the model or below it when content leaves it unset.
  hearth::Ref<FPMeleeEventHandler> m_EventHandler;
  /// Longest ray distance that makes a hitting swing at its start, units.
  float m_MaxReach = 0.5f;
  float m_TimeBetweenAttacks = 0.85f;
  float m_DamagePerHit = 15;
  float m_ImpactForce = 15;
  /// Where the swing sounds play; the weapon's own source when content leaves it unset.
  hearth::Ref<hearth::AudioSource> m_AudioSource;
  SoundPlayer m_AttackAudio;
  /// The surface sound of a blow: `Chop` leaves the surface's chop puff, `Hit` its hit puff.
  SoundType m_SoundType = SoundType::Hit;
  /// Sent at the start of each swing with whether it will hit.
  Message<bool> m_MeleeAttack;
  /// Sent at the swish of a swing.
  Message<> m_Miss;
  /// Sent after a landed blow.
  Message<> m_Hit;
  /// Game clock before which no swing starts.
  float m_NextUseTime = 0;

  WeaponKind Kind() const override { return WeaponKind::Melee; }
  /// Starts a swing unless the pause since the last one is still running.
  bool TryAttackOnce(hearth::Camera* camera) override;
  /// Held down, the weapon swings again as soon as the pause allows.
  bool TryAttackContinuously(hearth::Camera* camera) override;
  /// The blow at the swing's hit frame.
  virtual void On_Hit();
  /// The swish of the swing.
  void On_Woosh();

  float MaxReach() const { return m_MaxReach; }
  float DamagePerHit() const { return m_DamagePerHit; }
  /// Blows landed and swings started since the level began, for the driver.
  int LandedBlows() const { return m_LandedBlows; }
  int Swings() const { return m_Swings; }
  /// Whether the last swing started as a hitting one.
  bool LastSwingHits() const { return m_LastSwingHits; }

  void On_Holster() override;

 protected:
  void Start() override;
  void OnDestroy() override;
  /// The melee blow on what the view ray points at now; answers the ray's record when the
  /// blow landed, null when there was no target or the wear step cancelled it. `damage`
  /// gets the health the blow took from what could take it.
  std::shared_ptr<RaycastData> Blow(float& damage);
  /// One record of a landed blow for the hit log.
  void Report(const RaycastData& ray, float damage) const;
  /// A health change from this weapon, as every blow builds it.
  HealthEventData MakeDamage(float damage, float impulse) const;

 private:
  float Now() const;
  void Relay_Hit() { On_Hit(); }

  hearth::Ref<hearth::Camera> m_WorldCamera;
  int m_LandedBlows = 0;
  int m_Swings = 0;
  bool m_LastSwingHits = false;
  bool m_Listening = false;
};

/// A melee weapon with tool purposes: a hatchet cuts wood, a pickaxe breaks rocks.
class FPTool : public FPMelee {
  HEARTH_TYPE(FPTool, FPMelee)
 public:
  std::vector<ToolPurpose> m_ToolPurposes;
  /// Multiplies the amounts gathered.
  float m_Efficiency = 0.5f;
  float m_NextUseTime_tool = 0;
  float m_MaxReach_tool = 0.5f;
  float m_TimeBetweenAttacks_tool = 0.85f;
  /// The tool's second damage and push on what can take damage.
  float m_DamagePerHit_tool = 15;
  float m_ImpactForce_tool = 15;

  WeaponKind Kind() const override { return WeaponKind::Tool; }
  /// The melee blow, then the gathering from a tree or rock and the tool's own damage.
  void On_Hit() override;
};

}  // namespace Emberwild
