#pragma once
/// A creature's senses: the view cone, the targets still in range, the hearing of gunshots.

#include <vector>

#include "hearth/field_codec.h"
#include "hearth/game_object.h"
#include "hearth/object.h"
#include "hearth/transform.h"

namespace hearth {
class Collider;
}  // namespace hearth

namespace Emberwild::AI {

class AIBrain;

/// Looks for the player every `m_TargetSearchDelay` seconds inside a sphere, through a cone.
struct EntityDetection {
  HEARTH_STRUCT(EntityDetection)

  /// The target the chase ran to; the blow lands on it.
  hearth::Ref<hearth::GameObject> LastChasedTarget;
  /// Seconds between two searches; 0 switches the senses off.
  float m_TargetSearchDelay = 0;
  /// Where the creature looks from, and which way; the creature's root when not set.
  hearth::Ref<hearth::Transform> m_Eyes;
  /// The whole view cone, degrees.
  int m_ViewAngle = 120;
  /// Radius of the search sphere, units.
  int m_ViewRadius = 3;
  /// How far a gunshot is heard, units.
  int m_HearRange = 50;
  /// Layers searched for targets.
  int m_SpotMask = -1;
  /// Layers that block the view.
  int m_ObstacleMask = 0;
  /// The targets seen at the last search.
  std::vector<hearth::Ref<hearth::GameObject>> m_VisibleTargets;
  /// Targets once seen and still inside the search sphere.
  std::vector<hearth::Ref<hearth::GameObject>> m_StillInRangeTargets;
  /// The creature's root, set at start.
  hearth::Ref<hearth::Transform> m_Transform;
  float m_LastTargetFindTime = 0;

  void Initialize(hearth::Transform& transform) { m_Transform = &transform; }
  /// Searches when the delay has passed, and writes "Player in sight" into the world state.
  void Update(AIBrain& brain);
  /// A target once seen is still inside the search sphere.
  bool HasTarget() const;
  bool HasVisibleTarget() const { return !m_VisibleTargets.empty(); }
  /// A uniformly random target still in range; null without one.
  hearth::Transform* GetRandomTarget() const;
  /// The players inside the sphere and the cone that no obstacle hides, in collider order.
  std::vector<hearth::Ref<hearth::GameObject>> GetVisibleTargets() const;
  /// Adds what is seen now, then drops what has left the sphere.
  void GetTargetsStillInRange();
  std::vector<hearth::Collider*> GetCollidersInRange() const;
  /// Whether a gunshot at `position` is inside the hearing range.
  bool CanHear(hearth::Vector3 position) const;

 private:
  std::vector<hearth::Collider*> m_InRange;  // the colliders of the current search
};

}  // namespace Emberwild::AI
