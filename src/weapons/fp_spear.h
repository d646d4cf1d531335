#pragma once
/// The spear: aiming raises it, attacking throws it after a short delay while the arm swings.

#include "framework/sound_player.h"
#include "hearth/audio.h"
#include "hearth/physics.h"
#include "hearth/resources.h"
#include "hearth/routine.h"
#include "weapons/draw_pose.h"
#include "weapons/fp_weapon_base.h"

namespace Emberwild {

class Anvil;

/// A held spear; `m_SpearPrefab` names the thrown spear's template. The held one stays in hand.
class FPSpear : public FPWeaponBase {
  HEARTH_TYPE(FPSpear, FPWeaponBase)
 public:
  /// What the aiming ray can hit.
  int m_Mask = hearth::Physics::kDefaultRaycastLayers;
  /// The aiming ray's length, units.
  float m_MaxDistance = 50;
  float m_MinTimeBetweenThrows = 1.5f;
  /// The thrown spear's template ("Weapons/Spear").
  hearth::TemplateRef m_SpearPrefab;
  /// Where the spear appears, from the held one, in the camera's space.
  hearth::Vector3 m_SpawnOffset;
  /// Seconds from the throw to the spear leaving the hand.
  float m_SpawnDelay = 0.3f;
  hearth::Ref<hearth::AudioSource> m_AudioSource;
  SoundPlayer m_ThrowAudio;
  /// Game clock from which the next throw may start.
  float m_NextTimeCanThrow = 0;
  hearth::Ref<Anvil> anvilobj;
  /// The spear raised back while aiming.
  DrawPose m_DrawPose;

  WeaponKind Kind() const override { return WeaponKind::Spear; }
  /// The pause since the last throw is over.
  bool CanThrow() const;
  /// Raises the spear if not raised yet, then throws it once the pause is over; aiming goes on.
  bool TryAttackOnce(hearth::Camera* camera) override;
  /// The start tryer of the hub's `Aim`: the drawn spear may be raised when it can be thrown.
  bool OnTryStart_Aim();
  /// Throws started whose spear has not left the hand yet.
  int PendingThrows() const { return m_PendingThrows; }

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDisable() override;

 private:
  float Now() const;
  hearth::Routine C_Throw(hearth::Ref<hearth::Camera> camera, float delay);

  int m_PendingThrows = 0;
};

}  // namespace Emberwild
