/*
 * Turns the static physics calls into calls on the physics of whichever world is current, and
 * resolves the body and transform behind a ray hit. No state is kept here: settings, ignored pairs
 * and colliders all belong to the PhysicsWorld. The ray overloads differ only in how the ray is
 * given and whether a hit record is wanted, and the two Check calls are overlap queries reduced to
 * a yes or no.
 */
#include "hearth/physics.h"

#include "hearth/collider.h"
#include "hearth/physics_world.h"
#include "hearth/transform.h"
#include "hearth/world.h"

namespace hearth {
namespace {
// Looked up on each call and not kept, so after a change of current world the next call already
// reaches the new one.
PhysicsWorld& Current() { return World::Current().Physics(); }
}  // namespace

// The handle is tested first because a hit may be kept longer than its collider lives; a destroyed
// collider then gives null.
Rigidbody* RaycastHit::GetRigidbody() const { return collider ? collider->AttachedRigidbody() : nullptr; }

Transform* RaycastHit::GetTransform() const { return collider ? &collider->GetTransform() : nullptr; }

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
  // The null hit pointer asks for the answer alone, with no record copied out.
  return Current().Raycast(Ray(origin, direction), maxDistance, layerMask, triggers, nullptr);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
  return Current().Raycast(Ray(origin, direction), maxDistance, layerMask, triggers, &hit);
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
  return Current().Raycast(ray, maxDistance, layerMask, triggers, &hit);
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, int layerMask,
                                            QueryTriggerInteraction triggers) {
  return Current().RaycastAll(ray, maxDistance, layerMask, triggers);
}

std::vector<Collider*> Physics::OverlapSphere(Vector3 position, float radius, int layerMask,
                                              QueryTriggerInteraction triggers) {
  return Current().OverlapSphere(position, radius, layerMask, triggers);
}

std::vector<Collider*> Physics::OverlapBox(Vector3 center, Vector3 halfExtents, Quaternion orientation, int layerMask,
                                           QueryTriggerInteraction triggers) {
  return Current().OverlapBox(center, halfExtents, orientation, layerMask, triggers);
}

bool Physics::CheckBox(Vector3 center, Vector3 halfExtents, Quaternion orientation, int layerMask,
                       QueryTriggerInteraction triggers) {
  // The last argument ends the testing at the first collider found, since one is enough to make
  // the list non-empty.
  return !Current().OverlapBox(center, halfExtents, orientation, layerMask, triggers, true).empty();
}

bool Physics::CheckSphere(Vector3 position, float radius, int layerMask, QueryTriggerInteraction triggers) {
  return !Current().OverlapSphere(position, radius, layerMask, triggers, true).empty();
}

void Physics::IgnoreCollision(Collider& a, Collider& b, bool ignore) { Current().IgnoreCollision(a, b, ignore); }

bool Physics::GetIgnoreCollision(const Collider& a, const Collider& b) { return Current().GetIgnoreCollision(a, b); }

Vector3 Physics::Gravity() { return Current().Gravity(); }

void Physics::SetGravity(Vector3 gravity) { Current().SetGravity(gravity); }

bool Physics::QueriesHitTriggers() { return Current().QueriesHitTriggers(); }

void Physics::SetQueriesHitTriggers(bool hit) { Current().SetQueriesHitTriggers(hit); }

void Physics::SyncTransforms() { Current().Sync(); }

}  // namespace hearth
