/*
 * Physics carries the launched shaft, while each physics step casts a ray ahead of its nose; the
 * first hit ends the flight by sticking or bouncing. Awake must have cached the rigid body before
 * Launch, which sets the velocity through it. FixedUpdate hands the hit to OnHit, which fills
 * m_LastHit, picks the ending by surface and speed, and reports last, so that the damage Stick
 * stored is in the report. After that m_Done stops further steps, and only the quiver routine runs
 * on, frame by frame.
 */
#include "weapons/shafted_projectile.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "hearth/field_codec.h"
#include "hearth/game_object.h"
#include "hearth/log.h"
#include "hearth/random.h"
#include "hearth/transform.h"
#include "hearth/world.h"
#include "hub/damageable.h"
#include "hub/entity_event_handler.h"
#include "hub/game_controller.h"
#include "hub/health_event_data.h"
#include "hub/hit_box.h"
#include "hub/hit_record.h"

namespace Emberwild {

HEARTH_REGISTER(ShaftedProjectile) {
  fields.Add("m_Model", &ShaftedProjectile::m_Model);
  fields.Add("m_Pivot", &ShaftedProjectile::m_Pivot);
  fields.Add("m_Mask", &ShaftedProjectile::m_Mask);
  fields.Add("m_MaxDistance", &ShaftedProjectile::m_MaxDistance);
  fields.Add("m_LaunchSpeed", &ShaftedProjectile::m_LaunchSpeed);
  fields.Add("m_MaxDamage", &ShaftedProjectile::m_MaxDamage);
  fields.Add("m_DamageCurve", &ShaftedProjectile::m_DamageCurve);
  fields.Add("m_PenetrationThreeshold", &ShaftedProjectile::m_PenetrationThreeshold);
  fields.Add("m_PenetrationOffset", &ShaftedProjectile::m_PenetrationOffset);
  fields.Add("m_RandomRotation", &ShaftedProjectile::m_RandomRotation);
  fields.Add("m_TwangDuration", &ShaftedProjectile::m_TwangDuration);
  fields.Add("m_TwangRange", &ShaftedProjectile::m_TwangRange);
  fields.Add("m_AudioSource", &ShaftedProjectile::m_AudioSource);
  fields.Add("m_PenetrationType", &ShaftedProjectile::m_PenetrationType);
  fields.Add("m_HitAudio", &ShaftedProjectile::m_HitAudio);
  fields.Add("m_TwangAudio", &ShaftedProjectile::m_TwangAudio);
  fields.Add("m_Pickup", &ShaftedProjectile::m_Pickup);
  fields.Add("m_MaxFlightTime", &ShaftedProjectile::m_MaxFlightTime);
}

namespace {

// Units around the stuck shaft within which neighbouring hit boxes are ignored too.
constexpr float kHitBoxIgnoreRadius = 1.5f;

// Null without a surface database, and OnHit then bounces the projectile at any speed.
SurfaceData* SurfaceOf(const hearth::RaycastHit& hit) {
  SurfaceDatabase* surfaces = GameController::SurfaceDatabase();
  return surfaces != nullptr ? surfaces->GetSurfaceData(hit) : nullptr;
}


// Guards content values: a NaN would pass through std::clamp unchanged.
float Finite(float value, float fallback) { return std::isfinite(value) ? value : fallback; }

// Critically damped approach of `current` to 0, as a spring that does not overshoot.
float SmoothDampToZero(float current, float& velocity, float smoothTime, float delta) {
  // The quiver passes its remaining time, which shrinks towards 0; the floor keeps the division
  // below finite.
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * delta;
  const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float temp = (velocity + omega * current) * delta;
  // The velocity carries over to the next call, so the caller must keep it. From 18 at rest, with
  // a smooth time of 1 and a delta of 0.02, the value falls to about 17.99 and the velocity
  // becomes about -1.38.
  velocity = (velocity - omega * temp) * decay;
  return std::max(0.0f, (current + temp) * decay);
}

}  // namespace

// ---------------------------------------------------------------- creation

void ShaftedProjectile::Awake() {
  m_Collider = GetComponent<hearth::Collider>();
  m_Rigidbody = GetComponent<hearth::Rigidbody>();
  // The shaft would catch on the bow or the thrower's hand; it only becomes solid once it hits.
  if (hearth::Collider* collider = m_Collider.Get()) collider->SetEnabled(false);
}

void ShaftedProjectile::Launch(EntityEventHandler* entityThatLaunched) {
  if (m_Launched) {
    hearth::Log::Warning("Already launched this projectile!");
    return;
  }
  m_EntityThatLaunched = entityThatLaunched;
  // The forward direction is read once, here, so the object must be aimed before the call.
  if (hearth::Rigidbody* body = m_Rigidbody.Get()) body->SetVelocity(GetTransform().Forward() * m_LaunchSpeed);
  m_Launched = true;
  m_LaunchTime = static_cast<float>(GetWorld().GetClock().now);
}

// ---------------------------------------------------------------- every physics step

void ShaftedProjectile::FixedUpdate() {
  if (m_Done || !m_Launched) return;
  hearth::Rigidbody* body = m_Rigidbody.Get();
  const float now = static_cast<float>(GetWorld().GetClock().now);
  // One shot into the sky must not fall for ever.
  if (!(now - m_LaunchTime <= Finite(m_MaxFlightTime, 20))) {
    // Nothing was hit, so m_Outcome stays Flying and no report is sent.
    hearth::Destroy(&GetGameObject());
    m_Done = true;
    return;
  }
  hearth::Transform& self = GetTransform();
  // It flies nose first, so the look-ahead ray looks where it is going.
  if (body != nullptr && body->Velocity().SqrMagnitude() > 1e-6f)
    self.SetRotation(hearth::Quaternion::LookRotation(body->Velocity()));
  hearth::RaycastHit hit;
  // The reach should cover at least one step of flight, or the shaft could pass a thin wall
  // between two rays. At 50 units a second, a step of 0.02 s moves it 1 unit, within the default
  // 2.
  const float reach = std::clamp(Finite(m_MaxDistance, 2), 0.0f, 1000.0f);
  if (hearth::Physics::Raycast(self.Position(), self.Forward(), hit, reach, m_Mask,
                               hearth::QueryTriggerInteraction::Ignore))
    OnHit(hit);
}

void ShaftedProjectile::OnHit(const hearth::RaycastHit& hit) {
  const hearth::Rigidbody* body = m_Rigidbody.Get();
  // Read before Stick makes the body kinematic; this one value decides the ending and scales both
  // damage and push. Without a rigid body it is 0.
  const float speed = body != nullptr ? body->Velocity().Magnitude() : 0;
  m_LastHit = ProjectileHit{};
  if (hearth::Transform* hitTransform = hit.GetTransform()) m_LastHit.object = hitTransform->GetGameObject().Name();
  m_LastHit.point = hit.point;
  m_LastHit.speed = speed;
  if (hearth::GameObject* pickup = m_Pickup.Get()) pickup->SetActive(true);
  SurfaceData* surface = SurfaceOf(hit);
  // The threshold itself still sticks: at 20, a speed of 20 sticks and 19.9 bounces.
  if (surface == nullptr || speed < m_PenetrationThreeshold)
    Bounce();
  else
    Stick(hit, speed, *surface);
  m_Done = true;
  Report(hit);
}

// The velocity is left alone. The ray may have found the surface some way ahead, so the body flies
// the rest of the way and meets it with its collider switched on.
void ShaftedProjectile::Bounce() {
  m_Outcome = ProjectileOutcome::Bounced;
  m_HitAudio.Play(SelectionMethod::Randomly, m_AudioSource.Get());
  // A bounced shaft stays solid, so it lands and lies where it fell instead of sinking.
  if (hearth::Collider* collider = m_Collider.Get()) {
    collider->SetIsTrigger(false);
    collider->SetEnabled(true);
  }
}

// With a launch speed of 50 and the default curve, hitting at 50 loses nothing and deals the full
// 100, while 10 would lose 0.8 and deal 50. A hit faster than the launch counts as no loss; a
// launch speed of 0 or less counts as all speed lost.
float ShaftedProjectile::Damage(float speed) const {
  const float launch = Finite(m_LaunchSpeed, 0);
  const float lost = launch > 0 ? std::clamp(1 - speed / launch, 0.0f, 1.0f) : 1;
  return m_MaxDamage * m_DamageCurve.Evaluate(lost);
}

// Any penetration type other than the spear's is reported as an arrow.
void ShaftedProjectile::Report(const hearth::RaycastHit& hit) const {
  ReportHit(m_PenetrationType == SoundType::SpearPenetration ? "spear" : "arrow", LaunchedWith, hit, m_LastHit.damage);
}

void ShaftedProjectile::Stick(const hearth::RaycastHit& hit, float speed, SurfaceData& surface) {
  m_Outcome = ProjectileOutcome::Stuck;
  surface.PlaySound(SelectionMethod::RandomlyButExcludeLast, m_PenetrationType, 1, m_AudioSource.Get());
  hearth::Transform& self = GetTransform();
  hearth::Collider* hitCollider = hit.collider.Get();
  hearth::Transform* hitTransform = hit.GetTransform();
  // Read once, so the offset, the damage direction and the push all share the direction of flight.
  const hearth::Vector3 forward = self.Forward();
  const float mass = m_Rigidbody ? m_Rigidbody->Mass() : 1;

  // As a child of what it hit, the shaft moves along with it.
  if (hitTransform != nullptr) self.SetParent(hitTransform, true);
  // The root goes in past the surface and the pivot comes back by the same length: with 0.2, an
  // unscaled pivot directly under the root ends up at the hit point, so the shaft swings about
  // where it entered.
  self.SetPosition(hit.point + forward * m_PenetrationOffset);
  if (hearth::Transform* pivot = m_Pivot.Get()) {
    pivot->SetLocalPosition({0, 0, -m_PenetrationOffset});
    // Joined only after the pivot has moved, and keeping its world pose, so that move does not
    // drag the model along.
    if (hearth::Transform* model = m_Model.Get()) model->SetParent(pivot, true);
  }

  // A damageable target gets the push inside the event data; only something without health is
  // pushed directly through its rigid body.
  if (IDamageable* target = hitCollider != nullptr ? FindOnObject<IDamageable>(&hitCollider->GetGameObject()) : nullptr) {
    HealthEventData data;
    data.Delta = -Damage(speed);
    data.Damager = m_EntityThatLaunched;
    data.HitPoint = hit.point;
    data.HitDirection = forward;
    data.HitImpulse = speed * mass;
    data.AffectedCollider = hit.collider;
    // Stored as a positive number before the call, so it is the amount sent, whatever the target
    // makes of it.
    m_LastHit.damage = -data.Delta;
    target->ReceiveDamage(data);
  } else if (hearth::Rigidbody* struck = hit.GetRigidbody()) {
    struck->AddForceAtPosition(forward * speed * mass, self.Position(), hearth::ForceMode::Impulse);
  }
  // Set before the routine starts: with a duration of 0 the routine may finish on its first run,
  // and setting the flag afterwards would leave it on.
  m_Quivering = true;
  StartRoutine(C_Quiver());

  // The ignored pairs are set up before the shaft's collider is switched on below.
  if (hitCollider != nullptr) IgnoreWhatItStuckIn(*hitCollider);
  // Kinematic, the body no longer answers to forces and stays with its new parent; as a trigger,
  // its collider notices overlaps without pushing.
  if (hearth::Rigidbody* body = m_Rigidbody.Get()) body->SetIsKinematic(true);
  if (hearth::Collider* collider = m_Collider.Get()) {
    collider->SetIsTrigger(true);
    collider->SetEnabled(true);
  }
}

void ShaftedProjectile::IgnoreWhatItStuckIn(hearth::Collider& hitCollider) {
  // Every part of it, the grip too: a solid part inside what it hit would push it away.
  const std::vector<hearth::Collider*> own = GetGameObject().GetComponentsInChildren<hearth::Collider>(true);
  std::vector<hearth::Collider*> struck{&hitCollider};
  // A body is many hit boxes; a shaft in one must not push on the ones around it.
  if (hitCollider.GetComponent<HitBox>() != nullptr)
    for (hearth::Collider* near : hearth::Physics::OverlapSphere(GetTransform().Position(), kHitBoxIgnoreRadius))
      if (near != &hitCollider && near->GetComponent<HitBox>() != nullptr) struck.push_back(near);
  // Every own part is paired with every struck collider: 2 parts and 4 hit boxes make 8 pairs. The
  // comparison skips a collider that appears in both lists.
  for (hearth::Collider* mine : own)
    for (hearth::Collider* theirs : struck)
      if (mine != theirs) hearth::Physics::IgnoreCollision(*mine, *theirs);
}

// ---------------------------------------------------------------- routines

hearth::Routine ShaftedProjectile::C_Quiver() {
  const hearth::Vector2 bound = m_RandomRotation;
  // Picked once, so the shaft comes to rest at this angle and each shake is laid over it.
  const hearth::Quaternion lean = hearth::Quaternion::Euler(
      {hearth::Random::Range(-bound.x, bound.x), hearth::Random::Range(-bound.y, bound.y), 0});
  const float duration = Finite(m_TwangDuration, 0);
  const float start = static_cast<float>(GetWorld().GetClock().now);
  float range = Finite(m_TwangRange, 0);
  float rangeVelocity = 0;
  while (true) {
    const float elapsed = static_cast<float>(GetWorld().GetClock().now) - start;
    // A duration of 0 or less skips the shaking and goes straight to the resting lean.
    if (!(elapsed < duration)) break;
    // Fetched again on each pass, as the pivot may be gone after a frame's wait.
    if (hearth::Transform* pivot = m_Pivot.Get()) {
      const hearth::Quaternion shake = hearth::Quaternion::Euler(
          {hearth::Random::Range(-range, range), hearth::Random::Range(-range, range), 0});
      pivot->SetLocalRotation(lean * shake);
    }
    const float delta = static_cast<float>(GetWorld().GetClock().delta);
    // Damped after the shake is applied, so the first pass swings at the full range; the time left
    // serves as the smoothing time, which makes the quiver die out towards the end.
    range = SmoothDampToZero(range, rangeVelocity, duration - elapsed, delta);
    co_await hearth::NextFrame();
  }
  // Drops the last random shake.
  if (hearth::Transform* pivot = m_Pivot.Get()) pivot->SetLocalRotation(lean);
  m_Quivering = false;
}

}  // namespace Emberwild
