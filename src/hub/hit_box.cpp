/*
 * Forwards blows on one collider to the entity hub above it. `Start` finds the hub and fills the
 * references left unset; `ReceiveDamage` offers the hub a scaled copy of the blow, then pushes the
 * rigidbody if health stands at 0.
 */
#include "hub/hit_box.h"

#include "hearth/collider.h"
#include "hearth/field_codec.h"
#include "hearth/game_object.h"
#include "hearth/log.h"
#include "hearth/rigidbody.h"
#include "hub/entity_event_handler.h"

namespace Emberwild {

HEARTH_REGISTER(HitBox) {
  fields.Add("m_DamageMultiplier", &HitBox::m_DamageMultiplier);
  fields.Add("NoRig", &HitBox::NoRig);
  fields.Add("m_Collider", &HitBox::m_Collider);
  fields.Add("m_Rigidbody", &HitBox::m_Rigidbody);
}

void HitBox::Start() {
  m_ParentEntity = GetComponentInParent<EntityEventHandler>(true);
  if (!m_ParentEntity) {
    hearth::Log::Error("[" + GetGameObject().Name() +
                       "] This HitBox is not under an entity, like a player, animal, etc, it has no purpose.");
    // Once disabled, the box is also passed over by `FindOnObject`.
    SetEnabled(false);
    return;
  }
  if (!m_Collider) m_Collider = GetComponent<hearth::Collider>();
  if (!NoRig && !m_Rigidbody) m_Rigidbody = GetComponent<hearth::Rigidbody>();
}

void HitBox::ReceiveDamage(const HealthEventData& data) {
  EntityEventHandler* entity = m_ParentEntity.Get();
  if (!IsEnabled() || entity == nullptr) return;
  // A dead entity takes no more damage but still reaches the push below, so later blows keep
  // moving the body.
  if (entity->Health.Get() > 0) {
    // The caller's record is const, so a copy is scaled: a delta of -10 with a multiplier of 2 is
    // offered as -20.
    HealthEventData scaled = data;
    scaled.Delta *= m_DamageMultiplier;
    if (!scaled.AffectedCollider) scaled.AffectedCollider = m_Collider;
    entity->ChangeHealth.Try(scaled);
  }
  if (NoRig) return;
  hearth::Rigidbody* body = m_Rigidbody.Get();
  // Health is read again because the attempt above may just have brought it to 0.
  if (body != nullptr && entity->Health.Get() == 0)
    body->AddForceAtPosition(data.HitDirection * data.HitImpulse, data.HitPoint, hearth::ForceMode::Impulse);
}

}  // namespace Emberwild
