/*
 * Mirrors the game's colliders and rigidbodies into a Bullet world and carries simulated poses and
 * trigger contacts back out. Joining the world only queues a handle; Sync later builds the
 * proxies, then rebuilds changed shapes, follows moved transforms and finally rebuilds dirty
 * bodies, and Step runs Sync before each simulation step. A collider either becomes a child of its
 * nearest body's compound shape or gets a collision object of its own, and Place makes that
 * choice. The chain snapshots, geometry frames, Bullet poses and query tree leaves describe the
 * same placement, so code that moves one must refresh the others.
 */
#include "hearth/physics_world.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <algorithm>
#include <cmath>

#include "hearth/character_controller.h"
#include "hearth/game_object.h"
#include "hearth/physics_bullet.h"
#include "hearth/terrain.h"
#include "hearth/world.h"

namespace hearth {
namespace {

// Floor for half extents, radii and terrain sizes, so that a collider scaled to zero still gives
// Bullet a shape with some volume.
constexpr float kMinExtent = 1e-4f;
// Bullet takes a mass of zero to mean an immovable body, so a dynamic body's mass is raised to at
// least this.
constexpr float kMinMass = 1e-4f;
/// Colliders joining at once from which the broad phase's tree is rebuilt.
constexpr std::size_t kRebuildAfter = 64;

// Bullet calls this for pairs of child shapes inside compounds. The broad phase sees a body of
// several parts as one object, so an ignored pair of single parts can only be turned away here.
// Returning true lets the test go on, which is also the answer for shapes without a proxy or from
// different worlds.
bool ChildShapesMayCollide(const btCollisionShape* first, const btCollisionShape* second) {
  auto* a = static_cast<const ColliderProxy*>(first->getUserPointer());
  auto* b = static_cast<const ColliderProxy*>(second->getUserPointer());
  if (a == nullptr || b == nullptr || a->world != b->world) return true;
  return !a->world->IsIgnored(a->collider, b->collider);
}

// Gives (a, b) and (b, a) the same key. std::less is used because the plain operator promises no
// consistent order for pointers to unrelated objects.
std::pair<const Collider*, const Collider*> PairKey(const Collider* a, const Collider* b) {
  return std::less<const Collider*>()(a, b) ? std::pair{a, b} : std::pair{b, a};
}

Vector3 Abs(Vector3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }
float MaxOf(Vector3 v) { return std::max({v.x, v.y, v.z}); }

/// What the pair filter needs to know about one Bullet object.
struct Side {
  const ColliderProxy* collider = nullptr;  // standalone colliders only
  // For a standalone collider this is the body it rides on, or null when it has none.
  const BodyProxy* body = nullptr;
  bool dynamic = false;
  bool fixed = false;
  bool trigger = false;
  // Set for a body without parts, whose compound has nothing to hit.
  bool empty = false;
};

// The user index tells which proxy type the user pointer holds, so it has to be read before the
// cast. A body's side leaves trigger unset because Place keeps triggers out of compounds.
Side Describe(const btCollisionObject& object) {
  Side side;
  if (object.getUserIndex() == kBodyTag) {
    side.body = static_cast<const BodyProxy*>(object.getUserPointer());
    side.dynamic = side.body->IsDynamic();
    side.empty = side.body->parts.empty();
  } else {
    side.collider = static_cast<const ColliderProxy*>(object.getUserPointer());
    side.body = side.collider->body;
    side.trigger = side.collider->IsTrigger();
    side.fixed = side.collider->role == ProxyRole::Static;
  }
  return side;
}

/// The one collider a Bullet object stands for in a pair test, or null for a body of several.
const Collider* SingleCollider(const Side& side) {
  if (side.collider != nullptr) return side.collider->collider;
  return side.body->parts.size() == 1 ? side.body->parts.front()->collider : nullptr;
}

/// Decides which Bullet objects get a narrow-phase test at all.
class PairFilter final : public btOverlapFilterCallback {
 public:
  explicit PairFilter(const PhysicsWorld::Impl& world) : m_World(world) {}
  bool needBroadphaseCollision(btBroadphaseProxy* first, btBroadphaseProxy* second) const override {
    Side a = Describe(*static_cast<btCollisionObject*>(first->m_clientObject));
    Side b = Describe(*static_cast<btCollisionObject*>(second->m_clientObject));
    if (a.empty || b.empty) return false;
    // Colliders riding on a body carry that body here too, so a body does not collide with its own
    // triggers or meshes, nor do those collide with one another.
    if (a.body != nullptr && a.body == b.body) return false;
    // Fixed and kinematic things neither push nor are pushed; only a trigger needs their contact.
    if (!a.dynamic && !b.dynamic && !a.trigger && !b.trigger) return false;
    // Two fixed colliders get this far only if one is a trigger; such a pair is still refused, so
    // a fixed trigger reports only things that can move.
    if (a.fixed && b.fixed) return false;
    const Collider* ca = SingleCollider(a);
    const Collider* cb = SingleCollider(b);
    // With several parts on a side there is no single answer, so the pair passes and
    // ChildShapesMayCollide decides for each child.
    return ca == nullptr || cb == nullptr || !m_World.IsIgnored(ca, cb);
  }

