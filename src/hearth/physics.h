#pragma once
// Physics queries and settings of the current world, as plain static verbs:
// `Physics::Raycast(ray, hit, 1.5f, mask, QueryTriggerInteraction::Ignore)`.
//
// Queries see the world as it is at the call: colliders moved, enabled or made since the
// last physics step are where their transforms say. A ray that starts inside a box, sphere
// or capsule does not hit it. Layer masks have bit n set for layer n.

#include <limits>
#include <vector>

#include "hearth/math.h"
#include "hearth/object.h"
#include "hearth/ray.h"

namespace hearth {

class Collider;
class Rigidbody;
class Transform;

/// Whether a query sees trigger colliders.
enum class QueryTriggerInteraction {
  UseGlobal,  ///< as Physics::QueriesHitTriggers says (true by default)
  Ignore,
  Collide,
};

/// One hit of a ray.
struct RaycastHit {
  Vector3 point;
  /// The surface normal at the point, facing the ray's origin side.
  Vector3 normal;
  /// From the ray's origin to the point, world units.
  float distance = 0;
  /// The triangle of a mesh collider that was hit; -1 for every other shape.
  int triangleIndex = -1;
  Ref<Collider> collider;

  /// The hit collider's rigid body, or null when static or gone.
  Rigidbody* GetRigidbody() const;
  /// The hit collider's transform, or null when gone.
  Transform* GetTransform() const;
};

/// The current world's physics.
class Physics {
 public:
  /// The layer that default masks leave out.
  static constexpr int kIgnoreRaycastLayer = 2;
  /// Every layer but "Ignore Raycast" (2).
  static constexpr int kDefaultRaycastLayers = ~(1 << kIgnoreRaycastLayer);
  /// Every layer.
  static constexpr int kAllLayers = ~0;
  /// No limit to a ray's length.
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();

  /// Whether anything is hit within `maxDistance` along the ray.
  static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance = kInfinity,
                      int layerMask = kDefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  /// The nearest hit within `maxDistance`; `hit` is left alone when nothing is hit.
  static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance = kInfinity,
                      int layerMask = kDefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
                      int layerMask = kDefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  /// The nearest hit on each collider along the ray, nearest first.
  static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = kInfinity,
                                            int layerMask = kDefaultRaycastLayers,
                                            QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  /// Colliders touching or inside the sphere, in the order they joined the world.
  static std::vector<Collider*> OverlapSphere(Vector3 position, float radius, int layerMask = kAllLayers,
                                              QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  /// Colliders touching or inside the turned box, in the order they joined the world.
  static std::vector<Collider*> OverlapBox(Vector3 center, Vector3 halfExtents,
                                           Quaternion orientation = Quaternion::Identity(), int layerMask = kAllLayers,
                                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  /// Whether any collider touches the turned box.
  static bool CheckBox(Vector3 center, Vector3 halfExtents, Quaternion orientation = Quaternion::Identity(),
                       int layerMask = kDefaultRaycastLayers,
                       QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  /// Whether any collider touches the sphere.
  static bool CheckSphere(Vector3 position, float radius, int layerMask = kDefaultRaycastLayers,
                          QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

  /// Stops (or restarts) contacts and trigger reports between two colliders; kept until
  /// one of them is destroyed.
  static void IgnoreCollision(Collider& a, Collider& b, bool ignore = true);
  /// Whether the pair is ignored.
  static bool GetIgnoreCollision(const Collider& a, const Collider& b);

  /// (0, -9.81, 0) by default.
  static Vector3 Gravity();
  /// Changes gravity for every body, sleeping ones included.
  static void SetGravity(Vector3 gravity);
  /// What QueryTriggerInteraction::UseGlobal means; true by default.
  static bool QueriesHitTriggers();
  /// Changes what QueryTriggerInteraction::UseGlobal means.
  static void SetQueriesHitTriggers(bool hit);
  /// Brings colliders up to date with their transforms now; queries and steps do it themselves.
  static void SyncTransforms();
};

}  // namespace hearth
