#pragma once
/// A held gun: casts rays from the centre of the view in single shots, bursts or full automatic
/// fire, each hit hurting or pushing what it meets by the distance the ray travelled; every shot
/// wears the gun, kicks it back, and is published for creatures to hear.

#include <cstdint>
#include <span>
#include <string>
#include <utility>

#include "framework/sound_player.h"
#include "hearth/audio.h"
#include "hearth/math.h"
#include "hearth/physics.h"
#include "hearth/resources.h"
#include "hearth/routine.h"
#include "weapons/fp_weapon_base.h"
#include "weapons/ray_impact.h"

namespace hearth {
class ParticleSystem;
class Transform;
struct Ray;
}  // namespace hearth

namespace Emberwild {

class Anvil;

namespace ET {
/// How a gun answers a press and a held button.
enum class FireMode : std::int32_t { SemiAuto = 0, Burst = 1, FullAuto = 2 };
}  // namespace ET

/// When a spent case comes out: with every ray, or when the firing animation says "Shell".
enum class ShellSpawnMethod : std::int32_t { Auto = 0, OnAnimationEvent = 1 };

/// What the last ray of a gun did, for the driver and tests.
struct GunRayResult {
  bool hit = false;
  /// The hit object's name; empty on a miss.
  std::string object;
  float distance = 0;
  float damage = 0;
  float impulse = 0;
  /// The damage was taken by an entity (rather than a push given to a body, or nothing).
  bool damaged = false;
  hearth::Vector3 direction;
};

/// A gun among the held models; it answers the manager's two attack entry points.
class FPHitscan : public FPWeaponBase {
  HEARTH_TYPE(FPHitscan, FPWeaponBase)
 public:
  hearth::Ref<Anvil> anvilobj;
  ET::FireMode m_FireMode = ET::FireMode::SemiAuto;
  /// Layers the rays can hit; every layer but "Ignore Raycast" and the held models'.
  int m_Mask = ~((1 << 2) | (1 << 10));
  float m_MaxDistance = 150;
  /// Pause after a single shot, seconds.
  float m_FireDuration = 0.22f;
  int m_BurstLength = 3;
  /// Length of a burst and the pause after one, seconds.
  float m_BurstDuration = 0.3f;
  float m_BurstPause = 0.35f;
  int m_RoundsPerMinute = 450;
  int m_RayCount = 1;
  /// Spread of the rays in degrees about each axis, while not aiming / aiming.
  float m_NormalSpread = 0.8f;
  float m_AimSpread = 0.95f;
  RayImpact m_RayImpact;
  hearth::Ref<hearth::AudioSource> m_AudioSource;
  SoundPlayer m_FireAudio;
  hearth::Ref<hearth::ParticleSystem> m_MuzzleFlash;
  /// Spawned per ray at the gun's position + the offset (gun space), facing along the ray.
  hearth::TemplateRef m_Tracer;
  hearth::Vector3 m_TracerOffset;
  /// The spent case, a rigid body thrown out of `m_WeaponRoot`.
  hearth::TemplateRef m_ShellPrefab;
  ShellSpawnMethod m_ShellSpawnMethod = ShellSpawnMethod::Auto;
  hearth::Ref<hearth::Transform> m_WeaponRoot;
  hearth::Vector3 m_ShellSpawnOffset;
  hearth::Vector3 m_ShellSpawnVelocity{3, 2, 0.3f};
  /// Bound of the case's random spin about each axis, radians a second.
  float m_ShellSpin = 0.3f;
  /// The kick of a shot: how far the model goes back, how far its muzzle rises (degrees), and
  /// the share of the kick it wins back per second.
  float m_RecoilBack = 0.04f;
  float m_RecoilRise = 4;
  float m_RecoilRecovery = 12;

  WeaponKind Kind() const override { return WeaponKind::Hitscan; }

  /// A press: one shot (or one burst) once the pause since the last has passed.
  bool TryAttackOnce(hearth::Camera* camera) override;
  /// A held button: as a press, except that a semi-automatic gun waits for the next press.
  bool TryAttackContinuously(hearth::Camera* camera) override;

  /// One shot: wear, sound and flash, `m_RayCount` rays, `m_Attack`, the published gunshot.
  /// False when the wear step opened the anvil instead.
  bool Shoot(hearth::Camera* camera);
  /// One ray from the centre of `camera`'s view, turned by the spread.
  void DoHitscan(hearth::Camera* camera);
  /// Throws out a spent case; nothing without a case template.
  void SpawnShell();
  /// The firing animation's event: "Shell" throws out a case, any other name does nothing.
  void On_AnimEvent_SpawnObject(const std::string& name);

  /// Seconds between two presses that fire, as the fire mode makes it (set at the first frame).
  float MinTimeBetweenShots() const { return m_MinTimeBetweenShots; }
  /// Seconds between the shots of a burst.
  float BurstWait() const { return m_BurstWait; }
  /// Game clock from which the next press may fire.
  float NextTimeCanFire() const { return m_NextTimeCanFire; }
  /// Shots fired (worn-out tries not counted) and the game clock of the last.
  std::int64_t ShotsFired() const { return m_ShotsFired; }
  float LastShotTime() const { return m_LastShotTime; }
  /// Rounds left in the held gun's "Magazine", and its capacity; -1 when the item has none.
  int MagazineRounds() const;
  int MagazineCapacity() const;
  /// What the last ray did.
  const GunRayResult& LastRay() const { return m_LastRay; }
  /// How far into its kick the model is, 0 (at rest) to 1.
  float Recoil() const { return m_Recoil; }
  /// The direction of a ray along `forward` turned by random angles within ±`spread` degrees
  /// about the view's right and up axes (the camera's rotation `view`).
  static hearth::Vector3 SpreadDirection(hearth::Quaternion view, float spread);

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDisable() override;

 private:
  bool TryFire(hearth::Camera* camera);
  hearth::Routine C_Burst(hearth::Ref<hearth::Camera> camera);
  void SpawnTracer(hearth::Vector3 direction, float distance);
  /// The hit surface's bullet mark, impact puff and sound, when the level has surfaces.
  void MarkSurface(const hearth::RaycastHit& hit);
  void ApplyRecoilPose();
  float Now() const;

  float m_MinTimeBetweenShots = 0.22f;
  float m_NextTimeCanFire = 0;
  float m_BurstWait = 0.1f;
  std::int64_t m_ShotsFired = 0;
  float m_LastShotTime = -1;
  GunRayResult m_LastRay;
  float m_Recoil = 0;
  hearth::Vector3 m_RestPosition;
  hearth::Quaternion m_RestRotation;
  hearth::RoutineHandle m_Burst;
};

}  // namespace Emberwild

template <>
struct hearth::EnumNames<Emberwild::ET::FireMode> {
  static std::span<const std::pair<const char*, int>> Get();
};
template <>
struct hearth::EnumNames<Emberwild::ShellSpawnMethod> {
  static std::span<const std::pair<const char*, int>> Get();
};
