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

  /// Kilograms (1 by default).
  float Mass() const { return m_Mass; }
  /// Changes the mass; forces and contacts use it from the next step.
  void SetMass(float mass);
  /// Linear drag: the share of velocity lost per second, roughly.
  float Drag() const { return m_Drag; }
  /// Changes the linear drag.
  void SetDrag(float drag);
  /// The same for turning (0.05 by default).
  float AngularDrag() const { return m_AngularDrag; }
  /// Changes the angular drag.
  void SetAngularDrag(float drag);
  /// Whether gravity pulls it.
  bool UseGravity() const { return m_UseGravity; }
  /// Lets gravity pull it, or not.
  void SetUseGravity(bool use);
  /// Follows its transform instead of being simulated.
  bool IsKinematic() const { return m_IsKinematic; }
  /// Hands it to its transform, or to the simulation (from rest).
  void SetIsKinematic(bool kinematic);
  /// Radians per second; angular velocities are held to it (7 by default).
  float MaxAngularVelocity() const { return m_MaxAngularVelocity; }
  /// Changes the limit, holding the present spin to it.
  void SetMaxAngularVelocity(float radiansPerSecond);

  /// Units per second, world space.
  Vector3 Velocity() const;
  /// Sets the velocity and wakes the body.
  void SetVelocity(Vector3 velocity);
  /// Radians per second about each world axis.
  Vector3 AngularVelocity() const;
  /// Held to the maximum angular velocity.
  void SetAngularVelocity(Vector3 radiansPerSecond);
  /// Pushes the body at its centre; wakes it.
  void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
  /// A force at a world point, which also turns the body.
  void AddForceAtPosition(Vector3 force, Vector3 position, ForceMode mode = ForceMode::Force);
  /// Turns the body about each world axis; wakes it.
  void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
  /// Moves a kinematic body so that it sweeps others along; places any other body.
  void MovePosition(Vector3 position);
  /// Turns a kinematic body so that it sweeps others along; turns any other body.
  void MoveRotation(Quaternion rotation);

  /// At rest and left out of the simulation until something touches or pushes it.
  bool IsSleeping() const;
  /// Brings a sleeping body back into the simulation.
  void WakeUp();
  /// Stops the body and puts it to sleep.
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
