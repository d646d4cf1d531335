/*
 * Keeps a body's settings and passes its motion to the matching Bullet body, which the physics
 * world makes. Setters store the value and report it through Changed, while velocities and sleep
 * live only in the Bullet body. Calls on motion go through Live first, so changes still pending
 * are applied before the body is read or pushed. Without a physics world or a proxy, velocities
 * read as zero and pushes are dropped.
 */
#include "hearth/rigidbody.h"

#include <algorithm>

#include "hearth/game_object.h"
#include "hearth/physics_bullet.h"
#include "hearth/physics_world.h"
#include "hearth/world.h"

namespace hearth {

// These names are the keys used in content, so renaming one breaks the templates that set it.
// m_Proxy stays out because it is runtime state.
HEARTH_REGISTER(Rigidbody) {
  fields.Add("m_Mass", &Rigidbody::m_Mass);
  fields.Add("m_Drag", &Rigidbody::m_Drag);
  fields.Add("m_AngularDrag", &Rigidbody::m_AngularDrag);
  fields.Add("m_UseGravity", &Rigidbody::m_UseGravity);
  fields.Add("m_IsKinematic", &Rigidbody::m_IsKinematic);
  fields.Add("m_MaxAngularVelocity", &Rigidbody::m_MaxAngularVelocity);
}

namespace {
/// The Bullet body of a live, simulated rigid body, brought up to date; null otherwise.
btRigidBody* Live(const Rigidbody& body, BodyProxy* const& proxy) {
  PhysicsWorld* physics = body.GetWorld().PhysicsIfCreated();
  if (physics == nullptr) return nullptr;
  // Sync may set or clear the proxy. It is passed by reference so that the test below sees the
  // pointer as it is after the sync, not a stale copy.
  physics->Sync();
  return proxy != nullptr ? proxy->rigid.get() : nullptr;
}

// Shortens a spin to the limit and keeps its axis; a negative limit counts as 0. With limit 7, (0,
// 14, 0) has length 14 and is scaled by 0.5 to (0, 7, 0).
btVector3 Held(const btVector3& spin, float limit) {
  btScalar length = spin.length();
  limit = std::max(limit, 0.0f);
  return length > limit && length > 0 ? spin * (limit / length) : spin;
}
}  // namespace

Rigidbody::~Rigidbody() {
  if (m_Proxy != nullptr) {
    m_Proxy->counted = nullptr;  // its transform may be freed already
    m_Proxy->world->RemoveBody(*m_Proxy);
  }
}

// Enabling asks for the physics world outright; the other calls here use PhysicsIfCreated and do
// nothing when it returns null.
void Rigidbody::OnEnable() { GetWorld().Physics().Add(*this); }

void Rigidbody::OnDisable() {
  if (PhysicsWorld* physics = GetWorld().PhysicsIfCreated()) physics->Remove(*this);
}

void Rigidbody::OnDestroy() {}

void Rigidbody::Changed() {
  if (PhysicsWorld* physics = GetWorld().PhysicsIfCreated()) physics->BodyChanged(*this);
}

// ---------------------------------------------------------------- settings

void Rigidbody::SetMass(float mass) {
  m_Mass = mass;
  Changed();
}

void Rigidbody::SetDrag(float drag) {
  m_Drag = drag;
  Changed();
}

void Rigidbody::SetAngularDrag(float drag) {
  m_AngularDrag = drag;
  Changed();
}

void Rigidbody::SetUseGravity(bool use) {
  m_UseGravity = use;
  Changed();
}

void Rigidbody::SetIsKinematic(bool kinematic) {
  // Setting the present value again must not reach the code below, which would stop a moving body.
  if (kinematic == m_IsKinematic) return;
  m_IsKinematic = kinematic;
  Changed();
  // A body let go by its animation starts from rest, not with the speed of its last move.
  if (PhysicsWorld* physics = GetWorld().PhysicsIfCreated()) {
    // Applies the switch reported by Changed, so the velocities are cleared on the body as it is
    // after the change.
    physics->Sync();
    if (m_Proxy != nullptr) {
      btRigidBody& rigid = *m_Proxy->rigid;
      rigid.setLinearVelocity(btVector3(0, 0, 0));
      rigid.setAngularVelocity(btVector3(0, 0, 0));
    }
  }
}

void Rigidbody::SetMaxAngularVelocity(float radiansPerSecond) {
  m_MaxAngularVelocity = radiansPerSecond;
  // A lower limit slows the present spin at once, without waking the body; a higher one leaves it
  // as it is.
  if (btRigidBody* rigid = Live(*this, m_Proxy))
    rigid->setAngularVelocity(Held(rigid->getAngularVelocity(), m_MaxAngularVelocity));
}

// ---------------------------------------------------------------- motion

Vector3 Rigidbody::Velocity() const {
  btRigidBody* rigid = Live(*this, m_Proxy);
  return rigid != nullptr ? FromBt(rigid->getLinearVelocity()) : Vector3();
}

void Rigidbody::SetVelocity(Vector3 velocity) {
  btRigidBody* rigid = Live(*this, m_Proxy);
  if (rigid == nullptr) return;
  rigid->setLinearVelocity(ToBt(velocity));
  // Setting a velocity does not wake a Bullet body by itself; a sleeping one would stay where it
  // is.
  rigid->activate(true);
}

Vector3 Rigidbody::AngularVelocity() const {
  btRigidBody* rigid = Live(*this, m_Proxy);
  return rigid != nullptr ? FromBt(rigid->getAngularVelocity()) : Vector3();
}

void Rigidbody::SetAngularVelocity(Vector3 radiansPerSecond) {
  btRigidBody* rigid = Live(*this, m_Proxy);
  if (rigid == nullptr) return;
  rigid->setAngularVelocity(Held(ToBt(radiansPerSecond), m_MaxAngularVelocity));
  rigid->activate(true);
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
  btRigidBody* rigid = Live(*this, m_Proxy);
  if (rigid == nullptr || m_IsKinematic) return;
  btVector3 f = ToBt(force);
  // Taken from the Bullet body, so it is the mass the simulation uses. An inverse mass of 0 marks
  // an immovable body and gives 0 here instead of a division by zero.
  btScalar mass = rigid->getInvMass() > 0 ? 1 / rigid->getInvMass() : 0;
  switch (mode) {
    case ForceMode::Force:
      rigid->applyCentralForce(f);
      break;
    case ForceMode::Acceleration:
      // Bullet divides the force by the mass again, which leaves the acceleration asked for: 10 on
      // a mass of 4 is applied as a force of 40.
      rigid->applyCentralForce(f * mass);
      break;
    case ForceMode::Impulse:
      rigid->applyCentralImpulse(f);
      break;
    case ForceMode::VelocityChange:
      rigid->setLinearVelocity(rigid->getLinearVelocity() + f);
      break;
  }
  rigid->activate(true);
}

void Rigidbody::AddForceAtPosition(Vector3 force, Vector3 position, ForceMode mode) {
  btRigidBody* rigid = Live(*this, m_Proxy);
  if (rigid == nullptr || m_IsKinematic) return;
  btVector3 f = ToBt(force);
  // Bullet takes the lever from the centre of mass, not a world point.
  btVector3 arm = ToBt(position) - rigid->getCenterOfMassPosition();
  btScalar mass = rigid->getInvMass() > 0 ? 1 / rigid->getInvMass() : 0;
  switch (mode) {
    case ForceMode::Force:
      rigid->applyForce(f, arm);
      break;
    case ForceMode::Acceleration:
      rigid->applyForce(f * mass, arm);
      break;
    case ForceMode::Impulse:
      rigid->applyImpulse(f, arm);
      break;
    case ForceMode::VelocityChange:
      // The centre gains exactly the velocity asked for, but the spin gained still depends on the
      // lever and the inertia.
      rigid->applyImpulse(f * mass, arm);
      break;
  }
  // Impulses change the spin at once, so it is held here; forces change it only in the next step.
  rigid->setAngularVelocity(Held(rigid->getAngularVelocity(), m_MaxAngularVelocity));
  rigid->activate(true);
}

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
  btRigidBody* rigid = Live(*this, m_Proxy);
  if (rigid == nullptr || m_IsKinematic) return;
  btVector3 t = ToBt(torque);
  const btMatrix3x3& inverseInertia = rigid->getInvInertiaTensorWorld();
  switch (mode) {
    case ForceMode::Force:
      rigid->applyTorque(t);
      break;
    case ForceMode::Impulse:
      rigid->applyTorqueImpulse(t);
      break;
    case ForceMode::Acceleration:
      // Multiplying by the inertia cancels Bullet's own division by it: with an inverse inertia of
      // 0.5 about an axis, 3 becomes a torque of 6 and turns the body at 3 again. A determinant of
      // 0 means that some axis cannot turn and there is no inverse, so no torque is added.
      if (inverseInertia.determinant() != 0) rigid->applyTorque(inverseInertia.inverse() * t);
      break;
    case ForceMode::VelocityChange:
      rigid->setAngularVelocity(Held(rigid->getAngularVelocity() + t, m_MaxAngularVelocity));
      break;
  }
  rigid->activate(true);
}

void Rigidbody::MovePosition(Vector3 position) { GetTransform().SetPosition(position); }

void Rigidbody::MoveRotation(Quaternion rotation) { GetTransform().SetRotation(rotation); }

// ---------------------------------------------------------------- sleep

bool Rigidbody::IsSleeping() const {
  btRigidBody* rigid = Live(*this, m_Proxy);
  // A kinematic body never counts as asleep, whatever its Bullet state.
  return rigid != nullptr && !m_IsKinematic && rigid->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::WakeUp() {
  if (btRigidBody* rigid = Live(*this, m_Proxy); rigid != nullptr && !m_IsKinematic) rigid->activate(true);
}

void Rigidbody::Sleep() {
  btRigidBody* rigid = Live(*this, m_Proxy);
  if (rigid == nullptr || m_IsKinematic) return;
  rigid->setLinearVelocity(btVector3(0, 0, 0));
  rigid->setAngularVelocity(btVector3(0, 0, 0));
  // This only sets the state, which is why the velocities are cleared separately above.
  rigid->setActivationState(ISLAND_SLEEPING);
}

}  // namespace hearth
