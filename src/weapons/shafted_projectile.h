#pragma once
/// The arrow or spear in flight: a rigid body that flies nose first, sticks into what it hits
/// fast enough, hurts it by the speed it kept, and quivers where it sticks; one too slow bounces.

#include <string>

#include "framework/sound_player.h"
#include "hearth/audio.h"
#include "hearth/collider.h"
#include "hearth/component.h"
#include "hearth/curve.h"
#include "hearth/math.h"
#include "hearth/object.h"
#include "hearth/physics.h"
#include "hearth/rigidbody.h"
#include "hearth/routine.h"
#include "hub/surface_database.h"

namespace Emberwild {

class EntityEventHandler;

/// How a projectile's flight ended.
enum class ProjectileOutcome { Flying = 0, Stuck = 1, Bounced = 2 };

/// What a projectile hit: kept for the driver and the hit report.
struct ProjectileHit {
  std::string object;
  hearth::Vector3 point;
  /// Its speed when the look-ahead ray found the hit.
  float speed = 0;
  /// Health taken from a damageable hit; 0 for a bounce or a thing without health.
  float damage = 0;
};

/// A component on the arrow or spear template; the weapon that spawns it calls `Launch`.
class ShaftedProjectile : public hearth::Behaviour {
  HEARTH_TYPE(ShaftedProjectile, hearth::Behaviour)
 public:
  /// The visible shaft, put under the pivot when it sticks.
  hearth::Ref<hearth::Transform> m_Model;
  /// The point the shaft quivers about.
  hearth::Ref<hearth::Transform> m_Pivot;
  /// What it can hit.
  int m_Mask = hearth::Physics::kDefaultRaycastLayers;
  /// Look-ahead of the hit ray each physics step, units.
  float m_MaxDistance = 2;
  float m_LaunchSpeed = 50;
  float m_MaxDamage = 100;
  /// Share of the damage by the share of speed lost.
  hearth::AnimationCurve m_DamageCurve{{0, 1}, {0.8f, 0.5f}, {1, 0}};
  /// Least speed to stick, units a second.
  float m_PenetrationThreeshold = 20;
  /// How deep it sticks, units.
  float m_PenetrationOffset = 0.2f;
  /// Bound of the random lean after sticking, degrees about X and Y.
  hearth::Vector2 m_RandomRotation;
  float m_TwangDuration = 1;
  /// Starting amplitude of the quiver, degrees.
  float m_TwangRange = 18;
  hearth::Ref<hearth::AudioSource> m_AudioSource;
  /// The surface sound played on sticking.
  SoundType m_PenetrationType = SoundType::ArrowPenetration;
  /// Played on a bounce.
  SoundPlayer m_HitAudio;
  /// Kept for content; the projectile does not play it.
  SoundPlayer m_TwangAudio;
  /// Switched on when the flight ends, so the player can take the projectile back.
  hearth::Ref<hearth::GameObject> m_Pickup;
  /// Seconds a projectile may fly without hitting anything before it is taken away.
  float m_MaxFlightTime = 20;

  /// The held item it was loosed or thrown with, for the hit report; set by the weapon.
  std::string LaunchedWith;

  /// Sends it off along its forward direction at `m_LaunchSpeed`; `entityThatLaunched` is the
  /// damager of what it hits. A second launch is refused with a warning.
  void Launch(EntityEventHandler* entityThatLaunched);

  bool Launched() const { return m_Launched; }
  /// It has hit something (stuck or bounced).
  bool Done() const { return m_Done; }
  ProjectileOutcome Outcome() const { return m_Outcome; }
  /// The hit that ended its flight; meaningful once done.
  const ProjectileHit& LastHit() const { return m_LastHit; }
  /// The launcher; null before the launch or once it is gone.
  EntityEventHandler* Launcher() const { return m_EntityThatLaunched.Get(); }
  /// The quiver is running.
  bool Quivering() const { return m_Quivering; }
  hearth::Collider* GetCollider() const { return m_Collider.Get(); }
  hearth::Rigidbody* GetRigidbody() const { return m_Rigidbody.Get(); }

 protected:
  void Awake() override;
  void FixedUpdate() override;

 private:
  void OnHit(const hearth::RaycastHit& hit);
  void Bounce();
  void Stick(const hearth::RaycastHit& hit, float speed, SurfaceData& surface);
  void Report(const hearth::RaycastHit& hit) const;
  float Damage(float speed) const;
  void IgnoreWhatItStuckIn(hearth::Collider& hitCollider);
  hearth::Routine C_Quiver();

  hearth::Ref<EntityEventHandler> m_EntityThatLaunched;
  hearth::Ref<hearth::Collider> m_Collider;
  hearth::Ref<hearth::Rigidbody> m_Rigidbody;
  bool m_Done = false;
  bool m_Launched = false;
  ProjectileOutcome m_Outcome = ProjectileOutcome::Flying;
  ProjectileHit m_LastHit;
  float m_LaunchTime = 0;
  bool m_Quivering = false;
};

}  // namespace Emberwild
