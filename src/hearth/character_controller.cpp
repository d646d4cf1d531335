#include "hearth/character_controller.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "hearth/collider.h"
#include "hearth/game_object.h"
#include "hearth/log.h"
#include "hearth/physics_world.h"
#include "hearth/time.h"
#include "hearth/world.h"

namespace hearth {

HEARTH_REGISTER(CharacterController) {
  fields.Add("m_SlopeLimit", &CharacterController::m_SlopeLimit);
  fields.Add("m_StepOffset", &CharacterController::m_StepOffset);
  fields.Add("m_SkinWidth", &CharacterController::m_SkinWidth);
  fields.Add("m_CollisionMask", &CharacterController::m_CollisionMask);
}

namespace {

constexpr int kSlideIterations = 4;
constexpr int kDepenetrations = 4;
constexpr float kTiny = 1e-5f;
/// How far past an edge the character looks for what it stands on.
constexpr float kEdgeReach = 0.05f;

/// The capsule as offsets of its cap centres from the object's position.
struct CapsuleShape {
  Vector3 offsetA;
  Vector3 offsetB;
  float radius = 0;
};

CapsuleShape ShapeOf(const CapsuleCollider& capsule) {
  const Transform& transform = capsule.GetTransform();
  Vector3 scale = transform.LossyScale();
  scale = {std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)};
  int axis = std::clamp(capsule.Direction(), 0, 2);
  Vector3 local = axis == 0 ? Vector3::Right() : axis == 1 ? Vector3::Up() : Vector3::Forward();
  float along = axis == 0 ? scale.x : axis == 1 ? scale.y : scale.z;
  float across = axis == 0   ? std::max(scale.y, scale.z)
                 : axis == 1 ? std::max(scale.x, scale.z)
                             : std::max(scale.x, scale.y);
  CapsuleShape shape;
  shape.radius = std::max(std::fabs(capsule.Radius()) * across, 1e-4f);
  float half = std::max(std::fabs(capsule.Height()) * along * 0.5f - shape.radius, 0.0f);
  Vector3 centre = transform.TransformPoint(capsule.Center()) - transform.Position();
  Vector3 direction = transform.Rotation() * local;
  shape.offsetA = centre - direction * half;
  shape.offsetB = centre + direction * half;
  return shape;
}

/// One move's worth of sweeping, from a position that it updates.
class Mover {
 public:
  Mover(PhysicsWorld& physics, const CapsuleShape& shape, SweepFilter filter, float skin, float minGroundY)
      : m_Physics(physics), m_Shape(shape), m_Filter(filter), m_Skin(skin), m_MinGroundY(minGroundY) {}

  Vector3 position;
  /// The highest edge it may stand on: the feet at the start of the move plus the step.
  float highestEdge = 0;
  CollisionFlags flags = CollisionFlags::None;
  Vector3 groundNormal = Vector3::Up();

  bool Walkable(Vector3 normal) const { return normal.y >= m_MinGroundY; }

  /// Whether a hit holds the character up: walkable ground, or the top edge of something
  /// walkable that the round bottom rests on.
  bool Supports(const SweepHit& hit, Vector3& support) {
    if (Walkable(hit.normal)) {
      support = hit.normal;
      return true;
    }
    float bottom = position.y + std::min(m_Shape.offsetA.y, m_Shape.offsetB.y);
    // An edge above the step it may climb is a wall, however round the bottom that meets it.
    if (hit.point.y >= bottom || hit.point.y > highestEdge) return false;
    Vector3 towardsCharacter(hit.normal.x, 0, hit.normal.z);
    if (towardsCharacter.SqrMagnitude() < kTiny) return false;
    // Just past the edge, away from the character, the surface it stands on.
    Vector3 probe = hit.point - towardsCharacter.Normalized() * kEdgeReach + Vector3(0, kEdgeReach, 0);
    RaycastHit below;
    if (!m_Physics.Raycast(Ray(probe, Vector3(0, -1, 0)), 2 * kEdgeReach, m_Filter.layerMask,
                           QueryTriggerInteraction::Ignore, &below) ||
        !Walkable(below.normal))
      return false;
    support = below.normal;
    return true;
  }

  bool Sweep(Vector3 direction, float distance, SweepHit& hit) {
    return m_Physics.SweepCapsule(position + m_Shape.offsetA, position + m_Shape.offsetB, m_Shape.radius, direction,
                                  distance, m_Filter, hit);
  }

  void Depenetrate() {
    for (int i = 0; i < kDepenetrations; ++i) {
      Vector3 push = m_Physics.CapsulePenetration(position + m_Shape.offsetA, position + m_Shape.offsetB,
                                                  m_Shape.radius, m_Filter);
      if (push.SqrMagnitude() < kTiny * kTiny) return;
      position += push + push.Normalized() * kTiny;
    }
  }

