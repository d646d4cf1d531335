#pragma once
// The physics of one world: colliders, rigid bodies and triggers over Bullet, which stays
// out of this header. Game code uses hearth/physics.h; this is what World and the
// engine's physical components talk to.

#include <memory>
#include <vector>

#include "hearth/math.h"
#include "hearth/physics.h"

namespace hearth {

class Collider;
class Rigidbody;
class Transform;
class World;

/// What the physics world holds, for the driver's state and for tests.
struct PhysicsStats {
  int boxes = 0;
  int spheres = 0;
  int capsules = 0;
  int meshes = 0;
  int terrains = 0;
  int triggers = 0;
  int rigidbodies = 0;
  int kinematic = 0;
  int sleeping = 0;
  int ignoredPairs = 0;
  int triggerContacts = 0;
};

/// Which colliders a sweep or a penetration test sees.
struct SweepFilter {
  int layerMask = Physics::kAllLayers;
  /// Colliders on this transform or below it are passed over (a character's own parts).
  const Transform* ignoreBelow = nullptr;
};

/// What a capsule sweep met first.
struct SweepHit {
  /// How far the capsule can travel before it touches.
  float distance = 0;
  Vector3 point;
  Vector3 normal;
  Collider* collider = nullptr;
};

/// The physics world of a World, made by World::Physics() on first use.
class PhysicsWorld {
 public:
  /// An empty physics world for `world`, gravity (0, -9.81, 0).
  explicit PhysicsWorld(World& world);
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  /// One simulation step: sync, simulate, write poses back, then trigger callbacks.
  void Step(float seconds);
  /// Brings every collider and body up to date with its transform and fields.
  void Sync();
  /// With `every`, each sync looks at every collider and body, not only at those under the
  /// transforms that said they moved, and ignoring a pair syncs first: the slow way that the
  /// tests hold the quick one to.
  void FollowEveryTransform(bool every);

  // ---- the components' side
  /// A collider to join at the next sync (colliders call it when enabled).
  void Add(Collider& collider);
  /// Takes a collider out now (colliders call it when disabled).
  void Remove(Collider& collider);
  /// Drops what was kept about a collider that is being destroyed.
  void Forget(Collider& collider);
  /// Rebuilds a collider's shape and role at the next sync.
  void ShapeChanged(Collider& collider);
  /// A body to join at the next sync.
  void Add(Rigidbody& body);
  /// Takes a body out now; what moved with it stands still or moves with the next body up.
  void Remove(Rigidbody& body);
  /// Applies a body's changed settings at the next sync.
  void BodyChanged(Rigidbody& body);
  /// A transform with colliders or bodies below it moved or changed parent (it says so once
  /// until the next sync, which looks only at what such transforms carry).
  void TransformMoved(Transform& transform);
  /// A listed transform is being freed.
  void TransformGone(Transform& transform);

  // ---- queries, as hearth::Physics documents them
  /// The nearest hit (into `hit` when not null).
  bool Raycast(const Ray& ray, float maxDistance, int layerMask, QueryTriggerInteraction triggers, RaycastHit* hit);
  /// The nearest hit on each collider, nearest first.
  std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance, int layerMask,
                                     QueryTriggerInteraction triggers);
  /// Colliders touching the sphere; only the first one found with `firstOnly`.
  std::vector<Collider*> OverlapSphere(Vector3 position, float radius, int layerMask, QueryTriggerInteraction triggers,
                                       bool firstOnly = false);
  /// Colliders touching the turned box; only the first one found with `firstOnly`.
  std::vector<Collider*> OverlapBox(Vector3 center, Vector3 halfExtents, Quaternion orientation, int layerMask,
                                    QueryTriggerInteraction triggers, bool firstOnly = false);
  /// Sweeps a capsule (cap centres `a` and `b`) along a unit direction; triggers never stop it.
  bool SweepCapsule(Vector3 a, Vector3 b, float radius, Vector3 direction, float distance, const SweepFilter& filter,
                    SweepHit& hit);
  /// The shortest move that takes the capsule out of what it overlaps, or zero.
  Vector3 CapsulePenetration(Vector3 a, Vector3 b, float radius, const SweepFilter& filter);

  // ---- settings
  /// Stops or restarts contacts and trigger reports between two colliders.
  void IgnoreCollision(Collider& a, Collider& b, bool ignore);
  /// Whether the pair is ignored.
  bool GetIgnoreCollision(const Collider& a, const Collider& b) const;
  /// The pull on every body that uses gravity.
  Vector3 Gravity() const;
  /// Changes gravity for every body, sleeping ones included.
  void SetGravity(Vector3 gravity);
  /// Whether QueryTriggerInteraction::UseGlobal sees triggers.
  bool QueriesHitTriggers() const;
  /// Changes what QueryTriggerInteraction::UseGlobal means.
  void SetQueriesHitTriggers(bool hit);

  /// What the world holds now, after a sync.
  PhysicsStats Stats();

  /// The Bullet side, defined in the private physics_bullet.h.
  class Impl;
  /// The Bullet side, for the engine's own physics sources.
  Impl& Internals() { return *m_Impl; }

 private:
  std::unique_ptr<Impl> m_Impl;
};

}  // namespace hearth
