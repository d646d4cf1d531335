#pragma once
/// Which surface a hit belongs to, and what each surface sounds and looks like when struck.

#include <span>
#include <string>
#include <utility>
#include <vector>

#include "framework/sound_player.h"
#include "hearth/collider.h"
#include "hearth/component.h"
#include "hearth/field_codec.h"
#include "hearth/math.h"
#include "hearth/physics.h"
#include "hearth/resources.h"

namespace Emberwild {

/// The occasions a surface has sounds for.
enum class SoundType { Footstep, BulletImpact, Chop, Hit, Jump, Land, SpearPenetration, ArrowPenetration };

}  // namespace Emberwild

namespace hearth {
template <>
struct EnumNames<Emberwild::SoundType> {
  static std::span<const std::pair<const char*, int>> Get() {
    static constexpr std::pair<const char*, int> names[] = {
        {"Footstep", 0}, {"BulletImpact", 1},     {"Chop", 2},           {"Hit", 3},
        {"Jump", 4},     {"Land", 5},             {"SpearPenetration", 6}, {"ArrowPenetration", 7}};
    return names;
  }
};
}  // namespace hearth

namespace Emberwild {

/// Names a surface on an object and everything below it, unless something nearer names another.
class SurfaceTag : public hearth::Component {
  HEARTH_TYPE(SurfaceTag, hearth::Component)
 public:
  std::string m_Surface;
};

/// Destroys its object once its game-clock lifetime is over: impact puffs and marks.
class ShortLived : public hearth::Behaviour {
  HEARTH_TYPE(ShortLived, hearth::Behaviour)
 public:
  /// Seconds from creation; kept between 0.05 and 120 whatever the content gives.
  float m_Lifetime = 1;
  /// Game clock when the object goes.
  double DiesAt() const { return m_BornAt + ClampedLifetime(); }
  float ClampedLifetime() const;

 protected:
  void Awake() override;
  void Update() override;

 private:
  double m_BornAt = 0;
};

/// A puff of particles left where a surface is struck.
struct SurfaceEffect {
  HEARTH_STRUCT(SurfaceEffect)
  /// Seconds the puff lasts (kept between 0.05 and 10).
  float m_Lifetime = 0.5f;
  /// Particles a second while it lasts (kept between 0 and 500); 0 places no puff.
  float m_EmissionRate = 40;
  float m_StartSize = 0.08f;
  hearth::Color m_Color{0.6f, 0.6f, 0.6f, 0.6f};
};

/// A clip list for one occasion.
struct SurfaceSound {
  HEARTH_STRUCT(SurfaceSound)
  SoundType m_Type = SoundType::Hit;
  SoundPlayer m_Player;
};

/// One surface: its name, sounds, puffs and the mark a bullet leaves.
struct SurfaceData {
  HEARTH_STRUCT(SurfaceData)
  std::string m_Name;
  std::vector<SurfaceSound> m_Sounds;
  SurfaceEffect m_ChopEffect;
  SurfaceEffect m_HitEffect;
  SurfaceEffect m_BulletImpactEffect;
  /// The bullet mark: a thin square of this colour and side, gone after the lifetime.
  hearth::Color m_DecalColor{0.1f, 0.1f, 0.1f, 1};
  float m_DecalSize = 0.06f;
  float m_DecalLifetime = 10;

  /// Plays a clip of `type` heard from `position`; false when the surface has none for it.
  bool PlaySound(SelectionMethod method, SoundType type, float volumeFactor, hearth::Vector3 position);
  /// Plays a clip of `type` on `source` (which moves with its object); false when none.
  bool PlaySound(SelectionMethod method, SoundType type, float volumeFactor, hearth::AudioSource* source);
  /// The short-lived puffs, facing along `rotation`'s forward; null when the effect is off.
  hearth::GameObject* CreateChopFX(hearth::Vector3 position, hearth::Quaternion rotation) const;
  hearth::GameObject* CreateHitFX(hearth::Vector3 position, hearth::Quaternion rotation) const;
  hearth::GameObject* CreateBulletImpactFX(hearth::Vector3 position, hearth::Quaternion rotation) const;
  /// The short-lived mark, lying flat across `rotation`'s forward; a child of `parent` when
  /// given, so it moves with what was hit.
  hearth::GameObject* CreateBulletDecal(hearth::Vector3 position, hearth::Quaternion rotation,
                                        hearth::Transform* parent) const;
};

/// The surfaces of the game, held by the game controller.
class SurfaceDatabase : public hearth::DataAsset {
  HEARTH_TYPE(SurfaceDatabase, hearth::DataAsset)
 public:
  std::vector<SurfaceData> m_Surfaces;
  /// Given to a collider nothing else names; empty gives none.
  std::string m_DefaultSurface;

  /// The surface of a collider at a point: the nearest `SurfaceTag` on its object or above;
  /// else "Flesh" under an entity hub; else "Terrain" on a terrain; else the default. Null for
  /// no collider, or a name the database does not hold.
  SurfaceData* GetSurfaceData(const hearth::Collider* collider, hearth::Vector3 position, int triangleIndex);
  /// The surface of a ray's hit.
  SurfaceData* GetSurfaceData(const hearth::RaycastHit& hit);
  /// The first surface of that exact name, or null.
  SurfaceData* FindSurface(std::string_view name);
  /// The surface name a collider is read as, before the database is asked; empty for none.
  std::string SurfaceNameOf(const hearth::Collider* collider) const;
};

}  // namespace Emberwild

namespace Emberwild {
/// The rotation that turns forward (+Z) onto `normal`; identity for a zero or broken normal.
hearth::Quaternion SurfaceRotation(hearth::Vector3 normal);
}  // namespace Emberwild
