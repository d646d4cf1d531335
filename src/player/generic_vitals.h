#pragma once
/// The health rule of every living thing: what a change does, and regeneration.

#include "hearth/type_registry.h"
#include "hub/health_event_data.h"
#include "player/entity_behaviour.h"

namespace Emberwild {

/// How a stat refills by itself: a speed, and a pause after each loss.
struct StatRegenData {
  HEARTH_STRUCT(StatRegenData)

  bool m_Enabled = true;
  /// Seconds after a loss before refilling resumes.
  float m_Pause = 2;
  /// Points per second.
  float m_Speed = 10;
  /// Game-clock seconds from which refilling may run.
  float m_NextRegenTime = 0;

  /// Enabled, and the game clock has reached the end of the pause.
  bool CanRegenerate() const;
  /// The points to restore this frame.
  float RegenDelta() const;
  /// Holds refilling back for `m_Pause` seconds from now.
  void Pause();
};

/// The share of a change that remains after the player's defence, for gains and losses alike;
/// a defence of 100 or more leaves nothing (it never turns a hit into a heal).
float ScaleByDefense(float delta, int defense);

/// The tryer of its entity's `ChangeHealth`; base of the entity, player, animal and building-piece vitals.
class GenericVitals : public EntityBehaviour {
  HEARTH_TYPE(GenericVitals, EntityBehaviour)
 public:
  StatRegenData m_HealthRegeneration;
  /// The share of every loss that is absorbed.
  float m_Resistance = 0.1f;

  /// Decides a health change and writes `Health`; refuses on the dead, heals at full health and
  /// changes that are not a number.
  virtual bool Try_ChangeHealth(const HealthEventData& data);

 protected:
  /// The hub's tryer: may rewrite `data` before deciding it, and the hub's listeners hear the
  /// change as it leaves here. By default it decides the change as it came.
  virtual bool Try_ChangeHealthInPlace(HealthEventData& data);

  void Start() override;
  void Update() override;
  void OnDestroy() override;

  /// Makes this vitals (its most derived `Try_ChangeHealth`) the tryer of its entity's `ChangeHealth`.
  void InstallTryer();
};

}  // namespace Emberwild
