/*
 * Turns time spent in a trigger into health loss: each stay callback looks for a hub on the
 * touching object and offers its `ChangeHealth` a negative delta.
 */
#include "hub/damage_area.h"

#include <algorithm>

#include "hearth/collider.h"
#include "hearth/field_codec.h"
#include "hearth/game_object.h"
#include "hearth/random.h"
#include "hearth/time.h"
#include "hub/entity_event_handler.h"

namespace Emberwild {

HEARTH_REGISTER(DamageArea) {
  fields.Add("Active", &DamageArea::Active);
  fields.Add("m_DamagePerSecond", &DamageArea::m_DamagePerSecond);
}

// Trigger callbacks reach disabled behaviours too; a zone switched off in content stays harmless.
void DamageArea::OnTriggerStay(hearth::Collider& other) {
  if (!Active || !IsEnabled()) return;
  EntityEventHandler* entity = other.GetGameObject().GetComponent<EntityEventHandler>();
  if (entity == nullptr) return;
  // The two bounds may be set in either order, so they are sorted before the draw.
  const float low = std::min(m_DamagePerSecond.x, m_DamagePerSecond.y);
  const float high = std::max(m_DamagePerSecond.x, m_DamagePerSecond.y);
  HealthEventData damage;
  // A rate times the step's length: 4 per second over a 0.02 s step gives a delta of -0.08.
  damage.Delta = -(hearth::Random::Range(low, high) * hearth::Time::DeltaTime());
  damage.AffectedCollider = &other;
  entity->ChangeHealth.Try(damage);
}

}  // namespace Emberwild
