#pragma once
/// A zone that hurts whatever with an entity hub stays in its trigger (a fire, a thorn bush).

#include "hearth/component.h"
#include "hearth/math.h"

namespace Emberwild {

/// Sits on an object with a trigger collider; while `Active` and enabled it tries the
/// `ChangeHealth` of every entity hub on an object that stays in the trigger, each physics step.
class DamageArea : public hearth::Behaviour {
  HEARTH_TYPE(DamageArea, hearth::Behaviour)
 public:
  /// Whether the zone hurts now; its owner switches it (a station while it burns).
  bool Active = false;
  /// Damage per second, drawn anew each step between these two bounds.
  hearth::Vector2 m_DamagePerSecond{3, 5};

 protected:
  void OnTriggerStay(hearth::Collider& other) override;
};

}  // namespace Emberwild
