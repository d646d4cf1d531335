/*
 * Fires a gun whose shots land at once along rays from the camera. An attack passes TryFire, which
 * keeps the pause between shots, then reaches Shoot directly or through the burst routine. Shoot
 * applies wear, plays the effects, casts the rays and starts the recoil, which Update then fades.
 * DoHitscan handles a single ray: damage or push, surface marks, tracer and shell. Start must have
 * set the pauses before the first shot, and Awake the rest pose that recoil is measured from.
 */
#include "weapons/fp_hitscan.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "crafting/anvil.h"
#include "framework/audio_utils.h"
#include "hearth/camera.h"
#include "hearth/collider.h"
#include "hearth/field_codec.h"
#include "hearth/game_object.h"
#include "hearth/particle_system.h"
#include "hearth/physics.h"
#include "hearth/random.h"
#include "hearth/rigidbody.h"
#include "hearth/transform.h"
#include "hearth/world.h"
#include "hub/damageable.h"
#include "hub/game_controller.h"
#include "hub/hit_record.h"
#include "hub/player_event_handler.h"
#include "hub/surface_database.h"
#include "items/savable_item.h"
#include "weapons/tracer_flight.h"

std::span<const std::pair<const char*, int>> hearth::EnumNames<Emberwild::ET::FireMode>::Get() {
  // Static, so the returned span stays valid after the call. Each number must equal the
  // enumerator's value.
  static constexpr std::pair<const char*, int> names[] = {{"SemiAuto", 0}, {"Burst", 1}, {"FullAuto", 2}};
  return names;
}

std::span<const std::pair<const char*, int>> hearth::EnumNames<Emberwild::ShellSpawnMethod>::Get() {
  static constexpr std::pair<const char*, int> names[] = {{"Auto", 0}, {"OnAnimationEvent", 1}};
  return names;
}

