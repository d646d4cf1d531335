#pragma once
// A character that walks: it moves the CapsuleCollider of its object by sweeping it through
// the world, sliding along what it meets, stepping up low edges and keeping to the ground
// on its way down slopes and steps. Triggers never stop it; they hear it like a kinematic
// body. It is not pushed by anything: only Move moves it.

#include "hearth/component.h"
#include "hearth/math.h"
#include "hearth/physics.h"

namespace hearth {

/// Which sides of the capsule met something during a move; flags, combined with `|`.
enum class CollisionFlags { None = 0, Sides = 1, Above = 2, Below = 4 };

/// Both sets of flags.
constexpr CollisionFlags operator|(CollisionFlags a, CollisionFlags b) {
  return static_cast<CollisionFlags>(static_cast<int>(a) | static_cast<int>(b));
}
/// Adds flags, keeping those already set.
constexpr CollisionFlags& operator|=(CollisionFlags& a, CollisionFlags b) { return a = a | b; }
/// Whether `flags` has every flag of `wanted`.
constexpr bool HasFlags(CollisionFlags flags, CollisionFlags wanted) {
  return (static_cast<int>(flags) & static_cast<int>(wanted)) == static_cast<int>(wanted);
}

/// Moves its object's capsule with collisions. Needs a CapsuleCollider on the same object.
class CharacterController final : public Behaviour {
  HEARTH_TYPE(CharacterController, Behaviour)
 public:
  /// Steepest ground it stands on, degrees; steeper ground it slides down.
  float m_SlopeLimit = 45;
  /// Highest edge it steps onto while walking on the ground, units.
  float m_StepOffset = 0.3f;
  /// The gap it keeps from what it touches, units.
  float m_SkinWidth = 0.02f;
  /// Layers it collides with.
  int m_CollisionMask = Physics::kAllLayers;

  /// Moves by `motion` (world units) as far as the world lets it; what it met on the way.
  CollisionFlags Move(Vector3 motion);
  /// Puts the character at a world position without sweeping, on no ground.
  void Teleport(Vector3 position);
  /// On walkable ground after the last move.
  bool IsGrounded() const { return m_Grounded; }
  /// Of the last move: distance moved over the frame's (or fixed step's) time.
  Vector3 Velocity() const { return m_Velocity; }
  /// What the last move met.
  CollisionFlags Flags() const { return m_Flags; }
  /// The ground's normal under the character; up when it has none.
  Vector3 GroundNormal() const { return m_GroundNormal; }

 protected:
  void OnEnable() override;

 private:
  bool m_Grounded = false;
  Vector3 m_Velocity;
  Vector3 m_GroundNormal = Vector3::Up();
  CollisionFlags m_Flags = CollisionFlags::None;
};

}  // namespace hearth