  /// Moves by `motion`, sliding along what it meets.
  void Slide(Vector3 motion, bool sideways) {
    Vector3 remaining = motion;
    Vector3 firstNormal;
    for (int i = 0; i < kSlideIterations && remaining.SqrMagnitude() > kTiny * kTiny; ++i) {
      float length = remaining.Magnitude();
      Vector3 direction = remaining / length;
      SweepHit hit;
      if (!Sweep(direction, length + m_Skin, hit)) {
        position += remaining;
        return;
      }
      float travel = std::clamp(hit.distance - m_Skin, 0.0f, length);
      position += direction * travel;
      remaining = direction * (length - travel);
      Vector3 normal = hit.normal;
      bool ground = Walkable(normal);
      if (!sideways && direction.y < 0 && Supports(hit, groundNormal)) {
        flags |= CollisionFlags::Below;
        return;
      }
      if (normal.y < -0.5f) {
        flags |= CollisionFlags::Above;
      } else {
        flags |= CollisionFlags::Sides;
      }
      // Walls stop the walk without lifting it; only walkable slopes lead up.
      if (sideways && !ground) {
        Vector3 flat(normal.x, 0, normal.z);
        if (flat.SqrMagnitude() > kTiny) normal = flat.Normalized();
      }
      remaining -= normal * Dot(remaining, normal);
      if (i > 0) {
        // Between two surfaces the only way on is along their crease.
        Vector3 crease = Cross(firstNormal, normal);
        if (crease.SqrMagnitude() > kTiny) {
          crease = crease.Normalized();
          remaining = crease * Dot(remaining, crease);
        }
      }
      firstNormal = normal;
    }
  }

 private:
  PhysicsWorld& m_Physics;
  CapsuleShape m_Shape;
  SweepFilter m_Filter;
  float m_Skin;
  float m_MinGroundY;
};

}  // namespace

void CharacterController::OnEnable() {
  // The capsule becomes a moving collider once it belongs to a character.
  if (auto* capsule = GetComponent<CapsuleCollider>()) GetWorld().Physics().ShapeChanged(*capsule);
}

void CharacterController::Teleport(Vector3 position) {
  GetTransform().SetPosition(position);
  m_Grounded = false;
  m_Velocity = Vector3();
  m_GroundNormal = Vector3::Up();
  m_Flags = CollisionFlags::None;
}

CollisionFlags CharacterController::Move(Vector3 motion) {
  Transform& transform = GetTransform();
  auto* capsule = GetComponent<CapsuleCollider>();
  if (capsule == nullptr) {
    Log::Error("[CharacterController] - " + GetGameObject().Name() + " has no CapsuleCollider to move.");
    return CollisionFlags::None;
  }
  const Vector3 start = transform.Position();
  const float skin = std::max(m_SkinWidth, 1e-3f);
  const float minGroundY = std::cos(std::clamp(m_SlopeLimit, 0.0f, 90.0f) * std::numbers::pi_v<float> / 180.0f);
  Mover mover(GetWorld().Physics(), ShapeOf(*capsule), SweepFilter{m_CollisionMask, &transform}, skin, minGroundY);
  mover.position = start;
  mover.Depenetrate();
  mover.highestEdge = mover.position.y + std::max(m_StepOffset, 0.0f);

  const Vector3 sideways(motion.x, 0, motion.z);
  const float vertical = motion.y;
  const bool walking = m_Grounded && vertical <= 0 && sideways.SqrMagnitude() > kTiny * kTiny;

  // Up: the rise of a jump, or the step a walk may climb.
  float stepped = 0;
  float rise = std::max(vertical, 0.0f) + (walking ? std::max(m_StepOffset, 0.0f) : 0.0f);
  if (rise > 0) {
    float before = mover.position.y;
    mover.Slide(Vector3(0, rise, 0), false);
    if (walking) stepped = std::max(mover.position.y - before, 0.0f);
  }
  mover.Slide(sideways, true);
  // Down: back off the step, then the fall, then keep to the ground over small drops.
  if (vertical <= 0) {
    float drop = stepped - vertical;
    if (drop > 0) mover.Slide(Vector3(0, -drop, 0), false);
    if (!HasFlags(mover.flags, CollisionFlags::Below) && (m_Grounded || stepped > 0)) {
      SweepHit hit;
      if (mover.Sweep(Vector3(0, -1, 0), std::max(m_StepOffset, 0.0f) + skin, hit)) {
        Vector3 before = mover.position;
        mover.position.y -= std::max(hit.distance - skin, 0.0f);
        if (mover.Supports(hit, mover.groundNormal))
          mover.flags |= CollisionFlags::Below;
        else
          mover.position = before;
      }
    }
  }

  transform.SetPosition(mover.position);
  m_Flags = mover.flags;
  m_Grounded = HasFlags(m_Flags, CollisionFlags::Below);
  m_GroundNormal = m_Grounded ? mover.groundNormal : Vector3::Up();
  float seconds = Time::DeltaTime();
  m_Velocity = seconds > 0 ? (mover.position - start) / seconds : Vector3();
  return m_Flags;
}

}  // namespace hearth
