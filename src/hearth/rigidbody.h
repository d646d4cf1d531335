#pragma once
// Rigid bodies: the colliders on an object and its children (down to the next body) move
// together under gravity, forces and contacts, and the body writes its pose back to the
// object's transform after each physics step. A kinematic body follows its transform and
// pushes others. Boxes, spheres and capsules make up a body's shape; triggers and meshes
// under it move with it on their own.

#include "hearth/component.h"
#include "hearth/math.h"

namespace hearth {

struct BodyProxy;

/// How AddForce reads its vector.
enum class ForceMode {
  Force,           ///< newtons, spread over the next physics step
  Acceleration,    ///< units per second squared over the next step, whatever the mass
  Impulse,         ///< newton-seconds, at once
  VelocityChange,  ///< units per second, at once, whatever the mass
};

/// A simulated body. Its enable flag takes it out of the simulation like an inactive object.
class Rigidbody final : public Behaviour {
  HEARTH_TYPE(Rigidbody, Behaviour)
 public:
  ~Rigidbody() override;

  float Mass() const { return m_Mass; }
  void SetMass(float mass);
  /// Linear drag: the share of velocity lost per second, roughly.
  float Drag() const { return m_Drag; }
  void SetDrag(float drag);
  float AngularDrag() const { return m_AngularDrag; }
  void SetAngularDrag(float drag);
  bool UseGravity() const { return m_UseGravity; }
  void SetUseGravity(bool use);
  bool IsKinematic() const { return m_IsKinematic; }
  void SetIsKinematic(bool kinematic);
  /// Radians per second; angular velocities are held to it (7 by default).
  float MaxAngularVelocity() const { return m_MaxAngularVelocity; }
  void SetMaxAngularVelocity(float radiansPerSecond);

  /// Units per second, world space.
  Vector3 Velocity() const;
  void SetVelocity(Vector3 velocity);
  /// Radians per second about each world axis.
  Vector3 AngularVelocity() const;
  /// Held to the maximum angular velocity.
  void SetAngularVelocity(Vector3 radiansPerSecond);
  void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
  /// A force at a world point, which also turns the body.
  void AddForceAtPosition(Vector3 force, Vector3 position, ForceMode mode = ForceMode::Force);
  void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
  /// Moves a kinematic body so that it sweeps others along; places any other body.
  void MovePosition(Vector3 position);
  void MoveRotation(Quaternion rotation);

  bool IsSleeping() const;
  void WakeUp();
  void Sleep();

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class PhysicsWorld;
  void Changed();
  float m_Mass = 1;
  float m_Drag = 0;
  float m_AngularDrag = 0.05f;
  bool m_UseGravity = true;
  bool m_IsKinematic = false;
  float m_MaxAngularVelocity = 7;
  BodyProxy* m_Proxy = nullptr;
};

}  // namespace hearth
