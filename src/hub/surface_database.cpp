/*
 * Works out which surface a collider counts as, then plays that surface's sounds and builds its
 * puffs and bullet marks. A collider is first reduced to a name, and the name is looked up in the
 * surface list, so a name without an entry ends as null. The record found makes its effects as new
 * objects in the current world, each with a timer component that later destroys it. Lookups return
 * pointers into the database's own vector, so they must not be kept across a change to that list.
 * SurfaceRotation supplies the matching orientation by turning forward onto a hit normal.
 */
#include "hub/surface_database.h"

#include <algorithm>
#include <cmath>

#include "hearth/audio.h"
#include "hearth/game_object.h"
#include "hearth/mesh_renderer.h"
#include "hearth/particle_system.h"
#include "hearth/time.h"
#include "hearth/transform.h"
#include "hearth/world.h"
#include "hub/entity_event_handler.h"

namespace Emberwild {

HEARTH_REGISTER(SurfaceTag) { fields.Add("m_Surface", &SurfaceTag::m_Surface); }
HEARTH_REGISTER(ShortLived) { fields.Add("m_Lifetime", &ShortLived::m_Lifetime); }

HEARTH_STRUCT_FIELDS(SurfaceEffect) {
  fields.Add("m_Lifetime", &SurfaceEffect::m_Lifetime);
  fields.Add("m_EmissionRate", &SurfaceEffect::m_EmissionRate);
  fields.Add("m_StartSize", &SurfaceEffect::m_StartSize);
  fields.Add("m_Color", &SurfaceEffect::m_Color);
}

HEARTH_STRUCT_FIELDS(SurfaceSound) {
  fields.Add("m_Type", &SurfaceSound::m_Type);
  fields.Add("m_Player", &SurfaceSound::m_Player);
}

HEARTH_STRUCT_FIELDS(SurfaceData) {
  fields.Add("m_Name", &SurfaceData::m_Name);
  fields.Add("m_Sounds", &SurfaceData::m_Sounds);
  fields.Add("m_ChopEffect", &SurfaceData::m_ChopEffect);
  fields.Add("m_HitEffect", &SurfaceData::m_HitEffect);
  fields.Add("m_BulletImpactEffect", &SurfaceData::m_BulletImpactEffect);
  fields.Add("m_DecalColor", &SurfaceData::m_DecalColor);
  fields.Add("m_DecalSize", &SurfaceData::m_DecalSize);
  fields.Add("m_DecalLifetime", &SurfaceData::m_DecalLifetime);
}

HEARTH_REGISTER(SurfaceDatabase) {
  fields.Add("m_Surfaces", &SurfaceDatabase::m_Surfaces);
  fields.Add("m_DefaultSurface", &SurfaceDatabase::m_DefaultSurface);
}

namespace {

// NaN from content falls to the low end; infinities to the nearer bound.
float Bounded(float value, float low, float high) {
  // Comparisons with NaN are false, so the clamp below would hand a NaN straight back.
  if (std::isnan(value)) return low;
  return std::clamp(value, low, high);
}

// Builds a one-shot emitter on a new object and returns it, or null without a world or a positive
// rate. Callers must expect null as a normal result.
hearth::GameObject* Puff(const SurfaceEffect& effect, const char* name, hearth::Vector3 position,
                         hearth::Quaternion rotation) {
  hearth::World* world = hearth::World::CurrentOrNull();
  // A negative or NaN rate becomes 0 here and so switches the effect off, just as an authored 0
  // does.
  const float rate = Bounded(effect.m_EmissionRate, 0, 500);
  if (world == nullptr || !(rate > 0)) return nullptr;
  hearth::GameObject& object = world->CreateGameObject(name);
  object.GetTransform().SetPosition(position);
  object.GetTransform().SetRotation(rotation);
  // Bounded before use because both the particles and the object's own timer derive from it. The
  // default 0.5 keeps the object for 1 second and the upper bound 10 for 20, well inside the 120
  // that ShortLived allows.
  const float lifetime = Bounded(effect.m_Lifetime, 0.05f, 10);
  auto* emitter = object.AddComponent<hearth::ParticleSystem>();
  emitter->m_Loop = false;
  emitter->m_EmissionRate = rate;
  emitter->m_StartLifetime = lifetime;
  emitter->m_StartSize = Bounded(effect.m_StartSize, 0.01f, 1);
  emitter->m_StartColor = effect.m_Color;
  emitter->Play(false);
  // The last particle is born just before the lifetime and lives one more.
  object.AddComponent<ShortLived>()->m_Lifetime = lifetime * 2;
  return &object;
}

}  // namespace

// Clamped on each read, not when assigned, so a lifetime written after AddComponent still counts.
float ShortLived::ClampedLifetime() const { return Bounded(m_Lifetime, 0.05f, 120); }

// The lifetime is measured from this moment, whatever m_Lifetime is set to afterwards.
void ShortLived::Awake() { m_BornAt = hearth::Time::NowAsDouble(); }

void ShortLived::Update() {
  if (hearth::Time::NowAsDouble() >= DiesAt()) hearth::World::Current().Destroy(&GetGameObject());
}

bool SurfaceData::PlaySound(SelectionMethod method, SoundType type, float volumeFactor, hearth::Vector3 position) {
  for (SurfaceSound& sound : m_Sounds) {
    // An entry with no clips is passed over, so a later entry of the same type can still answer.
    // Only the first usable entry plays.
    if (sound.m_Type != type || sound.m_Player.m_Sounds.empty()) continue;
    sound.m_Player.PlayAtPosition(method, position, volumeFactor);
    return true;
  }
  return false;
}

bool SurfaceData::PlaySound(SelectionMethod method, SoundType type, float volumeFactor, hearth::AudioSource* source) {
  // A missing source counts as nothing played, the same answer as a surface without a matching
  // clip list.
  if (source == nullptr) return false;
  for (SurfaceSound& sound : m_Sounds) {
    if (sound.m_Type != type || sound.m_Player.m_Sounds.empty()) continue;
    sound.m_Player.Play(method, source, volumeFactor);
    return true;
  }
  return false;
}

hearth::GameObject* SurfaceData::CreateChopFX(hearth::Vector3 position, hearth::Quaternion rotation) const {
  return Puff(m_ChopEffect, "Chop Impact", position, rotation);
}

hearth::GameObject* SurfaceData::CreateHitFX(hearth::Vector3 position, hearth::Quaternion rotation) const {
  return Puff(m_HitEffect, "Hit Impact", position, rotation);
}

hearth::GameObject* SurfaceData::CreateBulletImpactFX(hearth::Vector3 position, hearth::Quaternion rotation) const {
  return Puff(m_BulletImpactEffect, "Bullet Impact", position, rotation);
}

hearth::GameObject* SurfaceData::CreateBulletDecal(hearth::Vector3 position, hearth::Quaternion rotation,
                                                   hearth::Transform* parent) const {
  hearth::World* world = hearth::World::CurrentOrNull();
  // A zero, negative or NaN size ends as 0 and leaves no mark; a size above 2 is cut to 2.
  const float size = Bounded(m_DecalSize, 0, 2);
  if (world == nullptr || !(size > 0)) return nullptr;
  hearth::GameObject& object = world->CreateGameObject("Bullet Decal");
  object.GetTransform().SetPosition(position);
  object.GetTransform().SetRotation(rotation);
  auto* filter = object.AddComponent<hearth::MeshFilter>();
  filter->m_Shape = hearth::MeshShape::Box;
  // The thin side is local Z, the axis that the rotation points along the normal, so the box lies
  // flat on the surface.
  filter->m_Size = {size, size, 0.004f};
  auto* renderer = object.AddComponent<hearth::MeshRenderer>();
  renderer->m_Color = m_DecalColor;
  renderer->m_CastShadows = false;
  // Passed on unbounded, since ShortLived clamps it when read: an authored 500 lasts 120 seconds.
  object.AddComponent<ShortLived>()->m_Lifetime = m_DecalLifetime;
  if (parent != nullptr) object.GetTransform().SetParent(parent, true);
  return &object;
}

// The order of the tests is the priority. A tag comes before the entity test, so a tagged part of
// a creature can be something other than "Flesh".
std::string SurfaceDatabase::SurfaceNameOf(const hearth::Collider* collider) const {
  if (collider == nullptr) return {};
  // Only the nearest tag is looked at. If its name is empty, the search does not go on to a higher
  // tag; the rules below decide.
  if (const auto* tag = collider->GetComponentInParent<SurfaceTag>(true); tag != nullptr && !tag->m_Surface.empty())
    return tag->m_Surface;
  if (collider->GetComponentInParent<EntityEventHandler>(true) != nullptr) return "Flesh";
  if (collider->Kind() == hearth::ColliderKind::Terrain) return "Terrain";
  return m_DefaultSurface;
}

// The collider alone decides, so every point and triangle of one collider gives the same surface.
SurfaceData* SurfaceDatabase::GetSurfaceData(const hearth::Collider* collider, hearth::Vector3 /*position*/,
                                             int /*triangleIndex*/) {
  const std::string name = SurfaceNameOf(collider);
  // An empty name means no surface, so it is never matched against an entry whose own name is
  // empty.
  return name.empty() ? nullptr : FindSurface(name);
}

SurfaceData* SurfaceDatabase::GetSurfaceData(const hearth::RaycastHit& hit) {
  return GetSurfaceData(hit.collider.Get(), hit.point, hit.triangleIndex);
}

SurfaceData* SurfaceDatabase::FindSurface(std::string_view name) {
  // With duplicate names the earlier entry wins and the later one cannot be reached by name.
  for (SurfaceData& surface : m_Surfaces)
    if (surface.m_Name == name) return &surface;
  return nullptr;
}

hearth::Quaternion SurfaceRotation(hearth::Vector3 normal) {
  const float length = normal.Magnitude();
  // The negated comparison also catches a NaN length. Dividing by a zero or non-finite length
  // would spoil everything computed below.
  if (!(length > 1e-6f) || !std::isfinite(length)) return hearth::Quaternion::Identity();
  const hearth::Vector3 n = normal * (1 / length);
  const hearth::Vector3 forward = hearth::Vector3::Forward();
  // Rounding can push the product slightly past 1, where acos would return NaN.
  const float dot = std::clamp(hearth::Dot(forward, n), -1.0f, 1.0f);
  // Near-parallel vectors have a cross product close to zero, which cannot be normalised into an
  // axis, so both extremes are answered before it is taken.
  if (dot > 0.99999f) return hearth::Quaternion::Identity();
  // For an opposite normal, a half turn about any axis perpendicular to forward would do; up is
  // one.
  if (dot < -0.99999f) return hearth::Quaternion::AngleAxis(180, hearth::Vector3::Up());
  hearth::Vector3 axis = hearth::Cross(forward, n);
  axis = axis * (1 / axis.Magnitude());
  // acos gives radians and AngleAxis takes degrees. For a normal of (0, 1, 0) the dot is 0, the
  // axis (-1, 0, 0) and the angle 90.
  const float degrees = std::acos(dot) * 57.29578f;
  hearth::Quaternion turn = hearth::Quaternion::AngleAxis(degrees, axis);
  // The engine's frame is left-handed; take whichever sense lands forward on the normal.
  if (hearth::Dot(turn * forward, n) < 0.999f) turn = hearth::Quaternion::AngleAxis(-degrees, axis);
  return turn;
}

}  // namespace Emberwild
