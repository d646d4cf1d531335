/*
 * Shuts a creature down when its health runs out, then removes the body. Start subscribes to the
 * hub's health and keeps that hub in m_Listened, so OnDestroy unsubscribes from the same one. The
 * listener does the shutdown and notes the time, from which Update counts.
 */
#include "ai/creature_death.h"

#include "ai/ai_brain.h"
#include "ai/ai_settings.h"
#include "hearth/animator.h"
#include "hearth/field_codec.h"
#include "hearth/game_object.h"
#include "hearth/nav_agent.h"
#include "hearth/time.h"
#include "hearth/world.h"
#include "hub/entity_event_handler.h"

namespace Emberwild::AI {

HEARTH_REGISTER(CreatureDeath) { fields.Add("m_CorpseTime", &CreatureDeath::m_CorpseTime); }

namespace {
using ChangeListener = Value<float>::ChangeListener;
}  // namespace

void CreatureDeath::Start() {
  EntityEventHandler* hub = Entity();
  if (hub == nullptr) return;
  m_Listened = hub;
  hub->Health.AddChangeListener(ChangeListener::Bind<&CreatureDeath::OnChanged_Health>(this));
}

void CreatureDeath::OnDestroy() {
  if (m_Listened) m_Listened->Health.RemoveChangeListener(ChangeListener::Bind<&CreatureDeath::OnChanged_Health>(this));
}

void CreatureDeath::OnChanged_Health() {
  // Once m_Dead is set, later health changes are ignored, even a rise above 0, so Death is not
  // sent twice.
  if (m_Dead || !m_Listened || m_Listened->Health.Get() > 0) return;
  m_Dead = true;
  m_DeathTime = hearth::Time::Now();
  // A dead creature neither thinks nor senses nor walks; its running action lets go first.
  if (auto* brain = GetComponent<AIBrain>()) {
    brain->Stop();
    brain->SetEnabled(false);
  }
  if (auto* settings = GetComponent<AISettings>()) settings->SetEnabled(false);
  if (auto* agent = GetComponent<hearth::NavMeshAgent>()) agent->SetEnabled(false);
  if (auto* animator = GetComponentInChildren<hearth::Animator>()) {
    if (animator->ParameterExists("Dead")) animator->SetBool("Dead", true);
  }
  // Sent last, so receivers find IsDead true and the brain, senses and agent already disabled.
  m_Listened->Death.Send();
}

void CreatureDeath::Update() {
  if (m_Dead && m_CorpseTime > 0 && hearth::Time::Now() - m_DeathTime >= m_CorpseTime)
    hearth::Destroy(&GetGameObject());
}

}  // namespace Emberwild::AI
