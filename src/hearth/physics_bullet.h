#pragma once
// Private to the physics implementation (never include it from a public header): the
// Bullet objects behind colliders and rigid bodies, and the world that owns them.

#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "hearth/collider.h"
#include "hearth/math.h"
#include "hearth/object.h"
#include "hearth/physics.h"
#include "hearth/physics_world.h"
#include "hearth/rigidbody.h"
#include "hearth/transform.h"

namespace hearth {

struct BodyProxy;

inline btVector3 ToBt(Vector3 v) { return {v.x, v.y, v.z}; }
inline btQuaternion ToBt(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
inline Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline Quaternion FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

/// One level of a transform chain as it was when the physics world last looked.
struct PoseLink {
  const Transform* transform = nullptr;
  Vector3 position;
  Quaternion rotation;
  Vector3 scale;
};

/// Takes the chain from `start` up to (not including) `stop`, or to the root when null.
void TakeChain(const Transform& start, const Transform* stop, std::vector<PoseLink>& chain);
/// Whether any level of the chain moved, or the chain itself changed.
bool ChainChanged(const Transform& start, const Transform* stop, const std::vector<PoseLink>& chain);

/// How a collider sits in the Bullet world.
enum class ProxyRole {
  Static,  ///< a fixed object of its own
  Moving,  ///< an object of its own that follows a body or a character (kinematic)
  Part,    ///< a child shape of its body's compound
};

/// What a user pointer of a Bullet collision object stands for.
enum ProxyTag { kColliderTag = 1, kBodyTag = 2 };

/// World-space shape data that the exact ray and overlap tests read.
struct ShapeGeometry {
  btTransform frame = btTransform::getIdentity();  ///< the shape's centre and turn
  btVector3 halfExtents{0, 0, 0};                  ///< box
  btScalar radius = 0;                             ///< sphere, capsule
  btScalar halfSegment = 0;                        ///< capsule: half the distance between its cap centres
  int axis = 1;                                    ///< capsule axis in `frame`
};

/// A terrain's grid as its collider was built, for quick tests before Bullet's.
struct FieldGrid {
  int resolution = 0;
  btScalar cellX = 1;
  btScalar cellZ = 1;
  /// Halfway between the lowest and the highest sample, where Bullet centres the field.
  btScalar middle = 0;
  Vector3 size;
};

/// The Bullet side of one registered collider.
struct ColliderProxy {
  PhysicsWorld::Impl* world = nullptr;
  Collider* collider = nullptr;
  ColliderKind kind = ColliderKind::Box;
  std::uint64_t sequence = 0;
  std::size_t slot = 0;
  ProxyRole role = ProxyRole::Static;
  BodyProxy* body = nullptr;
  /// The transform counted as carrying it (see Transform::PhysicsBelow).
  Transform* counted = nullptr;
  /// The trigger update that last found it in a contact: only then does leaving the world
  /// need to look through the contacts.
  std::uint64_t contactStep = 0;
  bool polled = false;
  std::unique_ptr<btCollisionShape> shape;    ///< null when the collider has no geometry
  std::unique_ptr<btCollisionObject> object;  ///< Static and Moving only
  btDbvtNode* leaf = nullptr;                 ///< in the query tree (every standalone but terrains)
  btTransform localInBody = btTransform::getIdentity();
  ShapeGeometry geometry;
  std::vector<PoseLink> chain;
  Vector3 bakedScale{1, 1, 1};
  // Mesh and terrain data Bullet reads in place.
  std::vector<btScalar> vertices;
  std::vector<int> indices;
  std::vector<float> heights;
  FieldGrid grid;
  std::unique_ptr<btTriangleIndexVertexArray> mesh;
  bool shapeDirty = false;

  bool IsTrigger() const { return collider->IsTrigger(); }
  int Layer() const;
  /// The Bullet object this collider's contacts and hits come from.
  btCollisionObject* BulletObject() const;
};

/// The Bullet side of one registered rigid body.
struct BodyProxy {
  PhysicsWorld::Impl* world = nullptr;
  Rigidbody* body = nullptr;
  std::uint64_t sequence = 0;
  std::size_t slot = 0;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btRigidBody> rigid;
  btDbvtNode* leaf = nullptr;
  std::vector<ColliderProxy*> parts;
  std::vector<ColliderProxy*> riders;
  std::vector<PoseLink> chain;
  Transform* counted = nullptr;
  bool dirty = false;
  bool inWorld = false;
  bool polled = false;

  bool IsDynamic() const { return !body->IsKinematic(); }
  /// The world pose of the body's object, without scale.
  btTransform Pose() const;
};

/// A pair of colliders kept by their handles, so a dead one reads as gone.
struct ColliderPair {
  Ref<Collider> a;
  Ref<Collider> b;
};

/// The Bullet world and everything registered in it.
class PhysicsWorld::Impl {
 public:
  explicit Impl(World& world);
  ~Impl();

  World& owner;
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &configuration};
  std::unique_ptr<btOverlapFilterCallback> filter;
  /// What queries walk: every standalone collider and body but terrains, whose boxes cover
  /// everything and would unbalance the tree; terrains are asked on their own.
  btDbvt queryTree;
  btNodeStack queryStack;
  std::vector<ColliderProxy*> terrains;

  std::vector<std::unique_ptr<ColliderProxy>> colliders;
  std::vector<std::unique_ptr<BodyProxy>> bodies;
  std::vector<Ref<Collider>> pendingColliders;
  std::vector<Ref<Rigidbody>> pendingBodies;
  std::vector<ColliderProxy*> dirtyShapes;
  struct PairHash {
    std::size_t operator()(const std::pair<const Collider*, const Collider*>& key) const {
      auto a = reinterpret_cast<std::uintptr_t>(key.first), b = reinterpret_cast<std::uintptr_t>(key.second);
      return std::hash<std::uintptr_t>()(a ^ (b * 0x9E3779B97F4A7C15ull + (a << 6) + (a >> 2)));
    }
  };
  std::unordered_map<std::pair<const Collider*, const Collider*>, ColliderPair, PairHash> ignored;
  /// Each collider's partners in `ignored`, so forgetting one looks at its own pairs only.
  std::unordered_map<const Collider*, std::vector<const Collider*>> ignoredPartners;
  /// Transforms with physics below them moved since the last sync (null: freed since).
  std::vector<Transform*> movedTransforms;
  /// Trigger contacts of the last step, keyed by the two proxies' sequence numbers.
  std::map<std::pair<std::uint64_t, std::uint64_t>, ColliderPair> triggerPairs;
  std::uint64_t nextSequence = 0;
  std::uint64_t triggerStep = 1;
  bool queriesHitTriggers = true;
  bool followEveryTransform = false;

  // ---- registration (physics_world.cpp)
  void Sync();
  void AddCollider(Collider& collider);
  void RemoveCollider(ColliderProxy& proxy);
  void AddBody(Rigidbody& body);
  void RemoveBody(BodyProxy& proxy);
  /// Puts a collider back in the world in the role its place in the hierarchy gives it.
  void Place(ColliderProxy& proxy);
  void Unplace(ColliderProxy& proxy);
  void RebuildShape(ColliderProxy& proxy);
  void RebuildBody(BodyProxy& body);
  BodyProxy* NearestBody(const Collider& collider) const;
  void UpdateStandalone(ColliderProxy& proxy);
  void UpdatePartGeometry(BodyProxy& body);
  void PollTransforms();
  /// Marks what a moved transform carries, for PollTransforms.
  void CollectMoved(Transform& transform, std::vector<BodyProxy*>& bodies, std::vector<ColliderProxy*>& colliders);
  void SetIgnored(Collider& a, Collider& b, bool ignore);
  void WriteBack();
  void UpdateTriggers();
  bool IsIgnored(const Collider* a, const Collider* b) const;
  void RefreshPairs(ColliderProxy& proxy);
  /// Puts a Bullet object's current box in the query tree.
  void Track(const btCollisionObject& object, btDbvtNode*& leaf);
  void Untrack(btDbvtNode*& leaf);

  // ---- queries (physics_queries.cpp)
  /// Whether a collider passes a query's layer mask and trigger rule.
  bool Passes(const ColliderProxy& proxy, int layerMask, bool hitTriggers) const {
    if (proxy.shape == nullptr) return false;
    if ((layerMask & (1 << proxy.Layer())) == 0) return false;
    return hitTriggers || !proxy.IsTrigger();
  }
  bool HitTriggers(QueryTriggerInteraction rule) const {
    return rule == QueryTriggerInteraction::UseGlobal ? queriesHitTriggers : rule == QueryTriggerInteraction::Collide;
  }
};

/// The collider a Bullet object and a compound child index stand for; null when none.
ColliderProxy* ResolveCollider(const btCollisionObject* object, int childIndex);
/// The collider a contact wrapper stands for (compound children carry their own shape).
ColliderProxy* ResolveCollider(const btCollisionObjectWrapper* wrapper);

}  // namespace hearth
