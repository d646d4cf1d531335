/*
 * Drives a creature's senses each frame and delivers its blows. Start hands the brain or transform
 * to the parts that need it; Update then finds the player, settles by distance whether the
 * creature is dormant, and runs movement, detection and vitals only while it is awake. The two
 * animation handlers are registered by name and work apart from Update. Damage goes to the target
 * stored in the detection's LastChasedTarget, so a chase has to have picked one first.
 */
#include "ai/ai_settings.h"

#include "ai/ai_brain.h"
#include "ai/ai_math.h"
#include "hearth/collider.h"
#include "hearth/log.h"
#include "hearth/world.h"
#include "hub/game_controller.h"
#include "hub/surface_database.h"
#include "player/player_vitals.h"

namespace Emberwild::AI {

using hearth::Vector3;

HEARTH_REGISTER(AISettings) {
  fields.Add("m_Movement", &AISettings::m_Movement);
  fields.Add("m_Detection", &AISettings::m_Detection);
  fields.Add("m_Vitals", &AISettings::m_Vitals);
  fields.Add("m_HitDamage", &AISettings::m_HitDamage);
  fields.Add("m_MaxAttackDistance", &AISettings::m_MaxAttackDistance);
  fields.Add("m_AudioSource", &AISettings::m_AudioSource);
  fields.Add("m_AttackSounds", &AISettings::m_AttackSounds);
  fields.Handler("OnAnimationDamage", &AISettings::OnAnimationDamage);
  fields.Handler("PlayAttackSounds", &AISettings::PlayAttackSounds);
}

hearth::GameObject* FindPlayerObject() {
  PlayerVitals* vitals = hearth::FindObjectOfType<PlayerVitals>();
  return vitals != nullptr ? &vitals->GetGameObject() : nullptr;
}

// ---------------------------------------------------------------- first frame

void AISettings::Start() {
  m_Brain = GetComponent<AIBrain>();
  // With no brain the parts stay uninitialized, and Update relies on the same null m_Brain to do
  // nothing.
  if (!m_Brain) {
    hearth::Log::Error("[AISettings] - No brain on " + GetGameObject().Name());
    return;
  }
  m_Movement.Initialize(*m_Brain);
  m_Detection.Initialize(GetTransform());
  if (!m_AudioSource) m_AudioSource = GetComponent<hearth::AudioSource>();
  m_Animation.Initialize(*m_Brain);
  player = FindPlayerObject();
}

hearth::GameObject* AISettings::Player() {
  // A creature placed before the player looks again until one exists.
  if (!player) player = FindPlayerObject();
  return player.Get();
}

// ---------------------------------------------------------------- every frame

void AISettings::Update() {
  if (!m_Brain) return;
  hearth::GameObject* target = Player();
  if (target == nullptr) return;
  hearth::Transform& transform = GetTransform();
  const bool near = hearth::Distance(target->GetTransform().Position(), transform.Position()) < kSenseRange;
  // Called before the early return, since the frame that leaves the range must still switch the
  // agent and animator off. At exactly 100 units the creature is already dormant.
  SetDormant(!near);
  if (!near) return;
  m_Movement.Update(transform);
  m_Detection.Update(*m_Brain);
  m_Vitals.Update(*m_Brain);
}

void AISettings::SetDormant(bool dormant) {
  // Only a change may pass: a second dormant call would read the walk from an agent that is
  // already disabled and overwrite the saved one.
  if (dormant == m_Dormant) return;
  m_Dormant = dormant;
  // Far off the legs and the animator rest too, so a distant creature costs next to nothing;
  // the walk it was on is taken up again when the player comes back within range.
  hearth::NavMeshAgent* agent = m_Movement.Agent();
  if (hearth::Animator* animator = m_Animation.Animator()) animator->SetEnabled(!dormant);
  if (agent == nullptr) return;
  if (dormant) {
    // Path and destination are saved before the agent is disabled. A path still being computed
    // counts as a walk too, otherwise a creature that had just been sent off would stay put on
    // waking.
    m_ResumeWalk = agent->HasPath() || agent->PathPending();
    m_ResumeDestination = agent->Destination();
    agent->SetEnabled(false);
    return;
  }
  agent->SetEnabled(true);
  if (m_ResumeWalk) agent->SetDestination(m_ResumeDestination);
}

// ---------------------------------------------------------------- animation events

void AISettings::OnAnimationDamage() {
  hearth::GameObject* target = m_Detection.LastChasedTarget.Get();
  if (target == nullptr) return;
  EntityEventHandler* hub = target->GetComponent<EntityEventHandler>();
  if (hub == nullptr) return;
  const hearth::Transform& self = GetTransform();
  const Vector3 position = self.Position();
  const Vector3 targetPosition = target->GetTransform().Position();
  const Vector3 toTarget = targetPosition - position;
  // The target may have moved since the swing began, so reach and facing are tested at the hit
  // frame. With a reach of 2, a target 1.9 away and 50 degrees off is hit; one at 2.0 or at 60
  // degrees is missed.
  if (!(toTarget.Magnitude() < m_MaxAttackDistance) || !(AngleBetween(toTarget, self.Forward()) < 60)) return;

  HealthEventData blow;
  // Damage travels as a negative change: a hit damage of 25 sends -25.
  blow.Delta = -m_HitDamage;
  blow.Damager = Entity();
  blow.HitPoint = position + Vector3::Up() + self.Forward() * 0.5f;
  blow.HitDirection = toTarget;
  blow.HitImpulse = 0;
  hub->ChangeHealth.Try(blow);

  const hearth::Collider* collider = target->GetComponent<hearth::Collider>();
  SurfaceDatabase* surfaces = GameController::SurfaceDatabase();
  // The blow has already been sent by now, so a missing collider or surface database costs only
  // the impact sound.
  if (collider == nullptr || surfaces == nullptr) return;
  if (SurfaceData* surface = surfaces->GetSurfaceData(collider, targetPosition + Vector3::Up(), 0))
    surface->PlaySound(SelectionMethod::RandomlyButExcludeLast, SoundType::Hit, 1, targetPosition + Vector3::Up() * 1.5f);
}

void AISettings::PlayAttackSounds() {
  m_AttackSounds.Play(SelectionMethod::RandomlyButExcludeLast, m_AudioSource.Get(), 1);
}

}  // namespace Emberwild::AI
