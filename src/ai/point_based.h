#pragma once
/// Actions that walk a creature from point to point: the patrol and the search for food.

#include <span>
#include <string>
#include <utility>
#include <vector>

#include "ai/action.h"
#include "hearth/math.h"

namespace Emberwild::AI::Actions {

/// How the next point is chosen.
enum class PointOrder { Sequenced = 0, Random = 1 };

/// Visits points scattered around the creature at its start, or those of tagged scene objects.
class PointBased : public Action {
  HEARTH_TYPE(PointBased, Action)
 public:
  /// Runs to the points rather than walking.
  bool m_IsUrgent = false;
  PointOrder m_PointSequence = PointOrder::Sequenced;
  /// Takes the points from objects tagged `m_PointTag` instead of scattering them.
  bool m_UsePredefinedPoints = false;
  std::string m_PointTag;
  int m_PointAmount = 5;
  /// Radius of the scatter, units.
  int m_PointMaxRadius = 15;
  int m_CurrentIndex = 0;
  std::vector<hearth::Vector3> m_PointPositions;

  void OnStart(AIBrain& brain) override;
  bool CanActivate(AIBrain& brain) override;
  void Activate(AIBrain& brain) override;
  void OnUpdate(AIBrain& brain) override;
  void OnDeactivation(AIBrain& brain) override;
  bool IsDone(AIBrain& brain) override;
  /// Moves on to another point; with a single point there is none, and it stays.
  void ChangePatrolPoint();
  /// The point being visited; the creature's own place when there are no points.
  hearth::Vector3 CurrentPoint(const AIBrain& brain) const;
};

}  // namespace Emberwild::AI::Actions

template <>
struct hearth::EnumNames<Emberwild::AI::Actions::PointOrder> {
  static std::span<const std::pair<const char*, int>> Get() {
    static constexpr std::pair<const char*, int> names[] = {{"Sequenced", 0}, {"Random", 1}};
    return names;
  }
};
