#pragma once
/// A creature's flinch when it is hurt.

#include "hearth/animator.h"
#include "hearth/object.h"
#include "hub/health_event_data.h"
#include "player/entity_behaviour.h"

namespace Emberwild::AI {

/// Shows a creature's accepted losses on its animator: the flinch layer weighs the loss, and
/// the "Get Hit" trigger fires.
class AIAnimator : public EntityBehaviour {
  HEARTH_TYPE(AIAnimator, EntityBehaviour)
 public:
  /// The creature's animator; the first one on it or below it when not set.
  hearth::Ref<hearth::Animator> m_Animator;

  /// Flinches for a loss; a gain does nothing.
  void OnChanged_Health(const HealthEventData& data);

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  hearth::Ref<EntityEventHandler> m_Listened;
};

}  // namespace Emberwild::AI
