#pragma once
/// What ends a creature: its death message once its health runs out, and the body left behind.

#include "hearth/component.h"
#include "player/entity_behaviour.h"

namespace Emberwild::AI {

/// On the creature's root. When the health reaches 0 the hub's `Death` goes out once, the
/// brain, senses and legs stop, the animator's "Dead" flag falls, and the body is removed
/// `m_CorpseTime` seconds later.
class CreatureDeath : public EntityBehaviour {
  HEARTH_TYPE(CreatureDeath, EntityBehaviour)
 public:
  /// Seconds the body lies before it goes; 0 or less keeps it.
  float m_CorpseTime = 30;

  bool IsDead() const { return m_Dead; }
  void OnChanged_Health();

 protected:
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  bool m_Dead = false;
  float m_DeathTime = 0;
  hearth::Ref<EntityEventHandler> m_Listened;
};

}  // namespace Emberwild::AI
