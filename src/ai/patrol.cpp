/*
 * Walks a creature between points with a random pause at each, and breaks off to inspect a
 * suspected position. Activate subscribes to health changes and gunshots; their handlers only
 * store a position in m_SuspectedTarget, and the next OnUpdate acts on it. StopListening undoes
 * the subscriptions on deactivation, on reactivation and in the destructor.
 */
#include "ai/patrol.h"

#include "ai/ai_brain.h"
#include "ai/ai_settings.h"
#include "framework/audio_utils.h"
#include "hearth/random.h"
#include "hearth/time.h"
#include "hearth/transform.h"
#include "hub/entity_event_handler.h"
#include "hub/game_controller.h"

namespace Emberwild::AI::Actions {

HEARTH_REGISTER(Patrol) {
  fields.Add("m_WaitTime", &Patrol::m_WaitTime);
  fields.Add("m_Audio", &Patrol::m_Audio);
  fields.Add("m_AudioPlayInterval", &Patrol::m_AudioPlayInterval);
}

namespace {
using HealthListener = Attempt<HealthEventData>::Listener;
using ShotListener = Value<std::shared_ptr<Gunshot>>::ChangeListener;
}  // namespace

// Adds no effects, so the planner, which selects actions by effect, has nothing to choose this one
// by.
void Patrol::OnStart(AIBrain& brain) {
  m_Priority = 0;
  m_IsInterruptable = true;
  m_RepeatType = ActionRepeatType::Repetitive;
  PointBased::OnStart(brain);
  m_Brain = &brain;
}

void Patrol::Activate(AIBrain& brain) {
  m_Brain = &brain;
  brain.Settings()->Movement().MoveTo(CurrentPoint(brain), false);
  // Drops earlier subscriptions first, so a second Activate without a deactivation does not
  // register the handlers twice.
  StopListening();
  if (EntityEventHandler* hub = brain.Entity()) {
    m_ListenedHub = hub;
    hub->ChangeHealth.AddListener(HealthListener::Bind<&Patrol::OnSucceded_ChangeHealth>(this));
  }
  if (AudioUtils* audio = GameController::Audio()) {
    m_ListenedAudio = audio;
    audio->LastGunshot.AddChangeListener(ShotListener::Bind<&Patrol::OnChanged_LastGunshot>(this));
  }
}

void Patrol::OnUpdate(AIBrain& brain) {
  EntityMovement& movement = brain.Settings()->Movement();
  const float now = hearth::Time::Now();
  if (!m_SuspectedTarget) {
    // The arrival test stands first so the legs are stopped even during a pause; the m_Waiting
    // test keeps the pause from being drawn anew on each update.
    if (movement.ReachedDestination(true) && !m_Waiting) {
      m_Waiting = true;
      // Arriving at 20 with a wait of 8 to 15 puts the departure between 28 and 35.
      m_NextMoveTime = now + hearth::Random::Range(m_WaitTime.x, m_WaitTime.y);
    }
    if (m_Waiting && now > m_NextMoveTime) {
      ChangePatrolPoint();
      movement.MoveTo(CurrentPoint(brain), m_IsUrgent);
      m_Waiting = false;
    }
  } else {
    // Sends the order only when the target has changed, rather than on each update.
    if (movement.CurrentDestination() != *m_SuspectedTarget) movement.MoveTo(*m_SuspectedTarget, false);
    if (movement.ReachedDestination(true)) {
      m_SuspectedTarget.reset();
      // Discards any pause the suspicion cut short, so a fresh one is drawn before the next point.
      m_Waiting = false;
    }
  }
  if (now - m_LastAudioPlayTime >= m_AudioPlayInterval) {
    m_Audio.Play(SelectionMethod::RandomlyButExcludeLast, brain.Settings()->AudioSource(), 1);
    m_LastAudioPlayTime = now;
  }
}

void Patrol::OnDeactivation(AIBrain& brain) {
  EntityAnimation& animation = brain.Settings()->Animation();
  // Both flags are cleared because the walk may have been slow or urgent.
  animation.ToggleBool("Walk", false);
  animation.ToggleBool("Run", false);
  StopListening();
  if (hearth::AudioSource* source = brain.Settings()->AudioSource()) source->Stop();
}

bool Patrol::IsDone(AIBrain&) { return false; }

void Patrol::OnSucceded_ChangeHealth(const HealthEventData& data) {
  // Stores the position at the moment of the hit, so the creature does not follow a damager who
  // moves on. Damage without a damager changes nothing.
  if (data.Damager) m_SuspectedTarget = data.Damager->GetTransform().Position();
}

void Patrol::OnChanged_LastGunshot() {
  if (!m_ListenedAudio || m_Brain == nullptr || m_Brain->Settings() == nullptr) return;
  const std::shared_ptr<Gunshot>& shot = m_ListenedAudio->LastGunshot.Get();
  if (shot && m_Brain->Settings()->Detection().CanHear(shot->Position)) m_SuspectedTarget = shot->Position;
}

void Patrol::StopListening() {
  if (m_ListenedHub)
    m_ListenedHub->ChangeHealth.RemoveListener(HealthListener::Bind<&Patrol::OnSucceded_ChangeHealth>(this));
  if (m_ListenedAudio)
    m_ListenedAudio->LastGunshot.RemoveChangeListener(ShotListener::Bind<&Patrol::OnChanged_LastGunshot>(this));
  // Emptying both references makes a repeated call do nothing.
  m_ListenedHub.Reset();
  m_ListenedAudio.Reset();
}

}  // namespace Emberwild::AI::Actions
