#pragma once
/// The search for food and the meal that satisfy a creature's hunger.

#include "ai/point_based.h"

namespace Emberwild::AI::Actions {

/// Wants "Is Hungry"; walks to a food point and brings about "Next To Food".
class FindFood : public PointBased {
  HEARTH_TYPE(FindFood, PointBased)
 public:
  void OnStart(AIBrain& brain) override;
  bool CanActivate(AIBrain& brain) override;
};

/// Wants "Next To Food"; eats for `m_EatTime` and brings about "Is Hungry" = false.
class Eat : public Action {
  HEARTH_TYPE(Eat, Action)
 public:
  /// Seconds a meal takes.
  float m_EatTime = 5;
  bool m_IsDoneEating = false;
  float m_EatStartTime = 0;

  void OnStart(AIBrain& brain) override;
  void Activate(AIBrain& brain) override;
  void OnUpdate(AIBrain& brain) override;
  void OnDeactivation(AIBrain& brain) override;
  bool IsDone(AIBrain& brain) override;
  void ResetValues() override;
};

}  // namespace Emberwild::AI::Actions
