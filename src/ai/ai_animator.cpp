/*
 * Turns health changes into a flinch. Start subscribes to the entity's ChangeHealth event, a loss
 * then sets a layer weight and a trigger, and OnDestroy unsubscribes.
 */
#include "ai/ai_animator.h"

#include <cmath>

#include "hearth/field_codec.h"
#include "hearth/game_object.h"

namespace Emberwild::AI {

namespace {
using HealthListener = Attempt<HealthEventData>::Listener;
constexpr int kFlinchLayer = 1;
}  // namespace

HEARTH_REGISTER(AIAnimator) { fields.Add("m_Animator", &AIAnimator::m_Animator); }

void AIAnimator::Start() {
  if (!m_Animator) m_Animator = GetComponentInChildren<hearth::Animator>(true);
  EntityEventHandler* entity = Entity();
  if (entity == nullptr) return;
  // Kept so that OnDestroy unsubscribes from the same handler.
  m_Listened = entity;
  entity->ChangeHealth.AddListener(HealthListener::Bind<&AIAnimator::OnChanged_Health>(this));
}

void AIAnimator::OnDestroy() {
  if (m_Listened) m_Listened->ChangeHealth.RemoveListener(HealthListener::Bind<&AIAnimator::OnChanged_Health>(this));
}

void AIAnimator::OnChanged_Health(const HealthEventData& data) {
  // The negated test also turns away a NaN Delta.
  if (!(data.Delta < 0) || !m_Animator) return;
  // A Delta of -25 gives a weight of 0.25.
  m_Animator->SetLayerWeight(kFlinchLayer, std::fabs(data.Delta) / 100);
  m_Animator->SetTrigger("Get Hit");
}

}  // namespace Emberwild::AI
