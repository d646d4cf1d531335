#pragma once
/// A collider of a player's or creature's body that passes the blows it takes to its entity.

#include "hearth/component.h"
#include "hearth/object.h"
#include "hub/damageable.h"

namespace hearth {
class Collider;
class Rigidbody;
}  // namespace hearth

namespace Emberwild {

class EntityEventHandler;

/// On a collider under an entity hub.
class HitBox : public hearth::Behaviour, public IDamageable {
  HEARTH_TYPE(HitBox, hearth::Behaviour)
 public:
  /// Multiplies the damage of a blow here (2 on a head).
  float m_DamageMultiplier = 1;
  /// The body has no physical ragdoll part here: a killing blow pushes nothing.
  bool NoRig = false;
  hearth::Ref<hearth::Collider> m_Collider;
  hearth::Ref<hearth::Rigidbody> m_Rigidbody;
  /// The nearest entity hub on the object or above it; found on the first frame.
  hearth::Ref<EntityEventHandler> m_ParentEntity;

  /// Passes the scaled damage to the entity while it lives; a killing blow (the health now
  /// exactly 0) pushes the body along the blow. A disabled hit box ignores it.
  void ReceiveDamage(const HealthEventData& data) override;

 protected:
  void Start() override;
};

}  // namespace Emberwild
