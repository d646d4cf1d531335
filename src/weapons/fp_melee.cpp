/*
 * Turns an attack into a timed swing and lands the blow part-way through it. TryAttackOnce looks
 * at the hub's current ray to see whether a target is in reach, then starts a swing routine on the
 * event handler, which turns the model and sends Woosh and, for a swing with a target, Hit. Start
 * subscribes the weapon to both messages. When the blow lands, Blow applies wear, surface effects
 * and base damage, FPTool adds its own shares, and Report passes on the total.
 */
#include "weapons/fp_melee.h"

#include <algorithm>
#include <cmath>

#include "crafting/anvil.h"
#include "hearth/audio.h"
#include "hearth/camera.h"
#include "hearth/field_codec.h"
#include "hearth/game_object.h"
#include "hearth/transform.h"
#include "hearth/world.h"
#include "hub/game_controller.h"
#include "hub/hit_record.h"
#include "hub/player_event_handler.h"
#include "hub/raycast_data.h"
#include "items/savable_item.h"
#include "weapons/fp_manager.h"

namespace Emberwild {

HEARTH_REGISTER(FPMeleeEventHandler) {
  fields.Add("m_WooshTime", &FPMeleeEventHandler::m_WooshTime);
  fields.Add("m_HitTime", &FPMeleeEventHandler::m_HitTime);
  fields.Add("m_SwingDuration", &FPMeleeEventHandler::m_SwingDuration);
  fields.Add("m_WindUpAngle", &FPMeleeEventHandler::m_WindUpAngle);
  fields.Add("m_StrikeAngle", &FPMeleeEventHandler::m_StrikeAngle);
}

HEARTH_REGISTER(FPMelee) {
  fields.Add("anvilobj", &FPMelee::anvilobj);
  fields.Add("m_EventHandler", &FPMelee::m_EventHandler);
  fields.Add("m_MaxReach", &FPMelee::m_MaxReach);
  fields.Add("m_TimeBetweenAttacks", &FPMelee::m_TimeBetweenAttacks);
  fields.Add("m_DamagePerHit", &FPMelee::m_DamagePerHit);
  fields.Add("m_ImpactForce", &FPMelee::m_ImpactForce);
  fields.Add("m_AudioSource", &FPMelee::m_AudioSource);
  fields.Add("m_AttackAudio", &FPMelee::m_AttackAudio);
  fields.Add("m_SoundType", &FPMelee::m_SoundType);
  fields.Add("m_NextUseTime", &FPMelee::m_NextUseTime);
}

HEARTH_REGISTER(FPTool) {
  fields.Add("m_ToolPurposes", &FPTool::m_ToolPurposes);
  fields.Add("m_Efficiency", &FPTool::m_Efficiency);
  fields.Add("m_NextUseTime_tool", &FPTool::m_NextUseTime_tool);
  fields.Add("m_MaxReach_tool", &FPTool::m_MaxReach_tool);
  fields.Add("m_TimeBetweenAttacks_tool", &FPTool::m_TimeBetweenAttacks_tool);
  fields.Add("m_DamagePerHit_tool", &FPTool::m_DamagePerHit_tool);
  fields.Add("m_ImpactForce_tool", &FPTool::m_ImpactForce_tool);
}

// ---------------------------------------------------------------- the swing

namespace {
// Content may give any number; a swing must still end, and its moments lie inside it.
float Seconds(float value, float fallback) { return std::isfinite(value) && value >= 0 ? std::min(value, 10.f) : fallback; }
// Infinity and NaN give no turn, since std::clamp would let a NaN through to the rotation; 200
// becomes 180.
float Degrees(float value) { return std::isfinite(value) ? std::clamp(value, -180.f, 180.f) : 0.f; }
}  // namespace

// Taken once; each swing pose is built on it, so a swing cut short leaves no lasting tilt.
void FPMeleeEventHandler::Awake() { m_RestRotation = GetTransform().LocalRotation(); }

void FPMeleeEventHandler::OnDisable() { StopSwing(); }

void FPMeleeEventHandler::PlaySwing(bool hits) {
  // Ending the running swing first also drops its Hit if that was not sent yet.
  StopSwing();
  m_Swing = StartRoutine(C_Swing(hits));
}

void FPMeleeEventHandler::StopSwing() {
  if (m_Swing) StopRoutine(m_Swing);
  m_Swing = {};
  GetTransform().SetLocalRotation(m_RestRotation);
}

float FPMeleeEventHandler::SwingAngle(float t) const {
  const float length = std::max(Seconds(m_SwingDuration, 0.6f), 0.01f);
  const float hit = std::min(Seconds(m_HitTime, 0.3f), length);
  const float windUp = hit * 0.5f;
  const float back = -Degrees(m_WindUpAngle);
  const float down = Degrees(m_StrikeAngle);
  if (!(t > 0) || t >= length) return 0;
  auto ease = [](float x) { return x * x * (3 - 2 * x); };
  // With a hit time of 0 both windUp and hit are 0 while t is above 0, so neither this division
  // nor the next is reached with a zero divisor.
  if (t < windUp) return back * ease(t / windUp);
  if (t < hit) return back + (down - back) * ease((t - windUp) / (hit - windUp));
  return down * (1 - ease((t - hit) / std::max(length - hit, 0.001f)));
}

hearth::Routine FPMeleeEventHandler::C_Swing(bool hits) {
  const hearth::Clock& clock = GetWorld().GetClock();
  const double start = clock.now;
  const float length = std::max(Seconds(m_SwingDuration, 0.6f), 0.01f);
  // Capping both moments at the length makes them fall due by the end of the swing, even if
  // content sets them later.
  const float wooshAt = std::min(Seconds(m_WooshTime, 0.15f), length);
  const float hitAt = std::min(Seconds(m_HitTime, 0.3f), length);
  bool wooshed = false;
  // A swing that found nothing in reach counts as struck from the start, so Hit is never sent.
  bool struck = !hits;
  for (;;) {
    const float t = static_cast<float>(clock.now - start);
    GetTransform().SetLocalRotation(m_RestRotation * hearth::Quaternion::AngleAxis(SwingAngle(t), {1, 0, 0}));
    if (!wooshed && t >= wooshAt) {
      wooshed = true;
      Woosh.Send();
    }
    if (!struck && t >= hitAt) {
      struck = true;
      Hit.Send();
    }
    if (t >= length && wooshed && struck) break;
    co_await hearth::NextFrame();
  }
  GetTransform().SetLocalRotation(m_RestRotation);
  m_Swing = {};
}

// ---------------------------------------------------------------- the melee weapon

float FPMelee::Now() const { return static_cast<float>(GetWorld().GetClock().now); }

void FPMelee::Start() {
  if (!m_EventHandler) m_EventHandler = GetComponentInChildren<FPMeleeEventHandler>(true);
  if (FPMeleeEventHandler* relay = m_EventHandler.Get(); relay != nullptr && !m_Listening) {
    relay->Hit.AddListener(Message<>::Listener::Bind<&FPMelee::Relay_Hit>(this));
    relay->Woosh.AddListener(Message<>::Listener::Bind<&FPMelee::On_Woosh>(this));
    m_Listening = true;
  }
  if (FPManager* manager = GetComponentInParent<FPManager>(true)) m_WorldCamera = manager->m_WorldCamera;
  if (!m_AudioSource) m_AudioSource = GetComponent<hearth::AudioSource>();
  if (!anvilobj) anvilobj = FindLevelAnvil(*this);
}

void FPMelee::OnDestroy() {
  FPMeleeEventHandler* relay = m_EventHandler.Get();
  if (relay == nullptr || !m_Listening) return;
  relay->Hit.RemoveListener(Message<>::Listener::Bind<&FPMelee::Relay_Hit>(this));
  relay->Woosh.RemoveListener(Message<>::Listener::Bind<&FPMelee::On_Woosh>(this));
}

void FPMelee::On_Holster() {
  // A swing cut short by putting the weapon away lands no blow.
  if (FPMeleeEventHandler* relay = m_EventHandler.Get()) relay->StopSwing();
  FPWeaponBase::On_Holster();
}

bool FPMelee::TryAttackOnce(hearth::Camera*) {
  const float now = Now();
  if (now < m_NextUseTime) return false;
  PlayerEventHandler* player = Player();
  const std::shared_ptr<RaycastData> ray = player != nullptr ? player->RaycastData.Get() : nullptr;
  const bool hits = ray != nullptr && ray->HitInfo().distance < m_MaxReach;
  m_LastSwingHits = hits;
  ++m_Swings;
  m_MeleeAttack.Send(hits);
  if (FPMeleeEventHandler* relay = m_EventHandler.Get()) relay->PlaySwing(hits);
  m_Attack.Send();
  // A NaN pause would make the time test at the top false from then on and stop limiting attacks,
  // hence the fallback. A pause shorter than the hit time lets the next attack restart the swing
  // before its blow: with 0.2 against 0.3, attacks repeated at once land nothing.
  m_NextUseTime = now + (std::isfinite(m_TimeBetweenAttacks) ? std::max(m_TimeBetweenAttacks, 0.f) : 0.85f);
  return true;
}

bool FPMelee::TryAttackContinuously(hearth::Camera* camera) { return TryAttackOnce(camera); }

void FPMelee::On_Woosh() {
  m_AttackAudio.Play(SelectionMethod::Randomly, m_AudioSource.Get(), 0.6f);
  m_Miss.Send();
}

// Delta is a change, so damage of 20 becomes -20. The direction is the camera's view, or the
// weapon's own forward when no camera was found.
HealthEventData FPMelee::MakeDamage(float damage, float impulse) const {
  HealthEventData data;
  data.Delta = -damage;
  data.Damager = Player();
  data.HitPoint = GetTransform().Position();
  const hearth::Camera* camera = m_WorldCamera.Get();
  data.HitDirection = camera != nullptr ? camera->GetTransform().Forward() : GetTransform().Forward();
  data.HitImpulse = impulse;
  return data;
}

// Lands the part of a blow that weapons and tools share; null means nothing landed and the caller
// must report nothing. The returned pointer keeps the ray data alive while the receivers run, even
// if the hub gets a new ray meanwhile.
std::shared_ptr<RaycastData> FPMelee::Blow(float& damage) {
  damage = 0;
  PlayerEventHandler* player = Player();
  std::shared_ptr<RaycastData> ray = player != nullptr ? player->RaycastData.Get() : nullptr;
  // The target is what the ray points at when the blow lands, not at the swing's start.
  if (ray == nullptr) return nullptr;
  // Wear comes before the effects: a weapon found worn out here makes no surface sound, does no
  // damage and sends no m_Hit.
  if (Wear(*this, Kind(), anvilobj) == WearOutcome::WornOut) return nullptr;
  const hearth::RaycastHit& hit = ray->HitInfo();
  if (SurfaceDatabase* surfaces = GameController::SurfaceDatabase())
    if (SurfaceData* surface = surfaces->GetSurfaceData(hit)) {
      surface->PlaySound(SelectionMethod::Randomly, m_SoundType, 1, hit.point);
      if (m_SoundType == SoundType::Chop) surface->CreateChopFX(hit.point, SurfaceRotation(hit.normal));
      if (m_SoundType == SoundType::Hit) surface->CreateHitFX(hit.point, SurfaceRotation(hit.normal));
    }
  if (IDamageable* target = FindOnObject<IDamageable>(ray->GameObject())) {
    target->ReceiveDamage(MakeDamage(m_DamagePerHit, m_ImpactForce));
    damage += m_DamagePerHit;
  }
  // Counted and sent even when the struck object has no IDamageable to take the damage.
  ++m_LandedBlows;
  m_Hit.Send();
  return ray;
}

void FPMelee::Report(const RaycastData& ray, float damage) const {
  const std::string item = CorrespondingItem ? CorrespondingItem->Name() : m_ObjectName;
  ReportHit(Kind() == WeaponKind::Tool ? "tool" : "melee", item, ray.HitInfo(), damage);
}

void FPMelee::On_Hit() {
  float damage = 0;
  if (const std::shared_ptr<RaycastData> ray = Blow(damage)) Report(*ray, damage);
}

// ---------------------------------------------------------------- the tool

void FPTool::On_Hit() {
  // Up to three shares go into one report: with 10 from Blow, 5 from OnToolHit and 15 of the
  // tool's own, Report gets 30. A target that stays damageable gets two separate ReceiveDamage
  // calls.
  float damage = 0;
  const std::shared_ptr<RaycastData> ray = Blow(damage);
  if (ray == nullptr) return;
  hearth::GameObject* object = ray->GameObject();
  if (IToolTarget* target = FindOnObject<IToolTarget>(object))
    damage += target->OnToolHit(m_ToolPurposes, m_DamagePerHit, m_Efficiency);
  // Looked up again: the first damage may have ended what was struck.
  if (IDamageable* target = FindOnObject<IDamageable>(ray->GameObject())) {
    target->ReceiveDamage(MakeDamage(m_DamagePerHit_tool, m_ImpactForce_tool));
    damage += m_DamagePerHit_tool;
  }
  Report(*ray, damage);
}

}  // namespace Emberwild
