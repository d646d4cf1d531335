#pragma once
/// The bow: aiming draws it, attacking looses an arrow; one press can draw and release.

#include "framework/sound_player.h"
#include "hearth/audio.h"
#include "hearth/physics.h"
#include "hearth/resources.h"
#include "weapons/draw_pose.h"
#include "weapons/fp_weapon_base.h"

namespace Emberwild {

class Anvil;
class ShaftedProjectile;

/// A held bow; `m_ArrowPrefab` names the arrow's template.
class FPBow : public FPWeaponBase {
  HEARTH_TYPE(FPBow, FPWeaponBase)
 public:
  /// What the aiming ray can hit.
  int m_Mask = hearth::Physics::kDefaultRaycastLayers;
  /// The aiming ray's length, units.
  float m_MaxDistance = 50;
  float m_MinTimeBetweenShots = 1;
  /// The arrow's template ("Weapons/Arrow").
  hearth::TemplateRef m_ArrowPrefab;
  /// Where the arrow appears, from the bow, in the camera's space.
  hearth::Vector3 m_SpawnOffset;
  hearth::Ref<hearth::AudioSource> m_AudioSource;
  SoundPlayer m_ReleaseAudio;
  SoundPlayer m_StretchAudio;
  /// Game clock from which the next arrow may be loosed.
  float m_NextTimeCanShoot = 0;
  hearth::Ref<Anvil> anvilobj;
  /// The string pulled back while the bow is drawn.
  DrawPose m_DrawPose;

  WeaponKind Kind() const override { return WeaponKind::Bow; }
  /// Draws if not drawn yet, then looses an arrow once the pause since the last one is over.
  bool TryAttackOnce(hearth::Camera* camera) override;
  /// The start tryer of the hub's `Aim`: the drawn bow may be drawn once the pause is over.
  bool OnTryStart_Aim();
  /// Wears the bow and launches an arrow at what the view's centre points at; the arrow made,
  /// or null (no template, worn out).
  ShaftedProjectile* SpawnArrow(hearth::Camera& camera);

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  float Now() const;
};

}  // namespace Emberwild