 private:
  const PhysicsWorld::Impl& m_World;
};

btTransform MakeTransform(Vector3 position, Quaternion rotation) { return btTransform(ToBt(rotation), ToBt(position)); }

/// The world pose of a collider's shape as Bullet places it.
btTransform ShapeFrame(const ColliderProxy& proxy) {
  const Collider& collider = *proxy.collider;
  const Transform& transform = collider.GetTransform();
  switch (proxy.kind) {
    case ColliderKind::Box:
      return MakeTransform(transform.TransformPoint(static_cast<const BoxCollider&>(collider).Center()),
                           transform.Rotation());
    case ColliderKind::Sphere:
      return MakeTransform(transform.TransformPoint(static_cast<const SphereCollider&>(collider).Center()),
                           transform.Rotation());
    case ColliderKind::Capsule:
      return MakeTransform(transform.TransformPoint(static_cast<const CapsuleCollider&>(collider).Center()),
                           transform.Rotation());
    case ColliderKind::Mesh:
      // The vertices were scaled about the transform's origin in RebuildShape, so position and
      // rotation are all that is left to apply.
      return MakeTransform(transform.Position(), transform.Rotation());
    case ColliderKind::Terrain: {
      // Bullet centres a height field on its middle; terrains start at their corner and never turn.
      const FieldGrid& grid = proxy.grid;
      return MakeTransform(transform.Position() + Vector3(grid.size.x * 0.5f, grid.middle, grid.size.z * 0.5f),
                           Quaternion::Identity());
    }
  }
  return btTransform::getIdentity();
}

}  // namespace

// ---------------------------------------------------------------- chains

void TakeChain(const Transform& start, const Transform* stop, std::vector<PoseLink>& chain) {
  // Records the local pose of start and of its ancestors up to, but not including, stop; a null
  // stop goes to the root. For a wheel under an axle under a body, stopping at the body gives two
  // links, wheel first.
  chain.clear();
  for (const Transform* t = &start; t != nullptr && t != stop; t = t->Parent())
    chain.push_back({t, t->LocalPosition(), t->LocalRotation(), t->LocalScale()});
}

// Walks the hierarchy beside the snapshot and stops at the first difference. The transform's
// address is compared as well as its pose, so a new parent counts as a change even when the local
// values are equal.
bool ChainChanged(const Transform& start, const Transform* stop, const std::vector<PoseLink>& chain) {
  std::size_t level = 0;
  const Transform* t = &start;
  for (; t != nullptr && t != stop; t = t->Parent(), ++level) {
    if (level >= chain.size()) return true;
    const PoseLink& link = chain[level];
    if (link.transform != t || !(link.position == t->LocalPosition()) || !(link.rotation == t->LocalRotation()) ||
        !(link.scale == t->LocalScale()))
      return true;
  }
  // A leftover link means an ancestor has gone. Ending at null although a stop was given means the
  // collider no longer hangs below that body.
  return level != chain.size() || t != stop;
}

// ---------------------------------------------------------------- proxies

int ColliderProxy::Layer() const { return collider->GetGameObject().Layer(); }

// A part has no object of its own and answers with its body's. The result is null for a standalone
// collider that has no shape.
btCollisionObject* ColliderProxy::BulletObject() const {
  if (object) return object.get();
  return role == ProxyRole::Part && body != nullptr ? body->rigid.get() : nullptr;
}

btTransform BodyProxy::Pose() const {
  const Transform& transform = body->GetTransform();
  return MakeTransform(transform.Position(), transform.Rotation());
}

// Turns a Bullet hit into a collider. The child index matters only for a body with several parts,
// and an index outside the compound gives null.
ColliderProxy* ResolveCollider(const btCollisionObject* object, int childIndex) {
  if (object == nullptr) return nullptr;
  if (object->getUserIndex() == kColliderTag) return static_cast<ColliderProxy*>(object->getUserPointer());
  if (object->getUserIndex() != kBodyTag) return nullptr;
  auto* body = static_cast<BodyProxy*>(object->getUserPointer());
  if (body->parts.size() == 1) return body->parts.front();
  // The index is looked up among the compound's children rather than in parts, since a part
  // without a shape is listed in parts but was not added to the compound.
  const btCompoundShape& compound = *body->compound;
  if (childIndex < 0 || childIndex >= compound.getNumChildShapes()) return nullptr;
  return static_cast<ColliderProxy*>(compound.getChildShape(childIndex)->getUserPointer());
}

ColliderProxy* ResolveCollider(const btCollisionObjectWrapper* wrapper) {
  const btCollisionObject* object = wrapper->getCollisionObject();
  if (object->getUserIndex() == kColliderTag) return static_cast<ColliderProxy*>(object->getUserPointer());
  if (object->getUserIndex() != kBodyTag) return nullptr;
  // Inside a compound the wrapper carries the child's own shape, which knows its collider.
  if (auto* part = static_cast<ColliderProxy*>(wrapper->getCollisionShape()->getUserPointer())) return part;
  // Reached when the wrapper still shows the compound itself, which has no user pointer; the child
  // index then has to identify the part.
  return ResolveCollider(object, wrapper->m_index);
}

// ---------------------------------------------------------------- the world

PhysicsWorld::Impl::Impl(World& world) : owner(world) {
  // The filter has to be in place before the first object joins, because Bullet consults it as
  // overlapping pairs are formed.
  filter = std::make_unique<PairFilter>(*this);
  broadphase.getOverlappingPairCache()->setOverlapFilterCallback(filter.get());
  dynamics.setGravity(btVector3(0, -9.81f, 0));
  // Resting things keep their boxes; moved ones are updated where they move.
  dynamics.setForceUpdateAllAabbs(false);
  // These two hooks are globals in Bullet, shared by all worlds in the process. Setting them again
  // changes nothing, since the function finds the right world through the shapes it is given.
  gCompoundChildShapePairCallback = &ChildShapesMayCollide;
  gCompoundCompoundChildShapePairCallback = &ChildShapesMayCollide;
}

// Bullet's world holds bare pointers to the objects that the proxies own, so they are taken out
// before the proxies are destroyed.
PhysicsWorld::Impl::~Impl() {
  // The components are gone by now (they leave the world as they go); only Bullet is left.
  for (const auto& body : bodies)
    if (body->inWorld) dynamics.removeRigidBody(body->rigid.get());
  for (const auto& proxy : colliders)
    if (proxy->object) dynamics.removeCollisionObject(proxy->object.get());
  queryTree.clear();
}

PhysicsWorld::PhysicsWorld(World& world) : m_Impl(std::make_unique<Impl>(world)) {}
PhysicsWorld::~PhysicsWorld() = default;

// Only queues the collider. The handle allows it to be destroyed before the next Sync, and one
// queued twice is still added once because Sync looks at m_Proxy again.
void PhysicsWorld::Add(Collider& collider) {
  if (collider.m_Proxy == nullptr) m_Impl->pendingColliders.emplace_back(&collider);
}

// A collider that is still queued has no proxy and nothing to undo here; Sync drops it if it is
// inactive or gone by then.
void PhysicsWorld::Remove(Collider& collider) {
  if (collider.m_Proxy != nullptr) m_Impl->RemoveCollider(*collider.m_Proxy);
}

// Unlike Remove, this also drops the collider's ignore rules, which otherwise survive its leaving
// and rejoining the world. The rules are keyed by address, and a later collider could be given the
// same one. The partner lists find the affected pairs without a search through the whole table.
void PhysicsWorld::Forget(Collider& collider) {
  Remove(collider);
  Impl& impl = *m_Impl;
  auto partners = impl.ignoredPartners.find(&collider);
  if (partners == impl.ignoredPartners.end()) return;
  for (const Collider* other : partners->second) {
    impl.ignored.erase(PairKey(&collider, other));
    if (auto back = impl.ignoredPartners.find(other); back != impl.ignoredPartners.end()) {
      std::erase(back->second, &collider);
      if (back->second.empty()) impl.ignoredPartners.erase(back);
    }
  }
  impl.ignoredPartners.erase(&collider);
}

// The slot is remembered so that TransformGone can find the entry without searching.
// PollTransforms clears m_MovedIn once the entry has been handled.
void PhysicsWorld::TransformMoved(Transform& transform) {
  transform.m_MovedIn = this;
  transform.m_MovedSlot = m_Impl->movedTransforms.size();
  m_Impl->movedTransforms.push_back(&transform);
}

// The entry is set to null rather than erased, since erasing would shift the slots other
// transforms remember. A remembered slot may be out of date once the list has been emptied, so the
// entry must still hold this very transform before it is cleared.
void PhysicsWorld::TransformGone(Transform& transform) {
  std::vector<Transform*>& moved = m_Impl->movedTransforms;
  if (transform.m_MovedSlot < moved.size() && moved[transform.m_MovedSlot] == &transform)
    moved[transform.m_MovedSlot] = nullptr;
  transform.m_MovedIn = nullptr;
}

// The flag keeps a proxy in the list at most once, and RemoveCollider relies on it to know whether
// the list needs cleaning. A collider without a proxy needs no mark, because its shape is built
// from its current settings when it joins.
void PhysicsWorld::ShapeChanged(Collider& collider) {
  ColliderProxy* proxy = collider.m_Proxy;
  if (proxy == nullptr || proxy->shapeDirty) return;
  proxy->shapeDirty = true;
  m_Impl->dirtyShapes.push_back(proxy);
}

void PhysicsWorld::Add(Rigidbody& body) {
  if (body.m_Proxy == nullptr) m_Impl->pendingBodies.emplace_back(&body);
}

void PhysicsWorld::Remove(Rigidbody& body) {
  if (body.m_Proxy != nullptr) m_Impl->RemoveBody(*body.m_Proxy);
}

// Marks only; the settings are read in RebuildBody at the end of the next Sync, so several changes
// in between cost one rebuild.
void PhysicsWorld::BodyChanged(Rigidbody& body) {
  if (body.m_Proxy != nullptr) body.m_Proxy->dirty = true;
}

void PhysicsWorld::Sync() { m_Impl->Sync(); }

// When on, PollTransforms compares every proxy's chain instead of only those below transforms
// reported as moved.
void PhysicsWorld::FollowEveryTransform(bool every) { m_Impl->followEveryTransform = every; }

// The order matters. Bodies join before colliders so that Place can find them, and dirty bodies
// are rebuilt last because placing colliders, changing shapes and following transforms can all
// mark them dirty.
void PhysicsWorld::Impl::Sync() {
  if (!pendingBodies.empty()) {
    // The queue is moved out first, so a body added while this loop runs waits for the next Sync
    // instead of disturbing the iteration. The same pattern is used for colliders and dirty
    // shapes.
    std::vector<Ref<Rigidbody>> waiting = std::move(pendingBodies);
    pendingBodies.clear();
    for (const Ref<Rigidbody>& body : waiting)
      if (body && body->m_Proxy == nullptr && body->IsActiveAndEnabled()) AddBody(*body);
  }
  if (!pendingColliders.empty()) {
    std::vector<Ref<Collider>> waiting = std::move(pendingColliders);
    pendingColliders.clear();
    for (const Ref<Collider>& collider : waiting)
      if (collider && collider->m_Proxy == nullptr && collider->IsActiveAndEnabled()) AddCollider(*collider);
    // One by one, the trees grow lopsided; a level's worth is rebuilt whole.
    if (waiting.size() >= kRebuildAfter) {
      broadphase.optimize();
      queryTree.optimizeTopDown();
    }
  }
  if (!dirtyShapes.empty()) {
    std::vector<ColliderProxy*> dirty = std::move(dirtyShapes);
    dirtyShapes.clear();
    for (ColliderProxy* proxy : dirty) {
      proxy->shapeDirty = false;
      // The old shape must leave its compound or collision object before RebuildShape destroys it,
      // because Bullet refers to it by pointer. Placing afterwards also chooses the role anew,
      // which matters when the trigger setting has changed.
      Unplace(*proxy);
      RebuildShape(*proxy);
      Place(*proxy);
    }
  }
  PollTransforms();
  for (const auto& body : bodies)
    if (body->dirty) RebuildBody(*body);
}

// ---------------------------------------------------------------- colliders

void PhysicsWorld::Impl::AddCollider(Collider& collider) {
  auto proxy = std::make_unique<ColliderProxy>();
  proxy->world = this;
  proxy->collider = &collider;
  proxy->kind = collider.Kind();
  // The sequence number stays with the proxy for life and gives a stable order, while the slot is
  // its current index and changes when another proxy is removed.
  proxy->sequence = ++nextSequence;
  proxy->slot = colliders.size();
  collider.m_Proxy = proxy.get();
  // The transform is remembered so that the count is later lowered on the very one where it was
  // raised.
  proxy->counted = &collider.GetTransform();
  proxy->counted->CountPhysics(1);
  RebuildShape(*proxy);
  Place(*proxy);
  // The list owns proxies through pointers, so the address already given to Bullet and to the
  // collider stays good when the vector grows.
  colliders.push_back(std::move(proxy));
}

void PhysicsWorld::Impl::RemoveCollider(ColliderProxy& proxy) {
  Unplace(proxy);
  if (proxy.shapeDirty) std::erase(dirtyShapes, &proxy);
  // UpdateTriggers stamps colliders found in a trigger contact, so one without the current stamp
  // skips the search. A pair erased here is no longer known at the next step and therefore
  // produces no Exit message.
  if (proxy.contactStep == triggerStep)
    std::erase_if(triggerPairs, [&](const auto& entry) {
      return entry.first.first == proxy.sequence || entry.first.second == proxy.sequence;
    });
  if (proxy.counted != nullptr) proxy.counted->CountPhysics(-1);
  proxy.collider->m_Proxy = nullptr;
  // The last proxy takes the freed slot, which avoids shifting the rest. The pop destroys the
  // proxy being removed, so nothing may use it afterwards.
  std::size_t slot = proxy.slot;
  if (slot + 1 != colliders.size()) {
    std::swap(colliders[slot], colliders.back());
    colliders[slot]->slot = slot;
  }
  colliders.pop_back();
}

// The search begins at the collider's own object and goes up. Bodies without a proxy are passed
// over, so one that is still queued or is just being removed does not claim colliders.
BodyProxy* PhysicsWorld::Impl::NearestBody(const Collider& collider) const {
  for (const Transform* t = &collider.GetTransform(); t != nullptr; t = t->Parent()) {
    if (auto* body = t->GetGameObject().GetComponent<Rigidbody>(); body != nullptr && body->m_Proxy != nullptr)
      return body->m_Proxy;
  }
  return nullptr;
}

// Bakes the current scale into a new shape. The proxy must be unplaced or not yet placed. The
// shape stays null for a mesh without usable triangles or a terrain without height samples, and
// Place accepts that.
void PhysicsWorld::Impl::RebuildShape(ColliderProxy& proxy) {
  // The shape goes before the mesh because a triangle mesh shape refers to its index and vertex
  // array.
  proxy.shape.reset();
  proxy.mesh.reset();
  const Collider& collider = *proxy.collider;
  // Signs are dropped, so a scale of (-2, 1, 1) counts as (2, 1, 1). PollTransforms compares
  // against this stored value to decide whether a shape must be built again.
  Vector3 scale = Abs(collider.GetTransform().LossyScale());
  proxy.bakedScale = scale;
  ShapeGeometry& geometry = proxy.geometry;
  switch (proxy.kind) {
    case ColliderKind::Box: {
      Vector3 size = Abs(hearth::Scale(static_cast<const BoxCollider&>(collider).Size(), scale));
      btVector3 half(std::max(size.x * 0.5f, kMinExtent), std::max(size.y * 0.5f, kMinExtent),
                     std::max(size.z * 0.5f, kMinExtent));
      geometry.halfExtents = half;
      auto box = std::make_unique<btBoxShape>(half);
      // Bullet keeps the margin inside the box, so thin boxes need a thinner one.
      box->setMargin(std::min({btScalar(0.04f), half.x() * 0.5f, half.y() * 0.5f, half.z() * 0.5f}));
      proxy.shape = std::move(box);
      break;
    }
    case ColliderKind::Sphere: {
      // A sphere cannot be stretched, so the largest axis decides: radius 0.5 under a scale of (1,
      // 3, 2) becomes 1.5.
      geometry.radius =
          std::max(std::fabs(static_cast<const SphereCollider&>(collider).Radius()) * MaxOf(scale), kMinExtent);
      proxy.shape = std::make_unique<btSphereShape>(geometry.radius);
      break;
    }
    case ColliderKind::Capsule: {
      const auto& capsule = static_cast<const CapsuleCollider&>(collider);
      int axis = std::clamp(capsule.Direction(), 0, 2);
      float along = axis == 0 ? scale.x : axis == 1 ? scale.y : scale.z;
      float across = axis == 0   ? std::max(scale.y, scale.z)
                     : axis == 1 ? std::max(scale.x, scale.z)
                                 : std::max(scale.x, scale.y);
      float radius = std::max(std::fabs(capsule.Radius()) * across, kMinExtent);
      // The height includes both round caps, whereas Bullet wants the straight part between them.
      // With radius 0.5, height 2 and a scale of 2 along the axis, the height is 4, halfSegment is
      // 1.5 and the segment is 3. A height below two radii is raised to that, which leaves a
      // segment of zero, in effect a sphere.
      float height = std::max(std::fabs(capsule.Height()) * along, 2 * radius);
      geometry.radius = radius;
      geometry.halfSegment = height * 0.5f - radius;
      geometry.axis = axis;
      float segment = 2 * geometry.halfSegment;
      if (axis == 0)
        proxy.shape = std::make_unique<btCapsuleShapeX>(radius, segment);
      else if (axis == 1)
        proxy.shape = std::make_unique<btCapsuleShape>(radius, segment);
      else
        proxy.shape = std::make_unique<btCapsuleShapeZ>(radius, segment);
      break;
    }
    case ColliderKind::Mesh: {
      const auto& mesh = static_cast<const MeshCollider&>(collider);
      // Bullet does not copy these arrays but reads them through the mesh object, so they live in
      // the proxy and must not change while the shape exists.
      proxy.vertices.clear();
      proxy.indices.clear();
      for (Vector3 v : mesh.Vertices()) {
        Vector3 scaled = hearth::Scale(v, collider.GetTransform().LossyScale());
        proxy.vertices.insert(proxy.vertices.end(), {scaled.x, scaled.y, scaled.z});
      }
      const auto& triangles = mesh.Triangles();
      const int count = static_cast<int>(mesh.Vertices().size());
      // Indices left over after the last whole triangle are ignored, and a triangle that names a
      // vertex out of range is left out, since Bullet would read past the array.
      for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
        int a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
        if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) continue;
        proxy.indices.insert(proxy.indices.end(), {a, b, c});
      }
      if (proxy.indices.empty()) break;
      proxy.mesh = std::make_unique<btTriangleIndexVertexArray>(
          static_cast<int>(proxy.indices.size() / 3), proxy.indices.data(), 3 * static_cast<int>(sizeof(int)), count,
          proxy.vertices.data(), 3 * static_cast<int>(sizeof(btScalar)));
      proxy.shape = std::make_unique<btBvhTriangleMeshShape>(proxy.mesh.get(), true);
      break;
    }
    case ColliderKind::Terrain: {
      auto* terrain = collider.GetComponent<Terrain>();
      // A field needs at least two samples a side to have one cell. Without that the shape stays
      // null and the collider takes no part in collisions.
      if (terrain == nullptr || terrain->HeightmapResolution() < 2) {
        proxy.heights.clear();
        break;
      }
      int resolution = terrain->HeightmapResolution();
      Vector3 size = terrain->Size();
      // Samples are stored row by row along x, so at resolution 3 the sample x = 1, z = 2 sits at
      // index 7. The height field reads this buffer in place, so it must outlive the shape.
      proxy.heights.resize(static_cast<std::size_t>(resolution) * static_cast<std::size_t>(resolution));
      for (int z = 0; z < resolution; ++z)
        for (int x = 0; x < resolution; ++x)
          proxy.heights[static_cast<std::size_t>(z * resolution + x)] = terrain->GetHeight(x, z);
      auto [low, high] = std::minmax_element(proxy.heights.begin(), proxy.heights.end());
      auto field = std::make_unique<btHeightfieldTerrainShape>(resolution, resolution, proxy.heights.data(), *low,
                                                               *high, 1, false);
      float cells = static_cast<float>(resolution - 1);
      FieldGrid& grid = proxy.grid;
      grid.resolution = resolution;
      grid.size = size;
      // There is one cell fewer than there are samples: a width of 100 at resolution 5 gives four
      // cells of 25. Bullet spaces samples one unit apart, and the local scaling below stretches
      // them to this size.
      grid.cellX = std::max(size.x, kMinExtent) / cells;
      grid.cellZ = std::max(size.z, kMinExtent) / cells;
      grid.middle = (*low + *high) * 0.5f;
      field->setLocalScaling(btVector3(grid.cellX, 1, grid.cellZ));
      proxy.shape = std::move(field);
      break;
    }
  }
  // This is the way back from a Bullet shape to its collider, used by the child pair callback and
  // by ResolveCollider.
  if (proxy.shape) proxy.shape->setUserPointer(&proxy);
}