namespace Emberwild {

// The field names are separate strings: renaming a member leaves the name registered here as it
// was.
HEARTH_REGISTER(FPHitscan) {
  fields.Add("anvilobj", &FPHitscan::anvilobj);
  fields.Add("m_FireMode", &FPHitscan::m_FireMode);
  fields.Add("m_Mask", &FPHitscan::m_Mask);
  fields.Add("m_MaxDistance", &FPHitscan::m_MaxDistance);
  fields.Add("m_FireDuration", &FPHitscan::m_FireDuration);
  fields.Add("m_BurstLength", &FPHitscan::m_BurstLength);
  fields.Add("m_BurstDuration", &FPHitscan::m_BurstDuration);
  fields.Add("m_BurstPause", &FPHitscan::m_BurstPause);
  fields.Add("m_RoundsPerMinute", &FPHitscan::m_RoundsPerMinute);
  fields.Add("m_RayCount", &FPHitscan::m_RayCount);
  fields.Add("m_NormalSpread", &FPHitscan::m_NormalSpread);
  fields.Add("m_AimSpread", &FPHitscan::m_AimSpread);
  fields.Add("m_RayImpact", &FPHitscan::m_RayImpact);
  fields.Add("m_AudioSource", &FPHitscan::m_AudioSource);
  fields.Add("m_FireAudio", &FPHitscan::m_FireAudio);
  fields.Add("m_MuzzleFlash", &FPHitscan::m_MuzzleFlash);
  fields.Add("m_Tracer", &FPHitscan::m_Tracer);
  fields.Add("m_TracerOffset", &FPHitscan::m_TracerOffset);
  fields.Add("m_ShellPrefab", &FPHitscan::m_ShellPrefab);
  fields.Add("m_ShellSpawnMethod", &FPHitscan::m_ShellSpawnMethod);
  fields.Add("m_WeaponRoot", &FPHitscan::m_WeaponRoot);
  fields.Add("m_ShellSpawnOffset", &FPHitscan::m_ShellSpawnOffset);
  fields.Add("m_ShellSpawnVelocity", &FPHitscan::m_ShellSpawnVelocity);
  fields.Add("m_ShellSpin", &FPHitscan::m_ShellSpin);
  fields.Add("m_RecoilBack", &FPHitscan::m_RecoilBack);
  fields.Add("m_RecoilRise", &FPHitscan::m_RecoilRise);
  fields.Add("m_RecoilRecovery", &FPHitscan::m_RecoilRecovery);
}

namespace {

// Content may give nonsense; a gun must still have a finite, positive pause, or a held button
// would fire every frame (or never).
constexpr float kShortestPause = 1.0f / 600;
// Both caps bound the work one trigger pull can cause, whatever numbers the content gives.
constexpr int kMostRays = 64;
constexpr int kLongestBurst = 64;
// The clock is read as a float: a pause that ends on a frame must not slip to the next one by
// its rounding (450 rounds a minute is 8 frames at 60 a second, not 9).
constexpr float kClockSlack = 1e-4f;

// NaN, infinity, zero and negative values all end as the shortest pause, as does anything below
// 1/600 s.
float PauseOrShortest(float seconds) {
  return std::isfinite(seconds) && seconds > kShortestPause ? seconds : kShortestPause;
}

// What a hit box (a creature's or the player's body) takes; anything else is only pushed.
bool Damage(const hearth::RaycastHit& hit, const HealthEventData& data) {
  const hearth::Collider* collider = hit.collider.Get();
  // Looks on the collider's own object for something that can take damage; the caller uses a false
  // result to push the body instead.
  IDamageable* target = collider != nullptr ? FindOnObject<IDamageable>(&collider->GetGameObject()) : nullptr;
  if (target == nullptr) return false;
  target->ReceiveDamage(data);
  return true;
}

// The rotation whose forward is `direction`, without roll.
hearth::Quaternion FacingAlong(hearth::Vector3 direction) {
  const hearth::Vector3 d = direction.Normalized();
  const float yaw = std::atan2(d.x, d.z) * 57.2957795f;
  // An upward direction needs a negative pitch: a d.y of 0.5 gives -30 degrees. The clamp keeps a
  // length rounded slightly above 1 from making asin return NaN.
  const float pitch = -std::asin(std::clamp(d.y, -1.0f, 1.0f)) * 57.2957795f;
  return hearth::Quaternion::Euler({pitch, yaw, 0});
}

}  // namespace

// ---------------------------------------------------------------- creation

void FPHitscan::Awake() {
  FPWeaponBase::Awake();
  // Read before any kick moves the model. Every recoil pose is built from these two values, so
  // kicks cannot add up to a lasting drift.
  m_RestPosition = GetTransform().LocalPosition();
  m_RestRotation = GetTransform().LocalRotation();
  if (!m_AudioSource) m_AudioSource = GetGameObject().GetComponent<hearth::AudioSource>();
}

void FPHitscan::Start() {
  anvilobj = FindLevelAnvil(*this);
  const int burstLength = std::clamp(m_BurstLength, 1, kLongestBurst);
  // Spreads the burst over its duration: 0.3 s for 3 rounds waits 0.1 s after each. The length is
  // clamped as in C_Burst, so the two agree and the divisor is at least 1.
  m_BurstWait = std::max(0.0f, std::isfinite(m_BurstDuration) ? m_BurstDuration : 0) / burstLength;
  switch (m_FireMode) {
    // Counted from the burst's first round, so it holds the burst itself as well as the pause
    // after it.
    case ET::FireMode::Burst: m_MinTimeBetweenShots = PauseOrShortest(m_BurstDuration + m_BurstPause); break;
    case ET::FireMode::FullAuto:
      // 450 rounds a minute gives 60 / 450, about 0.133 s. The test keeps zero, negative and NaN
      // rates out of the division.
      m_MinTimeBetweenShots = m_RoundsPerMinute > 0 ? PauseOrShortest(60.0f / m_RoundsPerMinute) : PauseOrShortest(0);
      break;
    default: m_MinTimeBetweenShots = PauseOrShortest(m_FireDuration); break;
  }
}

float FPHitscan::Now() const { return static_cast<float>(GetWorld().GetClock().now); }

// ---------------------------------------------------------------- every frame

void FPHitscan::Update() {
  // Nothing is left to restore here: the frame that brought the recoil to 0 also applied the rest
  // pose.
  if (m_Recoil <= 0) return;
  const float dt = static_cast<float>(GetWorld().GetClock().delta);
  // A recovery that is no positive number still settles: slowly, by the steady part below.
  const float recovery = m_RecoilRecovery > 0 && std::isfinite(m_RecoilRecovery) ? m_RecoilRecovery : 0;
  // A proportional part fades fast at first and a small steady part ends the tail. With recovery
  // 10 and a frame of 0.02 s, 1 becomes 1 - 0.2 - 0.0002 = 0.7998. The inner cap keeps a long
  // frame from taking away more than the whole recoil.
  m_Recoil = std::max(0.0f, m_Recoil - m_Recoil * std::min(1.0f, recovery * dt) - 0.01f * dt);
  if (m_Recoil < 0.001f) m_Recoil = 0;
  ApplyRecoilPose();
}

void FPHitscan::OnDisable() {
  // Put away mid-kick, the model comes back drawn at rest.
  m_Recoil = 0;
  // Has to be applied here, because Update returns early once the recoil is 0 and would leave the
  // model where the kick put it.
  ApplyRecoilPose();
}

void FPHitscan::ApplyRecoilPose() {
  // A kick from content that is no number would throw the model out of the view for good.
  const float back = std::isfinite(m_RecoilBack) ? std::clamp(m_RecoilBack, -1.0f, 1.0f) : 0;
  const float rise = std::isfinite(m_RecoilRise) ? std::clamp(m_RecoilRise, -90.0f, 90.0f) : 0;
  hearth::Transform& transform = GetTransform();
  // The offset is turned by the rest rotation, so the kick runs back along the model's own axis
  // even when it is held at an angle.
  transform.SetLocalPosition(m_RestPosition + m_RestRotation * hearth::Vector3{0, 0, -back * m_Recoil});
  // Multiplied on the right, so the tilt is about the model's own x axis; the negative angle lifts
  // the muzzle.
  transform.SetLocalRotation(m_RestRotation * hearth::Quaternion::Euler({-rise * m_Recoil, 0, 0}));
}

// ---------------------------------------------------------------- attacks

bool FPHitscan::TryAttackOnce(hearth::Camera* camera) { return TryFire(camera); }

bool FPHitscan::TryAttackContinuously(hearth::Camera* camera) {
  // A held button fires burst and automatic guns again after each pause; a semi-automatic one
  // needs a new press.
  if (m_FireMode == ET::FireMode::SemiAuto) return false;
  return TryFire(camera);
}

bool FPHitscan::TryFire(hearth::Camera* camera) {
  // The slack only widens the comparison. The next time is still counted from the actual clock, so
  // it does not accumulate from shot to shot.
  if (Now() + kClockSlack < m_NextTimeCanFire || !IsEnabled) return false;
  m_NextTimeCanFire = Now() + m_MinTimeBetweenShots;
  if (m_FireMode == ET::FireMode::Burst) {
    // A burst still running would overlap the new one and add its remaining rounds.
    if (m_Burst) StopRoutine(m_Burst);
    m_Burst = StartRoutine(C_Burst(hearth::Ref<hearth::Camera>(camera)));
  } else {
    Shoot(camera);
  }
  // True means the attack was accepted and its pause begun; the result of Shoot is not passed on.
  return true;
}

// Takes a Ref instead of a plain pointer because the burst lasts over several frames; the camera
// is fetched again for each round.
hearth::Routine FPHitscan::C_Burst(hearth::Ref<hearth::Camera> camera) {
  const int burstLength = std::clamp(m_BurstLength, 1, kLongestBurst);
  for (int i = 0; i < burstLength; ++i) {
    Shoot(camera.Get());
    // Also waits after the last round, so the routine lasts the whole burst duration.
    co_await hearth::WaitSeconds(m_BurstWait);
  }
}

bool FPHitscan::Shoot(hearth::Camera* camera) {
  // Wear comes first: a worn-out gun makes no sound, casts no ray and sends no attack.
  if (Wear(*this, WeaponKind::Hitscan, anvilobj) == WearOutcome::WornOut) return false;
  m_FireAudio.Play(SelectionMethod::Randomly, m_AudioSource.Get(), 1);
  if (hearth::ParticleSystem* flash = m_MuzzleFlash.Get()) {
    // A flash is one short puff: each shot starts it over rather than finding it still playing.
    flash->Stop();
    flash->Play();
  }
  // With zero or a negative ray count the shot still sounds, kicks and is counted, but hits
  // nothing.
  const int rays = std::clamp(m_RayCount, 0, kMostRays);
  for (int i = 0; i < rays; ++i) DoHitscan(camera);
  ++m_ShotsFired;
  m_LastShotTime = Now();
  m_Attack.Send();
  if (AudioUtils* audio = GameController::Audio()) {
    auto shot = std::make_shared<Gunshot>();
    // Where the gun rests, not where its kick has thrown the model.
    const hearth::Transform* holder = GetTransform().Parent();
    // The rest position is local to the parent, so the parent must turn it into a world position;
    // without a parent it already is one.
    shot->Position = holder != nullptr ? holder->TransformPoint(m_RestPosition) : m_RestPosition;
    shot->EntityThatShot = Player();
    audio->LastGunshot.Set(std::move(shot));
  }
  // Set, not added to, so rapid fire restarts the kick at full strength and never exceeds it. This
  // follows the rays, so the shot's tracer and shell leave from the pose before its own kick.
  m_Recoil = 1;
  ApplyRecoilPose();
  return true;
}

hearth::Vector3 FPHitscan::SpreadDirection(hearth::Quaternion view, float spread) {
  // The absolute value keeps the lower end of the random range below the upper one. A spread that
  // is not finite fires straight.
  const float bound = std::isfinite(spread) ? std::min(std::abs(spread), 180.0f) : 0;
  const hearth::Vector3 angles{hearth::Random::Range(-bound, bound), hearth::Random::Range(-bound, bound), 0};
  // The deviation is applied in the camera's space and then turned by the view, so it stays
  // centred on the aim. Pitch and yaw are drawn separately: a spread of 2 allows up to 2 degrees
  // on each.
  return view * (hearth::Quaternion::Euler(angles) * hearth::Vector3::Forward());
}

void FPHitscan::DoHitscan(hearth::Camera* camera) {
  if (camera == nullptr) return;
  PlayerEventHandler* player = Player();
  const bool aiming = player != nullptr && player->Aim.Active();
  const hearth::Ray centre = camera->ViewportPointToRay({0.5f, 0.5f, 0});
  // Only the origin comes from the centre ray; the direction is the camera's rotation with the
  // spread added.
  const hearth::Ray ray(centre.origin,
                        SpreadDirection(camera->GetTransform().Rotation(), aiming ? m_AimSpread : m_NormalSpread));
  // Cleared for each ray, so after a shot of several rays it describes the last one, and a miss
  // keeps no values from an earlier hit.
  m_LastRay = GunRayResult{};
  m_LastRay.direction = ray.direction;
  hearth::RaycastHit hit;
  const float range = std::isfinite(m_MaxDistance) ? std::max(0.0f, m_MaxDistance) : 0;
  if (hearth::Physics::Raycast(ray, hit, range, m_Mask, hearth::QueryTriggerInteraction::Ignore)) {
    m_LastRay.hit = true;
    m_LastRay.distance = hit.distance;
    m_LastRay.impulse = m_RayImpact.GetImpulseAtDistance(hit.distance, m_MaxDistance);
    m_LastRay.damage = m_RayImpact.GetDamageAtDistance(hit.distance, m_MaxDistance);
    if (hearth::Transform* target = hit.GetTransform()) m_LastRay.object = target->GetGameObject().Name();
    HealthEventData data;
    // Health changes are signed, so damage goes in as a negative delta.
    data.Delta = -m_LastRay.damage;
    data.Damager = player;
    data.HitPoint = hit.point;
    data.HitDirection = ray.direction;
    data.HitImpulse = m_LastRay.impulse;
    data.AffectedCollider = hit.collider;
    m_LastRay.damaged = Damage(hit, data);
    // A damaged target gets the impulse through its event data; pushing its body here as well
    // would apply it outside that path.
    if (!m_LastRay.damaged)
      if (hearth::Rigidbody* body = hit.GetRigidbody())
        body->AddForceAtPosition(ray.direction * m_LastRay.impulse, hit.point, hearth::ForceMode::Impulse);
    MarkSurface(hit);
    // The report gives 0 for a hit on something that takes no damage, even if the ray carried
    // some.
    ReportHit("hitscan", m_ObjectName, hit, m_LastRay.damaged ? m_LastRay.damage : 0);
  }
  // Outside the hit branch, so a miss shows a tracer too, over the full range.
  SpawnTracer(ray.direction, m_LastRay.hit ? m_LastRay.distance : range);
  if (m_ShellSpawnMethod == ShellSpawnMethod::Auto) SpawnShell();
}

// ---------------------------------------------------------------- effects

void FPHitscan::MarkSurface(const hearth::RaycastHit& hit) {
  SurfaceDatabase* surfaces = GameController::SurfaceDatabase();
  SurfaceData* surface = surfaces != nullptr ? surfaces->GetSurfaceData(hit) : nullptr;
  if (surface == nullptr) return;
  const hearth::Quaternion facing = SurfaceRotation(hit.normal);
  // Lifted slightly off the surface, so the decal does not flicker against it by sharing its
  // plane.
  const hearth::Vector3 point = hit.point + hit.normal * 0.01f;
  surface->CreateBulletDecal(point, facing, hit.GetTransform());
  surface->CreateBulletImpactFX(point, facing);
  surface->PlaySound(SelectionMethod::Randomly, SoundType::BulletImpact, 1, hit.point);
}

void FPHitscan::SpawnTracer(hearth::Vector3 direction, float distance) {
  if (!m_Tracer) return;
  const hearth::Transform& transform = GetTransform();
  hearth::GameObject* tracer =
      hearth::Instantiate(*m_Tracer, transform.TransformPoint(m_TracerOffset), FacingAlong(direction));
  // Tells the tracer how far to fly; a template without TracerFlight is still spawned, but gets no
  // distance.
  if (auto* flight = tracer != nullptr ? tracer->GetComponent<TracerFlight>() : nullptr) flight->m_Distance = distance;
}

void FPHitscan::SpawnShell() {
  if (!m_ShellPrefab) return;
  // The weapon root, when set, decides where the shell appears. The ejection velocity below is
  // still turned by the gun's own transform.
  const hearth::Transform& root = m_WeaponRoot ? *m_WeaponRoot.Get() : GetTransform();
  const hearth::Vector3 random{hearth::Random::Range(0.0f, 360.0f), hearth::Random::Range(0.0f, 360.0f),
                               hearth::Random::Range(0.0f, 360.0f)};
  hearth::GameObject* shell = hearth::Instantiate(*m_ShellPrefab, root.TransformPoint(m_ShellSpawnOffset),
                                                  hearth::Quaternion::Euler(random));
  hearth::Rigidbody* body = shell != nullptr ? shell->GetComponent<hearth::Rigidbody>() : nullptr;
  // A shell without a rigid body stays where it was spawned, with no spin or velocity given.
  if (body == nullptr) return;
  const float spin = std::isfinite(m_ShellSpin) ? std::abs(m_ShellSpin) : 0;
  body->SetAngularVelocity(
      {hearth::Random::Range(-spin, spin), hearth::Random::Range(-spin, spin), hearth::Random::Range(-spin, spin)});
  body->SetVelocity(GetTransform().TransformDirection(m_ShellSpawnVelocity));
}

void FPHitscan::On_AnimEvent_SpawnObject(const std::string& name) {
  // Lets an animation choose the moment of ejection; events with other names are ignored.
  if (name == "Shell") SpawnShell();
}

// ---------------------------------------------------------------- magazine

int FPHitscan::MagazineRounds() const {
  const ItemProperty::Value* magazine =
      CorrespondingItem && CorrespondingItem->Initialized() ? CorrespondingItem->GetPropertyValue("Magazine") : nullptr;
  // -1 means no usable magazine: no initialized item, no such property, or one of another type. An
  // empty magazine can therefore be told apart, as it reads 0.
  return magazine != nullptr && magazine->Type() == ItemProperty::Type::IntRange ? magazine->IntRange().Current() : -1;
}

int FPHitscan::MagazineCapacity() const {
  const ItemProperty::Value* magazine =
      CorrespondingItem && CorrespondingItem->Initialized() ? CorrespondingItem->GetPropertyValue("Magazine") : nullptr;
  // Follows the same rule as MagazineRounds, so both give -1 for the same items.
  return magazine != nullptr && magazine->Type() == ItemProperty::Type::IntRange ? magazine->IntRange().Max() : -1;
}

}  // namespace Emberwild