// Expects a proxy that is unplaced and whose shape is up to date. It picks the role, takes a fresh
// chain snapshot and registers the collider with its body, with Bullet or with both.
void PhysicsWorld::Impl::Place(ColliderProxy& proxy) {
  const Collider& collider = *proxy.collider;
  BodyProxy* body = NearestBody(collider);
  // Bullet does not simulate triangle meshes and height fields as moving dynamic shapes, so under
  // a body they ride along as kinematic objects instead of joining its compound.
  bool concave = proxy.kind == ColliderKind::Mesh || proxy.kind == ColliderKind::Terrain;
  bool character = collider.GetComponent<CharacterController>() != nullptr;
  proxy.body = body;
  // Only its controller moves a character, so it never joins a body's shape.
  if (body != nullptr && !proxy.IsTrigger() && !concave && !character)
    proxy.role = ProxyRole::Part;
  else if (body != nullptr || character)
    proxy.role = ProxyRole::Moving;
  else
    proxy.role = ProxyRole::Static;

  btTransform frame = ShapeFrame(proxy);
  proxy.geometry.frame = frame;
  if (proxy.role == ProxyRole::Part) {
    // The chain ends below the body, since the body's own movement carries its parts and must not
    // look like a change in them.
    TakeChain(collider.GetTransform(), &body->body->GetTransform(), proxy.chain);
    body->parts.push_back(&proxy);
    if (proxy.shape) {
      // Expresses the world frame in the body's space. Without rotation, a body at x = 5 and a
      // collider at x = 7 give a local x of 2.
      proxy.localInBody = body->Pose().inverse() * frame;
      body->compound->addChildShape(proxy.localInBody, proxy.shape.get());
    }
    // Mass and inertia depend on the parts, so the body is rebuilt at the end of this Sync or in
    // the next one.
    body->dirty = true;
    return;
  }
  // A standalone object is placed in world space, so a change in any ancestor matters and the
  // chain runs to the root. It joins riders even without a shape, so that RemoveBody can find it
  // and place it again.
  TakeChain(collider.GetTransform(), nullptr, proxy.chain);
  if (body != nullptr) body->riders.push_back(&proxy);
  if (!proxy.shape) return;
  proxy.object = std::make_unique<btCollisionObject>();
  btCollisionObject& object = *proxy.object;
  object.setCollisionShape(proxy.shape.get());
  object.setWorldTransform(frame);
  object.setUserPointer(&proxy);
  object.setUserIndex(kColliderTag);
  int flags =
      proxy.role == ProxyRole::Static ? btCollisionObject::CF_STATIC_OBJECT : btCollisionObject::CF_KINEMATIC_OBJECT;
  // UpdateTriggers uses this flag to pick out the contacts worth a look, so a trigger's object
  // must carry it.
  if (proxy.IsTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  object.setCollisionFlags(flags);
  // The group and mask values decide nothing here, because Bullet asks the installed PairFilter in
  // their place.
  dynamics.addCollisionObject(&object, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
  // Sleeping fixed objects are skipped by the step's box updates and by sleeping bodies.
  object.forceActivationState(proxy.role == ProxyRole::Static ? ISLAND_SLEEPING : DISABLE_DEACTIVATION);
  // Terrains are kept in their own list and out of the query tree. Their leaf stays null, which
  // UpdateStandalone checks before it tracks an object.
  if (proxy.kind == ColliderKind::Terrain)
    terrains.push_back(&proxy);
  else
    Track(object, proxy.leaf);
}

// Inserts the object on the first call and moves its leaf on later ones. The box is computed from
// the object's current world transform, so that has to be set beforehand.
void PhysicsWorld::Impl::Track(const btCollisionObject& object, btDbvtNode*& leaf) {
  btVector3 min, max;
  object.getCollisionShape()->getAabb(object.getWorldTransform(), min, max);
  btDbvtVolume volume = btDbvtVolume::FromMM(min, max);
  if (leaf == nullptr)
    leaf = queryTree.insert(volume, const_cast<btCollisionObject*>(&object));
  else
    queryTree.update(leaf, volume);
}

void PhysicsWorld::Impl::Untrack(btDbvtNode*& leaf) {
  if (leaf == nullptr) return;
  queryTree.remove(leaf);
  leaf = nullptr;
}

// Undoes Place but keeps the shape, so the proxy can be placed again at once. The object leaves
// the query tree and the Bullet world before it is freed, because both hold bare pointers to it.
void PhysicsWorld::Impl::Unplace(ColliderProxy& proxy) {
  if (proxy.role == ProxyRole::Part && proxy.body != nullptr) {
    if (proxy.shape) proxy.body->compound->removeChildShape(proxy.shape.get());
    std::erase(proxy.body->parts, &proxy);
    proxy.body->dirty = true;
  } else {
    if (proxy.object) {
      Untrack(proxy.leaf);
      std::erase(terrains, &proxy);
      dynamics.removeCollisionObject(proxy.object.get());
      proxy.object.reset();
    }
    if (proxy.body != nullptr) std::erase(proxy.body->riders, &proxy);
  }
  proxy.body = nullptr;
  proxy.role = ProxyRole::Static;
}

// For a standalone collider that moved without changing scale or body. The box is updated by hand
// because the step does not refresh the boxes of sleeping objects, which fixed ones are.
void PhysicsWorld::Impl::UpdateStandalone(ColliderProxy& proxy) {
  btTransform frame = ShapeFrame(proxy);
  proxy.geometry.frame = frame;
  TakeChain(proxy.collider->GetTransform(), nullptr, proxy.chain);
  if (!proxy.object) return;
  proxy.object->setWorldTransform(frame);
  dynamics.updateSingleAabb(proxy.object.get());
  if (proxy.leaf != nullptr) Track(*proxy.object, proxy.leaf);
}

// ---------------------------------------------------------------- bodies

void PhysicsWorld::Impl::AddBody(Rigidbody& rigidbody) {
  auto proxy = std::make_unique<BodyProxy>();
  BodyProxy& body = *proxy;
  body.world = this;
  body.body = &rigidbody;
  body.sequence = ++nextSequence;
  body.slot = bodies.size();
  body.compound = std::make_unique<btCompoundShape>();
  // The mass of 1 is provisional and RebuildBody sets the real one. No motion state is given;
  // poses are passed directly in PollTransforms and WriteBack.
  btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, body.compound.get());
  body.rigid = std::make_unique<btRigidBody>(info);
  body.rigid->setUserPointer(&body);
  body.rigid->setUserIndex(kBodyTag);
  btTransform pose = body.Pose();
  body.rigid->setWorldTransform(pose);
  body.rigid->setInterpolationWorldTransform(pose);
  TakeChain(rigidbody.GetTransform(), nullptr, body.chain);
  // Must be set before the loop below, since NearestBody recognises only bodies with a proxy.
  rigidbody.m_Proxy = &body;
  body.counted = &rigidbody.GetTransform();
  body.counted->CountPhysics(1);
  bodies.push_back(std::move(proxy));
  // Colliders already in the world below it now move with it.
  for (Collider* collider : rigidbody.GetGameObject().GetComponentsInChildren<Collider>(true)) {
    ColliderProxy* part = collider->m_Proxy;
    // Colliders still in the queue are placed when they join, and those closer to another body
    // further down stay with it.
    if (part == nullptr || NearestBody(*collider) != &body) continue;
    Unplace(*part);
    Place(*part);
  }
  RebuildBody(body);
}

void PhysicsWorld::Impl::RemoveBody(BodyProxy& body) {
  // A copy is needed because Unplace erases entries from both lists while they would be walked.
  std::vector<ColliderProxy*> carried = body.parts;
  carried.insert(carried.end(), body.riders.begin(), body.riders.end());
  for (ColliderProxy* proxy : carried) Unplace(*proxy);
  if (body.inWorld) dynamics.removeRigidBody(body.rigid.get());
  Untrack(body.leaf);
  if (body.counted != nullptr) body.counted->CountPhysics(-1);
  // Cleared before the colliders are placed again, so that NearestBody passes this body by and
  // finds the next one up.
  body.body->m_Proxy = nullptr;
  std::size_t slot = body.slot;
  // Holding the proxy here keeps the body reference valid after its slot has been given to the
  // last body in the list.
  std::unique_ptr<BodyProxy> owned = std::move(bodies[slot]);
  if (slot + 1 != bodies.size()) {
    bodies[slot] = std::move(bodies.back());
    bodies[slot]->slot = slot;
  }
  bodies.pop_back();
  // What it carried falls back to the next body up, or stands still.
  for (ColliderProxy* proxy : carried) Place(*proxy);
}

// Applies all settings at once. The body is taken out and put back because Bullet evaluates flags
// and forms pairs when an object is added, so a switch to kinematic or a first part takes effect
// in full.
void PhysicsWorld::Impl::RebuildBody(BodyProxy& body) {
  body.dirty = false;
  const Rigidbody& settings = *body.body;
  btRigidBody& rigid = *body.rigid;
  if (body.inWorld) dynamics.removeRigidBody(&rigid);
  bool kinematic = settings.IsKinematic();
  btScalar mass = kinematic ? 0 : std::max(settings.Mass(), kMinMass);
  btVector3 inertia(0, 0, 0);
  // Bullet estimates a compound's inertia from its bounding box. The centre of mass is the body's
  // origin wherever the parts lie.
  if (mass > 0 && !body.parts.empty()) body.compound->calculateLocalInertia(mass, inertia);
  rigid.setMassProps(mass, inertia);
  rigid.updateInertiaTensor();
  // Bullet multiplies velocity by (1 - damping) to the power of the time step, so this conversion
  // yields a decay of exp(-drag * time). Drag 1 becomes a damping of about 0.632 and leaves about
  // 0.368 of the speed after one second, however the time is divided into steps.
  rigid.setDamping(1 - std::exp(-std::max(settings.Drag(), 0.0f)),
                   1 - std::exp(-std::max(settings.AngularDrag(), 0.0f)));
  // Must come after setMassProps, which marks a body of zero mass as static; a kinematic body
  // would otherwise carry both flags.
  int flags =
      rigid.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
  if (kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  rigid.setCollisionFlags(flags);
  int bodyFlags = rigid.getFlags() & ~BT_DISABLE_WORLD_GRAVITY;
  if (!settings.UseGravity()) bodyFlags |= BT_DISABLE_WORLD_GRAVITY;
  rigid.setFlags(bodyFlags);
  dynamics.addRigidBody(&rigid, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
  body.inWorld = true;
  // Comes after addRigidBody, which can itself write the world's gravity into the body.
  rigid.setGravity(settings.UseGravity() ? dynamics.getGravity() : btVector3(0, 0, 0));
  rigid.forceActivationState(kinematic ? DISABLE_DEACTIVATION : ACTIVE_TAG);
  rigid.setDeactivationTime(0);
  UpdatePartGeometry(body);
  Track(rigid, body.leaf);
}

// Part frames come from Bullet's pose rather than the transforms, so they match what the
// simulation is using at this moment.
void PhysicsWorld::Impl::UpdatePartGeometry(BodyProxy& body) {
  const btTransform& pose = body.rigid->getWorldTransform();
  for (ColliderProxy* part : body.parts) part->geometry.frame = pose * part->localInBody;
}

// ---------------------------------------------------------------- following transforms

void PhysicsWorld::Impl::CollectMoved(Transform& transform, std::vector<BodyProxy*>& movedBodies,
                                      std::vector<ColliderProxy*>& movedColliders) {
  if (transform.m_PhysicsBelow <= 0) return;
  if (transform.m_PhysicsOwn > 0) {
    for (const auto& component : transform.GetGameObject().Components()) {
      if (component->Is<Collider>()) {
        ColliderProxy* proxy = static_cast<Collider&>(*component).m_Proxy;
        // The polled mark keeps a proxy from being listed twice when both a transform and one of
        // its ancestors are in the moved list. PollTransforms resets it.
        if (proxy != nullptr && proxy->world == this && !proxy->polled) {
          proxy->polled = true;
          movedColliders.push_back(proxy);
        }
      } else if (component->Is<Rigidbody>()) {
        BodyProxy* proxy = static_cast<Rigidbody&>(*component).m_Proxy;
        if (proxy != nullptr && proxy->world == this && !proxy->polled) {
          proxy->polled = true;
          movedBodies.push_back(proxy);
        }
      }
    }
  }
  for (Transform* child : transform.Children()) CollectMoved(*child, movedBodies, movedColliders);
}

void PhysicsWorld::Impl::PollTransforms() {
  if (movedTransforms.empty() && !followEveryTransform) return;
  std::vector<BodyProxy*> movedBodies;
  std::vector<ColliderProxy*> movedColliders;
  {
    std::vector<Transform*> listed = std::move(movedTransforms);
    movedTransforms.clear();
    for (Transform* transform : listed) {
      if (transform == nullptr) continue;
      // Clearing this before the hierarchy is examined lets the transform be listed again on its
      // next move.
      transform->m_MovedIn = nullptr;
      if (!followEveryTransform) CollectMoved(*transform, movedBodies, movedColliders);
    }
  }
  if (followEveryTransform) {
    for (const auto& body : bodies) movedBodies.push_back(body.get());
    for (const auto& collider : colliders) movedColliders.push_back(collider.get());
  }
  // In their order in the world's lists, whatever order they moved in: Bullet's pairs, and
  // with them the simulation, depend on the order boxes are updated in.
  auto bySlot = [](const auto* a, const auto* b) { return a->slot < b->slot; };
  std::sort(movedBodies.begin(), movedBodies.end(), bySlot);
  std::sort(movedColliders.begin(), movedColliders.end(), bySlot);
  // Rescaled parts are gathered first and replaced after the loop, because Unplace and Place
  // change the parts list that is being walked.
  std::vector<ColliderProxy*> rescaled;
  for (BodyProxy* moving : movedBodies) {
    moving->polled = false;
    BodyProxy& body = *moving;
    const Transform& transform = body.body->GetTransform();
    // Drops reports that changed nothing, including those caused by WriteBack, which takes a new
    // snapshot right after setting the transform.
    if (!ChainChanged(transform, nullptr, body.chain)) continue;
    TakeChain(transform, nullptr, body.chain);
    btTransform pose = body.Pose();
    btRigidBody& rigid = *body.rigid;
    rigid.setWorldTransform(pose);
    // A kinematic body keeps its last pose as the start of its move, so it pushes what it meets.
    if (body.IsDynamic()) {
      rigid.setInterpolationWorldTransform(pose);
      rigid.activate(true);
    }
    if (body.inWorld) dynamics.updateSingleAabb(&rigid);
    Track(rigid, body.leaf);
    UpdatePartGeometry(body);
    // Parts on the body's own object share its scale but not its chain.
    for (ColliderProxy* part : body.parts)
      if (!(Abs(part->collider->GetTransform().LossyScale()) == part->bakedScale)) rescaled.push_back(part);
  }
  // Place takes a new chain, so if the same part is also among the moved colliders the loop below
  // finds it unchanged and skips it.
  for (ColliderProxy* part : rescaled) {
    Unplace(*part);
    RebuildShape(*part);
    Place(*part);
  }
  for (ColliderProxy* moving : movedColliders) {
    moving->polled = false;
    ColliderProxy& proxy = *moving;
    const Transform& transform = proxy.collider->GetTransform();
    // Must be the same stop that Place used for this role, or the snapshot would seem changed each
    // time.
    const Transform* stop = proxy.role == ProxyRole::Part ? &proxy.body->body->GetTransform() : nullptr;
    if (!ChainChanged(transform, stop, proxy.chain)) continue;
    bool scaled = !(Abs(transform.LossyScale()) == proxy.bakedScale);
    // A different scale needs a new shape, and a different nearest body, after reparenting for
    // instance, needs a new role. Anything else is a plain move and is handled more cheaply below.
    if (scaled || NearestBody(*proxy.collider) != proxy.body) {
      Unplace(proxy);
      if (scaled) RebuildShape(proxy);
      Place(proxy);
      continue;
    }
    if (proxy.role != ProxyRole::Part) {
      UpdateStandalone(proxy);
      continue;
    }
    TakeChain(transform, stop, proxy.chain);
    if (!proxy.shape) continue;
    BodyProxy& body = *proxy.body;
    // The bodies were brought up to date above, so the transform's pose used here and the Bullet
    // pose used for the frame below agree.
    proxy.localInBody = body.Pose().inverse() * ShapeFrame(proxy);
    btCompoundShape& compound = *body.compound;
    // The child is searched for each time, because removing a shape from a Bullet compound can
    // move another child into its index.
    for (int child = 0; child < compound.getNumChildShapes(); ++child)
      if (compound.getChildShape(child) == proxy.shape.get())
        compound.updateChildTransform(child, proxy.localInBody, true);
    proxy.geometry.frame = body.rigid->getWorldTransform() * proxy.localInBody;
    // Mass and inertia matter only to a dynamic body; a kinematic one (animated parts) needs its box.
    if (body.IsDynamic()) {
      body.dirty = true;
    } else if (body.inWorld) {
      dynamics.updateSingleAabb(body.rigid.get());
      Track(*body.rigid, body.leaf);
    }
  }
}

// Copies simulated poses to the transforms. Sleeping bodies have not moved, and kinematic ones
// take their pose from the transform, so both are left out.
void PhysicsWorld::Impl::WriteBack() {
  std::vector<BodyProxy*> moved;
  for (const auto& owned : bodies)
    if (owned->IsDynamic() && owned->inWorld && owned->rigid->isActive()) moved.push_back(owned.get());
  // Parents first: a body below another takes its local pose from where the parent already is.
  std::sort(moved.begin(), moved.end(), [](const BodyProxy* a, const BodyProxy* b) {
    // The chain's length is the depth in the hierarchy: a root body with one link goes before a
    // body with three. Equal depths follow joining order, which keeps the result repeatable.
    return a->chain.size() != b->chain.size() ? a->chain.size() < b->chain.size() : a->sequence < b->sequence;
  });
  for (BodyProxy* proxy : moved) {
    BodyProxy& body = *proxy;
    const btTransform& pose = body.rigid->getWorldTransform();
    Transform& transform = body.body->GetTransform();
    transform.SetPosition(FromBt(pose.getOrigin()));
    transform.SetRotation(FromBt(pose.getRotation()));
    // Without a new snapshot the next PollTransforms would take this write for a move made by the
    // game and wake the body again.
    TakeChain(transform, nullptr, body.chain);
    Track(*body.rigid, body.leaf);
    UpdatePartGeometry(body);
    // Riders have objects of their own that Bullet does not move with the body, so they are set
    // from the transforms just written.
    for (ColliderProxy* rider : body.riders) UpdateStandalone(*rider);
  }
}

// ---------------------------------------------------------------- stepping

namespace {
// Shortens the spin vector and keeps its axis: a spin of (0, 10, 0) with a limit of 7 becomes (0,
// 7, 0). A negative limit counts as zero.
void HoldAngularVelocity(BodyProxy& body) {
  btVector3 spin = body.rigid->getAngularVelocity();
  btScalar limit = std::max(body.body->MaxAngularVelocity(), 0.0f);
  btScalar length = spin.length();
  if (length > limit) body.rigid->setAngularVelocity(length > 0 ? spin * (limit / length) : btVector3(0, 0, 0));
}
}  // namespace

void PhysicsWorld::Step(float seconds) {
  Impl& impl = *m_Impl;
  impl.Sync();
  // A step of no length still applies pending changes, but moves nothing and sends no trigger
  // messages.
  if (seconds <= 0) return;
  for (const auto& body : impl.bodies)
    if (body->IsDynamic()) HoldAngularVelocity(*body);
  // With zero substeps allowed, Bullet makes one step of exactly this length instead of saving up
  // time. The spin limit is applied on both sides because contacts and forces within the step can
  // raise the spin again.
  impl.dynamics.stepSimulation(seconds, 0, seconds);
  for (const auto& body : impl.bodies)
    if (body->IsDynamic()) HoldAngularVelocity(*body);
  // Poses are written before the messages go out, so that callbacks see the objects where the
  // contacts were found.
  impl.WriteBack();
  impl.UpdateTriggers();
}

void PhysicsWorld::Impl::UpdateTriggers() {
  // Ordered by sequence numbers, so messages go out in joining order rather than in the order
  // Bullet stores its contacts.
  std::map<std::pair<std::uint64_t, std::uint64_t>, ColliderPair> current;
  const int manifolds = dispatcher.getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    const btPersistentManifold& manifold = *dispatcher.getManifoldByIndexInternal(i);
    const btCollisionObject* first = manifold.getBody0();
    const btCollisionObject* second = manifold.getBody1();
    bool anyTrigger =
        (first->getCollisionFlags() | second->getCollisionFlags()) & btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (!anyTrigger) continue;
    for (int k = 0; k < manifold.getNumContacts(); ++k) {
      const btManifoldPoint& point = manifold.getContactPoint(k);
      // Bullet also keeps points for shapes that are merely near; a positive distance means they
      // do not touch yet.
      if (point.getDistance() > 0) continue;
      ColliderProxy* a = ResolveCollider(first, point.m_index0);
      ColliderProxy* b = ResolveCollider(second, point.m_index1);
      if (a == nullptr || b == nullptr || a == b || (!a->IsTrigger() && !b->IsTrigger())) continue;
      if (IsIgnored(a->collider, b->collider)) continue;
      // The earlier collider goes first, so a pair has one key whichever way round Bullet reports
      // it. Further contact points of the same pair then find the entry already there.
      if (a->sequence > b->sequence) std::swap(a, b);
      // The step counter is raised to this value below, after which RemoveCollider can tell which
      // colliders are in a current pair.
      a->contactStep = b->contactStep = triggerStep + 1;
      current.try_emplace({a->sequence, b->sequence},
                          ColliderPair{Ref<Collider>(a->collider), Ref<Collider>(b->collider)});
    }
  }

  struct Event {
    TriggerMessage message;
    ColliderPair pair;
  };
  // Events are collected and the stored pairs replaced before any message is sent, because a
  // callback may remove colliders and so change triggerPairs.
  std::vector<Event> events;
  for (const auto& [key, pair] : triggerPairs)
    if (!current.contains(key)) events.push_back({TriggerMessage::Exit, pair});
  for (const auto& [key, pair] : current)
    events.push_back({triggerPairs.contains(key) ? TriggerMessage::Stay : TriggerMessage::Enter, pair});
  triggerPairs = std::move(current);
  ++triggerStep;

  // Each side hears it on its own object and on the object of the body it moves with. Any
  // callback may destroy either side, so everything is read through handles.
  auto tell = [this](const Ref<Collider>& self, TriggerMessage message, const Ref<Collider>& other) {
    if (!self || !other) return;
    Ref<GameObject> object(&self->GetGameObject());
    Rigidbody* body = self->AttachedRigidbody();
    // Left null when the body sits on the collider's own object, which would otherwise hear the
    // same message twice.
    Ref<GameObject> bodyObject(body != nullptr && &body->GetGameObject() != object.Get() ? &body->GetGameObject()
                                                                                         : nullptr);
    owner.SendTriggerMessage(*object, message, *other);
    // The other side is checked again, since the message just sent may have destroyed it.
    if (bodyObject && other) owner.SendTriggerMessage(*bodyObject, message, *other);
  };
  for (const Event& event : events) {
    tell(event.pair.a, event.message, event.pair.b);
    tell(event.pair.b, event.message, event.pair.a);
  }
}

// ---------------------------------------------------------------- settings

bool PhysicsWorld::Impl::IsIgnored(const Collider* a, const Collider* b) const {
  // A rule counts only while both handles are alive, so an entry whose colliders are gone cannot
  // affect a new one at the same address.
  if (ignored.empty()) return false;
  auto found = ignored.find(PairKey(a, b));
  return found != ignored.end() && found->second.a && found->second.b;
}

void PhysicsWorld::Impl::RefreshPairs(ColliderProxy& proxy) {
  // Re-inserting the broad-phase entry drops its pairs and asks the filter again.
  btCollisionObject* object = proxy.BulletObject();
  if (object != nullptr && object->getBroadphaseHandle() != nullptr) dynamics.refreshBroadphaseProxy(object);
}

void PhysicsWorld::Impl::SetIgnored(Collider& a, Collider& b, bool ignore) {
  auto key = PairKey(&a, &b);
  auto found = ignored.find(key);
  if (ignore) {
    if (found != ignored.end()) {
      // The key may match by address alone, so the handles are renewed to point at the present
      // colliders. The partner lists already hold this pair and must not get it twice.
      found->second = ColliderPair{Ref<Collider>(&a), Ref<Collider>(&b)};
      return;
    }
    ignored.emplace(key, ColliderPair{Ref<Collider>(&a), Ref<Collider>(&b)});
    ignoredPartners[&a].push_back(&b);
    ignoredPartners[&b].push_back(&a);
    return;
  }
  if (found == ignored.end()) return;
  ignored.erase(found);
  // The lists mirror each other, so the pair is taken out from both ends, and a list that becomes
  // empty is dropped.
  for (auto [self, other] : {std::pair<const Collider*, const Collider*>{&a, &b}, {&b, &a}}) {
    auto partners = ignoredPartners.find(self);
    if (partners == ignoredPartners.end()) continue;
    std::erase(partners->second, other);
    if (partners->second.empty()) ignoredPartners.erase(partners);
  }
}

// No sync: a collider not yet in the world asks the filter when it joins, and one already
// in it has its pairs asked again here.
void PhysicsWorld::IgnoreCollision(Collider& a, Collider& b, bool ignore) {
  Impl& impl = *m_Impl;
  if (impl.followEveryTransform) impl.Sync();
  impl.SetIgnored(a, b, ignore);
  // Must follow SetIgnored, because the filter reads the new rule while the pairs are formed
  // again.
  if (a.m_Proxy != nullptr) impl.RefreshPairs(*a.m_Proxy);
  if (b.m_Proxy != nullptr) impl.RefreshPairs(*b.m_Proxy);
}

bool PhysicsWorld::GetIgnoreCollision(const Collider& a, const Collider& b) const { return m_Impl->IsIgnored(&a, &b); }

Vector3 PhysicsWorld::Gravity() const { return FromBt(m_Impl->dynamics.getGravity()); }

void PhysicsWorld::SetGravity(Vector3 gravity) {
  Impl& impl = *m_Impl;
  impl.dynamics.setGravity(ToBt(gravity));
  // The world only tells awake bodies; sleeping ones must fall too when they wake.
  for (const auto& body : impl.bodies) {
    if (!body->IsDynamic() || !body->body->UseGravity()) continue;
    body->rigid->setGravity(ToBt(gravity));
    body->rigid->activate(true);
  }
}

bool PhysicsWorld::QueriesHitTriggers() const { return m_Impl->queriesHitTriggers; }
void PhysicsWorld::SetQueriesHitTriggers(bool hit) { m_Impl->queriesHitTriggers = hit; }

PhysicsStats PhysicsWorld::Stats() {
  Impl& impl = *m_Impl;
  // Brings in queued colliders and bodies first, so that the numbers include those added since the
  // last step.
  impl.Sync();
  PhysicsStats stats;
  for (const auto& proxy : impl.colliders) {
    switch (proxy->kind) {
      case ColliderKind::Box:
        ++stats.boxes;
        break;
      case ColliderKind::Sphere:
        ++stats.spheres;
        break;
      case ColliderKind::Capsule:
        ++stats.capsules;
        break;
      case ColliderKind::Mesh:
        ++stats.meshes;
        break;
      case ColliderKind::Terrain:
        ++stats.terrains;
        break;
    }
    if (proxy->IsTrigger()) ++stats.triggers;
  }
  for (const auto& body : impl.bodies) {
    ++stats.rigidbodies;
    if (!body->IsDynamic())
      ++stats.kinematic;
    else if (body->rigid->getActivationState() == ISLAND_SLEEPING)
      ++stats.sleeping;
  }
  // Rules with a destroyed side can remain in the table, but they have no effect and are not
  // counted.
  for (const auto& [key, pair] : impl.ignored)
    if (pair.a && pair.b) ++stats.ignoredPairs;
  stats.triggerContacts = static_cast<int>(impl.triggerPairs.size());
  return stats;
}

}  // namespace hearth
