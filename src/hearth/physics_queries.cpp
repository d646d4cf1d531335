// Ray casts, overlaps and capsule sweeps. Bullet's broad phase finds the candidates; boxes,
// spheres and capsules are then tested exactly here (cheaper than Bullet's general convex
// tests, and a ray that starts inside one of them passes it by), meshes and terrains by Bullet.

#include <algorithm>
#include <cmath>

#include "hearth/game_object.h"
#include "hearth/physics_bullet.h"
#include "hearth/physics_world.h"

namespace hearth {
namespace {

/// Broad-phase rays need an end; this is far beyond any level.
constexpr float kFarRay = 1e5f;
// A ray component smaller than this counts as zero and is not divided by. The capsule code also
// holds squared lengths against it.
constexpr btScalar kParallel = 1e-9f;

// ---------------------------------------------------------------- exact ray tests

/// Ray against a turned box; false when it misses or starts inside.
bool RayBox(const ShapeGeometry& box, const btVector3& origin, const btVector3& direction, btScalar& t,
            btVector3& normal) {
  const btMatrix3x3& basis = box.frame.getBasis();
  // A vector times a rotation is the rotation's inverse applied to it.
  btVector3 local = (origin - box.frame.getOrigin()) * basis;
  // A rotation keeps lengths, so a distance along the local ray is the same distance in the world
  // and t needs no conversion back.
  btVector3 dir = direction * basis;
  const btVector3& half = box.halfExtents;
  // The comparisons include equality, so an origin exactly on a face counts as inside and gives no
  // hit.
  if (std::fabs(local.x()) <= half.x() && std::fabs(local.y()) <= half.y() && std::fabs(local.z()) <= half.z())
    return false;
  // Narrows the ray to the stretch that lies between all three pairs of faces. With half extents
  // of 1 and a local ray from (-3, 0, 0) along +x, the x pair gives near 2 and far 4; y and z are
  // parallel and within bounds, so t is 2 and the normal (-1, 0, 0). A box behind the origin makes
  // leave negative, which is below the starting enter of 0, and fails.
  btScalar enter = 0, leave = BT_LARGE_FLOAT;
  int enterAxis = -1;
  for (int axis = 0; axis < 3; ++axis) {
    if (std::fabs(dir[axis]) < kParallel) {
      if (std::fabs(local[axis]) > half[axis]) return false;
      continue;
    }
    btScalar inverse = 1 / dir[axis];
    btScalar near = (-half[axis] - local[axis]) * inverse;
    btScalar far = (half[axis] - local[axis]) * inverse;
    if (near > far) std::swap(near, far);
    if (near > enter) {
      enter = near;
      enterAxis = axis;
    }
    leave = std::min(leave, far);
    if (enter > leave) return false;
  }
  // No face was entered ahead of the origin, so there is no axis to take a normal from.
  if (enterAxis < 0) return false;
  t = enter;
  btVector3 localNormal(0, 0, 0);
  localNormal[enterAxis] = dir[enterAxis] > 0 ? -1 : 1;
  normal = basis * localNormal;
  return true;
}

/// Ray against a ball; false when it misses or starts inside.
bool RaySphere(const btVector3& center, btScalar radius, const btVector3& origin, const btVector3& direction,
               btScalar& t, btVector3& normal) {
  // Solves for the distance at which the ray is one radius from the centre. The direction must
  // have unit length, which makes the quadratic's leading term 1. From 5 units away, heading
  // straight at a ball of radius 2: c = 21, b = -5, disc = 4 and t = 5 - 2 = 3.
  btVector3 m = origin - center;
  btScalar c = m.length2() - radius * radius;
  if (c <= 0) return false;
  btScalar b = m.dot(direction);
  // The origin is outside by now, so a ray heading away from the centre cannot meet the ball.
  if (b > 0) return false;
  btScalar disc = b * b - c;
  if (disc < 0) return false;
  t = -b - std::sqrt(disc);
  normal = (origin + direction * t - center) / radius;
  return true;
}

// Squared distance from a point to the segment ab, with the nearest point on request. The
// projection is clamped to the segment's ends, and a segment of no length uses a, so a capsule
// with no straight part still works as a ball.
btScalar SegmentDistance2(const btVector3& point, const btVector3& a, const btVector3& b,
                          btVector3* closest = nullptr) {
  btVector3 ab = b - a;
  btScalar length2 = ab.length2();
  btScalar s = length2 > 0 ? std::clamp((point - a).dot(ab) / length2, btScalar(0), btScalar(1)) : 0;
  btVector3 on = a + ab * s;
  if (closest != nullptr) *closest = on;
  return (point - on).length2();
}

// Gives the centres of the two end balls, not the tips: each tip lies one radius further out. The
// basis column is the capsule's own axis turned into world space.
void CapsuleEnds(const ShapeGeometry& capsule, btVector3& a, btVector3& b) {
  btVector3 axis = capsule.frame.getBasis().getColumn(capsule.axis) * capsule.halfSegment;
  a = capsule.frame.getOrigin() - axis;
  b = capsule.frame.getOrigin() + axis;
}

/// Ray against a capsule: the first entry into either ball or the side; false from inside.
bool RayCapsule(const ShapeGeometry& capsule, const btVector3& origin, const btVector3& direction, btScalar& t,
                btVector3& normal) {
  btVector3 a, b;
  CapsuleEnds(capsule, a, b);
  btScalar r = capsule.radius;
  // This must come before the ball tests. An origin inside one ball can be outside the other, and
  // that other ball would then report a hit from within the capsule.
  if (SegmentDistance2(origin, a, b) <= r * r) return false;
  btScalar best = BT_LARGE_FLOAT;
  btScalar candidate = 0;
  btVector3 ignored;
  if (RaySphere(a, r, origin, direction, candidate, ignored)) best = std::min(best, candidate);
  if (RaySphere(b, r, origin, direction, candidate, ignored)) best = std::min(best, candidate);
  // Treats the side as an endless cylinder around ab and solves k2 t² + 2 k1 t + k0 = 0, scaled by
  // baba to save divisions. For ends (0, -1, 0) and (0, 1, 0), radius 0.5 and a ray from (3, 0, 0)
  // along -x: baba = 4, bard = 0, baoa = 2, k2 = 4, k1 = -12, k0 = 35, h = 4, so side = (12 - 2) /
  // 4 = 2.5.
  btVector3 ba = b - a, oa = origin - a;
  btScalar baba = ba.length2(), bard = ba.dot(direction), baoa = ba.dot(oa);
  btScalar k2 = baba - bard * bard;
  // With no length between the ends, or a ray running along the axis, the division by k2 would
  // break down; the balls alone then decide the entry.
  if (baba > kParallel && k2 > kParallel) {
    btScalar k1 = baba * oa.dot(direction) - baoa * bard;
    btScalar k0 = baba * oa.length2() - baoa * baoa - r * r * baba;
    btScalar h = k1 * k1 - k2 * k0;
    if (h >= 0) {
      btScalar side = (-k1 - std::sqrt(h)) / k2;
      // Position of the hit along ab, scaled so that 0 is at a and baba at b. Outside that range
      // the endless cylinder is not part of the capsule and only the ball results count. In the
      // example above y is 2 of 4, halfway.
      btScalar y = baoa + side * bard;
      if (side >= 0 && y > 0 && y < baba) best = std::min(best, side);
    }
  }
  if (best == BT_LARGE_FLOAT) return false;
  t = best;
  // The direction from the nearest point of the axis segment to the hit is the normal on the balls
  // and on the side alike, so it does not matter which of them won.
  btVector3 point = origin + direction * t, on;
  SegmentDistance2(point, a, b, &on);
  normal = (point - on).normalized();
  return true;
}

/// Keeps the nearest triangle hit of a Bullet concave ray test.
struct ConcaveRayResult final : btCollisionWorld::RayResultCallback {
  // Has to be set before the test runs, because normals reported in the shape's own space are
  // turned into the world by this object's rotation.
  const btCollisionObject* object = nullptr;
  btVector3 normal{0, 0, 0};
  int triangle = -1;
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
    // Bullet limits the rest of the test to the fraction recorded and returned here, so a later
    // report is a nearer one and can simply overwrite the last.
    m_closestHitFraction = result.m_hitFraction;
    m_collisionObject = result.m_collisionObject;
    normal =
        normalInWorldSpace ? result.m_hitNormalLocal : object->getWorldTransform().getBasis() * result.m_hitNormalLocal;
    triangle = result.m_localShapeInfo != nullptr ? result.m_localShapeInfo->m_triangleIndex : -1;
    return result.m_hitFraction;
  }
};

/// Clips a ray to a box so long rays keep their precision in Bullet's fraction.
bool ClipToBox(const btVector3& origin, const btVector3& direction, const btVector3& min, const btVector3& max,
               btScalar& enter, btScalar& leave) {
  // Narrows the range passed in instead of starting a new one, so a ray that begins inside the box
  // keeps its enter value and leave stays within the caller's limit. After a false return the two
  // values may be partly narrowed and should not be used.
  for (int axis = 0; axis < 3; ++axis) {
    if (std::fabs(direction[axis]) < kParallel) {
      if (origin[axis] < min[axis] || origin[axis] > max[axis]) return false;
      continue;
    }
    btScalar inverse = 1 / direction[axis];
    btScalar near = (min[axis] - origin[axis]) * inverse;
    btScalar far = (max[axis] - origin[axis]) * inverse;
    if (near > far) std::swap(near, far);
    enter = std::max(enter, near);
    leave = std::min(leave, far);
    if (enter > leave) return false;
  }
  return true;
}

/// The highest terrain sample under a world rectangle (x, z); infinity when the rectangle
/// covers too many cells for the look to pay.
btScalar FieldTop(const ColliderProxy& proxy, btScalar minX, btScalar minZ, btScalar maxX, btScalar maxZ) {
  constexpr int kMostCells = 256;
  const FieldGrid& grid = proxy.grid;
  // World position of sample (0, 0) at height zero: the object's origin sits in the middle of the
  // grid, and halfway between its lowest and highest samples. Only the origin is read, so the grid
  // is taken to lie along the world axes.
  btVector3 corner =
      proxy.object->getWorldTransform().getOrigin() - btVector3(grid.size.x * 0.5f, grid.middle, grid.size.z * 0.5f);
  int last = grid.resolution - 1;
  // Rounding down at the low side and up at the high side takes in the samples around each cell
  // the rectangle touches: 2.3 to 4.1 cells gives samples 2 to 5. Between samples the surface is
  // flat triangles, so none of it rises above the highest of them.
  int x0 = std::clamp(static_cast<int>(std::floor((minX - corner.x()) / grid.cellX)), 0, last);
  int x1 = std::clamp(static_cast<int>(std::ceil((maxX - corner.x()) / grid.cellX)), 0, last);
  int z0 = std::clamp(static_cast<int>(std::floor((minZ - corner.z()) / grid.cellZ)), 0, last);
  int z1 = std::clamp(static_cast<int>(std::ceil((maxZ - corner.z()) / grid.cellZ)), 0, last);
  // A huge top means no caller can find itself above it, so both go on to the full test. A 16 by
  // 16 block of samples is still searched; 17 by 16 is not.
  if ((x1 - x0 + 1) * (z1 - z0 + 1) > kMostCells) return BT_LARGE_FLOAT;
  float top = -BT_LARGE_FLOAT;
  for (int z = z0; z <= z1; ++z)
    for (int x = x0; x <= x1; ++x)
      top = std::max(top, proxy.heights[static_cast<std::size_t>(z * grid.resolution + x)]);
  return corner.y() + top;
}

/// The terrain's height under a world point on the collider's triangles; false outside it.
bool FieldHeightAt(const ColliderProxy& proxy, btScalar x, btScalar z, btScalar& height) {
  const FieldGrid& grid = proxy.grid;
  btVector3 corner =
      proxy.object->getWorldTransform().getOrigin() - btVector3(grid.size.x * 0.5f, grid.middle, grid.size.z * 0.5f);
  btScalar fx = (x - corner.x()) / grid.cellX, fz = (z - corner.z()) / grid.cellZ;
  int last = grid.resolution - 1;
  // Written as a negated range so that a NaN coordinate counts as outside too.
  if (!(fx >= 0 && fz >= 0 && fx <= last && fz <= last)) return false;
  // A point on the far edge belongs to the last cell. With 5 samples a side, fx = 4 gives ix = 3
  // and tx = 1, which keeps ix + 1 within the grid.
  int ix = std::min(static_cast<int>(fx), last - 1), iz = std::min(static_cast<int>(fz), last - 1);
  btScalar tx = fx - static_cast<btScalar>(ix), tz = fz - static_cast<btScalar>(iz);
  auto at = [&](int cx, int cz) { return proxy.heights[static_cast<std::size_t>(cz * grid.resolution + cx)]; };
  // Each cell is two triangles split along the line from h10 to h01, and tx + tz tells which one
  // holds the point. With h00 = 0, h10 = 2, h01 = 4 and h11 = 10, the point (0.25, 0.25) gives 0.5
  // + 1 = 1.5, and (0.75, 0.75) gives 10 - 1.5 - 2 = 6.5.
  btScalar h00 = at(ix, iz), h10 = at(ix + 1, iz), h01 = at(ix, iz + 1), h11 = at(ix + 1, iz + 1);
  btScalar local =
      tx + tz <= 1 ? h00 + (h10 - h00) * tx + (h01 - h00) * tz : h11 + (h01 - h11) * (1 - tx) + (h10 - h11) * (1 - tz);
  height = corner.y() + local;
  return true;
}

// Lets Bullet test a mesh or terrain, but only over the stretch of ray inside its broad-phase box.
// A collider with no object of its own, or one with no broad-phase entry, is a miss. The caller
// may pass an infinite maxT, since the clipping makes the stretch finite.
bool RayConcave(const ColliderProxy& proxy, const btVector3& origin, const btVector3& direction, btScalar maxT,
                btScalar& t, btVector3& normal, int& triangle) {
  const btCollisionObject* object = proxy.object.get();
  if (object == nullptr || object->getBroadphaseHandle() == nullptr) return false;
  btScalar enter = 0, leave = maxT;
  const btBroadphaseProxy& handle = *object->getBroadphaseHandle();
  // A little room around the box, so that rounding does not cut off a ray that meets a surface
  // lying right at a face of it.
  btVector3 slack(0.01f, 0.01f, 0.01f);
  if (!ClipToBox(origin, direction, handle.m_aabbMin - slack, handle.m_aabbMax + slack, enter, leave)) return false;
  if (proxy.kind == ColliderKind::Terrain) {
    // Most view rays pass well above the ground under them.
    btVector3 a = origin + direction * enter, b = origin + direction * leave;
    btScalar top =
        FieldTop(proxy, std::min(a.x(), b.x()), std::min(a.z(), b.z()), std::max(a.x(), b.x()), std::max(a.z(), b.z()));
    // The stretch is straight, so its lowest point is one of its two ends. If that clears the
    // highest sample below, the triangles need no test.
    if (std::min(a.y(), b.y()) > top + slack.y()) return false;
  }
  btTransform from(btQuaternion::getIdentity(), origin + direction * enter);
  btTransform to(btQuaternion::getIdentity(), origin + direction * leave);
  ConcaveRayResult result;
  result.object = object;
  btCollisionWorld::rayTestSingle(from, to, const_cast<btCollisionObject*>(object), proxy.shape.get(),
                                  object->getWorldTransform(), result);
  if (!result.hasHit()) return false;
  // Bullet's fraction covers the clipped stretch only. With enter 40, leave 60 and a fraction of
  // 0.25, the hit is 45 units from the ray's origin.
  t = enter + result.m_closestHitFraction * (leave - enter);
  normal = result.normal.normalized();
  triangle = proxy.kind == ColliderKind::Mesh ? result.triangle : -1;
  return true;
}

// ---------------------------------------------------------------- ray queries

struct RayQuery {
  // The public ray calls fill the members from here to `all` by position, so their order is part
  // of the contract.
  const PhysicsWorld::Impl& world;
  btVector3 origin;
  btVector3 direction;
  btScalar maxDistance;
  int layerMask;
  bool hitTriggers;
  // True keeps one hit for each collider met; false keeps at most one entry in `hits`, the nearest
  // so far.
  bool all;
  btScalar best = BT_LARGE_FLOAT;
  std::vector<std::pair<const ColliderProxy*, RaycastHit>> hits;

  void Test(const ColliderProxy& proxy) {
    if (!world.Passes(proxy, layerMask, hitTriggers)) return;
    // In a nearest-hit query each hit found shortens the ray for the colliders after it, which
    // saves most on meshes and terrains.
    btScalar limit = all ? maxDistance : std::min(maxDistance, best);
    btScalar t = 0;
    btVector3 normal;
    int triangle = -1;
    bool hit = false;
    switch (proxy.kind) {
      case ColliderKind::Box:
        hit = RayBox(proxy.geometry, origin, direction, t, normal);
        break;
      case ColliderKind::Sphere:
        hit = RaySphere(proxy.geometry.frame.getOrigin(), proxy.geometry.radius, origin, direction, t, normal);
        break;
      case ColliderKind::Capsule:
        hit = RayCapsule(proxy.geometry, origin, direction, t, normal);
        break;
      case ColliderKind::Mesh:
      case ColliderKind::Terrain:
        hit = RayConcave(proxy, origin, direction, limit, t, normal, triangle);
        break;
    }
    if (!hit || t > limit) return;
    RaycastHit record;
    record.point = FromBt(origin + direction * t);
    record.normal = FromBt(normal);
    record.distance = t;
    record.triangleIndex = triangle;
    record.collider = Ref<Collider>(proxy.collider);
    if (all) {
      hits.emplace_back(&proxy, std::move(record));
      return;
    }
    // Colliders hit at the same distance are settled by the lower sequence number, so the answer
    // does not depend on the order of the tree walk. The limit check above lets an equal distance
    // through for this reason.
    if (t < best || (t == best && !hits.empty() && proxy.sequence < hits.front().first->sequence)) {
      best = t;
      hits.clear();
      hits.emplace_back(&proxy, std::move(record));
    }
  }

  // The user index says what the untyped user pointer is, so it must be checked before the cast. A
  // body has a single leaf for all its parts, and each part is tested as a collider of its own.
  void Visit(const btCollisionObject& object) {
    if (object.getUserIndex() == kColliderTag) {
      Test(*static_cast<const ColliderProxy*>(object.getUserPointer()));
    } else if (object.getUserIndex() == kBodyTag) {
      for (const ColliderProxy* part : static_cast<const BodyProxy*>(object.getUserPointer())->parts) Test(*part);
    }
  }
};

/// Hands every leaf a tree walk reaches to a query.
template <class Query>
struct LeafVisitor final : btDbvt::ICollide {
  explicit LeafVisitor(Query& target) : query(target) {}
  void Process(const btDbvtNode* leaf) override { query.Visit(*static_cast<const btCollisionObject*>(leaf->data)); }
  Query& query;
};

void RunRay(PhysicsWorld::Impl& impl, RayQuery& query) {
  btScalar reach = std::min<btScalar>(query.maxDistance, kFarRay);
  btVector3 to = query.origin + query.direction * reach;
  const btVector3& dir = query.direction;
  // Inputs for Bullet's ray against box test. A zero component gets a huge finite inverse because
  // an infinite one times zero would be NaN; the signs pick the nearer side of a box on each axis.
  btVector3 inverse;
  unsigned int signs[3];
  for (int axis = 0; axis < 3; ++axis) {
    inverse[axis] = dir[axis] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[axis];
    signs[axis] = inverse[axis] < 0;
  }
  LeafVisitor<RayQuery> visitor(query);
  // Bullet can widen the boxes it tests for a ray with thickness; zero for both corners asks for a
  // plain ray.
  btVector3 point(0, 0, 0);
  impl.queryTree.rayTestInternal(impl.queryTree.m_root, query.origin, to, inverse, signs, reach, point, point,
                                 impl.queryStack, visitor);
  // Terrains are not in the tree and come last, when a nearest-hit query has often been shortened
  // already. They get the full maxDistance, not the reach used for the walk.
  for (const ColliderProxy* terrain : impl.terrains) query.Test(*terrain);
}

// ---------------------------------------------------------------- exact overlap tests

bool SphereTouchesBox(const btVector3& center, btScalar radius, const ShapeGeometry& box) {
  // Finds the point of the box nearest to the centre in the box's own axes. A centre inside the
  // box is its own nearest point, at distance zero, so containment counts as touching.
  btVector3 local = (center - box.frame.getOrigin()) * box.frame.getBasis();
  btVector3 clamped(std::clamp(local.x(), -box.halfExtents.x(), box.halfExtents.x()),
                    std::clamp(local.y(), -box.halfExtents.y(), box.halfExtents.y()),
                    std::clamp(local.z(), -box.halfExtents.z(), box.halfExtents.z()));
  return (local - clamped).length2() <= radius * radius;
}

/// The point of a triangle nearest to `p` (Ericson, Real-Time Collision Detection 5.1.5).
btVector3 ClosestOnTriangle(const btVector3& p, const btVector3& a, const btVector3& b, const btVector3& c) {
  // Rules out the corners and edges in turn before it settles on the face; the divisions rely on
  // the earlier returns, so the order matters. For a = (0, 0, 0), b = (1, 0, 0), c = (0, 1, 0) and
  // p = (0.5, -1, 0): d1 = 0.5, d3 = -0.5 and vc = -1, so edge ab answers with (0.5, 0, 0).
  btVector3 ab = b - a, ac = c - a, ap = p - a;
  btScalar d1 = ab.dot(ap), d2 = ac.dot(ap);
  if (d1 <= 0 && d2 <= 0) return a;
  btVector3 bp = p - b;
  btScalar d3 = ab.dot(bp), d4 = ac.dot(bp);
  if (d3 >= 0 && d4 <= d3) return b;
  btScalar vc = d1 * d4 - d3 * d2;
  if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
  btVector3 cp = p - c;
  btScalar d5 = ab.dot(cp), d6 = ac.dot(cp);
  if (d6 >= 0 && d5 <= d6) return c;
  btScalar vb = d5 * d2 - d1 * d6;
  if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
  btScalar va = d3 * d6 - d5 * d4;
  if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
  btScalar denominator = 1 / (va + vb + vc);
  return a + ab * (vb * denominator) + ac * (vc * denominator);
}

// The centre must be in the shape's own space, because that is where Bullet hands over the
// triangles.
struct SphereTriangleTest final : btTriangleCallback {
  btVector3 center;
  btScalar radius2 = 0;
  bool touching = false;
  void processTriangle(btVector3* triangle, int, int) override {
    // Bullet offers no way to end the walk early, so the triangles after a touch are passed over
    // here.
    if (touching) return;
    touching = (ClosestOnTriangle(center, triangle[0], triangle[1], triangle[2]) - center).length2() <= radius2;
  }
};

// Meshes and terrains count as surfaces without an inside: a sphere wholly enclosed by a mesh, or
// wholly under the ground, touches nothing.
bool SphereTouchesConcave(const btVector3& center, btScalar radius, const ColliderProxy& proxy) {
  if (!proxy.object) return false;
  // Concave shapes carry their scale in their vertices, so their frame keeps distances.
  if (proxy.kind == ColliderKind::Terrain) {
    if (center.y() - radius >
        FieldTop(proxy, center.x() - radius, center.z() - radius, center.x() + radius, center.z() + radius))
      return false;
    // Above the ground and reaching down to it: the ground right below is within reach.
    btScalar ground = 0;
    if (FieldHeightAt(proxy, center.x(), center.z(), ground) && center.y() >= ground && center.y() - radius <= ground)
      return true;
  }
  btVector3 local = proxy.object->getWorldTransform().invXform(center);
  btVector3 reach(radius, radius, radius);
  SphereTriangleTest test;
  test.center = local;
  test.radius2 = radius * radius;
  static_cast<const btConcaveShape*>(proxy.shape.get())->processAllTriangles(&test, local - reach, local + reach);
  return test.touching;
}

/// Separating-axis test of two turned boxes (Ericson 4.4.1).
bool BoxesTouch(const btTransform& firstFrame, const btVector3& firstHalf, const btTransform& secondFrame,
                const btVector3& secondHalf) {
  const btMatrix3x3& a = firstFrame.getBasis();
  const btMatrix3x3& b = secondFrame.getBasis();
  btScalar r[3][3], absR[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      // Cosines between the axes of the two boxes, which express the second box in the first one's
      // axes.
      r[i][j] = a.getColumn(i).dot(b.getColumn(j));
      // When edges are nearly parallel their cross product is close to zero and rounding could
      // make it look like a separating axis. The small addition widens both reaches, so doubtful
      // cases lean towards touching.
      absR[i][j] = std::fabs(r[i][j]) + 1e-6f;
    }
  btVector3 offset = secondFrame.getOrigin() - firstFrame.getOrigin();
  btScalar t[3] = {offset.dot(a.getColumn(0)), offset.dot(a.getColumn(1)), offset.dot(a.getColumn(2))};
  // On each axis the boxes are apart when the distance between centres exceeds the sum of their
  // reaches. Two aligned boxes with half extents of 1 and centres 2.1 apart along x fail here; at
  // exactly 2 they still touch.
  for (int i = 0; i < 3; ++i) {
    btScalar ra = firstHalf[i];
    btScalar rb = secondHalf[0] * absR[i][0] + secondHalf[1] * absR[i][1] + secondHalf[2] * absR[i][2];
    if (std::fabs(t[i]) > ra + rb) return false;
  }
  for (int j = 0; j < 3; ++j) {
    btScalar ra = firstHalf[0] * absR[0][j] + firstHalf[1] * absR[1][j] + firstHalf[2] * absR[2][j];
    btScalar rb = secondHalf[j];
    if (std::fabs(t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j]) > ra + rb) return false;
  }
  // The nine axes perpendicular to an edge of each box. They are needed for boxes that pass each
  // other edge to edge, where no face direction shows the gap.
  for (int i = 0; i < 3; ++i) {
    int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      btScalar ra = firstHalf[i1] * absR[i2][j] + firstHalf[i2] * absR[i1][j];
      btScalar rb = secondHalf[j1] * absR[i][j2] + secondHalf[j2] * absR[i][j1];
      if (std::fabs(t[i2] * r[i1][j] - t[i1] * r[i2][j]) > ra + rb) return false;
    }
  }
  return true;
}

/// Any touching contact Bullet finds between two objects.
struct TouchResult final : btCollisionWorld::ContactResultCallback {
  bool touching = false;
  btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper*, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    // A distance of exactly zero counts as touching, as it does in the exact tests.
    if (point.getDistance() <= 0) touching = true;
    return 0;
  }
};

struct OverlapQuery {
  PhysicsWorld::Impl& world;
  bool box = false;
  btVector3 center;
  btScalar radius = 0;
  btTransform frame;
  btVector3 half;
  int layerMask = 0;
  bool hitTriggers = true;
  bool firstOnly = false;
  // Set for box queries only. BulletTouches reads it without a check and is reached only when
  // `box` is true.
  btCollisionObject* shapeObject = nullptr;  // the query shape, for Bullet's own tests
  std::vector<const ColliderProxy*> found;

  bool BulletTouches(const ColliderProxy& proxy) {
    btCollisionObject* target = proxy.object.get();
    // A part of a body's compound has no Bullet object of its own, so a temporary one is given the
    // part's shape and world pose for the length of this test.
    btCollisionObject part;
    if (target == nullptr) {
      part.setCollisionShape(proxy.shape.get());
      part.setWorldTransform(proxy.geometry.frame);
      target = &part;
    }
    TouchResult result;
    world.dynamics.contactPairTest(shapeObject, target, result);
    return result.touching;
  }

  bool Touches(const ColliderProxy& proxy) {
    const ShapeGeometry& g = proxy.geometry;
    if (!box) {
      switch (proxy.kind) {
        case ColliderKind::Box:
          return SphereTouchesBox(center, radius, g);
        case ColliderKind::Sphere: {
          btScalar reach = radius + g.radius;
          return (g.frame.getOrigin() - center).length2() <= reach * reach;
        }
        case ColliderKind::Capsule: {
          btVector3 a, b;
          CapsuleEnds(g, a, b);
          btScalar reach = radius + g.radius;
          return SegmentDistance2(center, a, b) <= reach * reach;
        }
        case ColliderKind::Mesh:
        case ColliderKind::Terrain:
          return SphereTouchesConcave(center, radius, proxy);
      }
      return false;
    }
    switch (proxy.kind) {
      case ColliderKind::Box:
        return BoxesTouch(frame, half, g.frame, g.halfExtents);
      case ColliderKind::Sphere: {
        // A box asking about a sphere is the same test with the roles swapped, so the query box is
        // dressed up as geometry.
        ShapeGeometry query;
        query.frame = frame;
        query.halfExtents = half;
        return SphereTouchesBox(g.frame.getOrigin(), g.radius, query);
      }
      default:
        return BulletTouches(proxy);
    }
  }

  void Test(const ColliderProxy& proxy) {
    // The walk itself runs on, but nothing more is tested. The collider kept is the first one
    // reached, not the earliest to join, which is enough for a yes or no.
    if (firstOnly && !found.empty()) return;
    if (!world.Passes(proxy, layerMask, hitTriggers)) return;
    if (Touches(proxy)) found.push_back(&proxy);
  }

  void Visit(const btCollisionObject& object) {
    if (object.getUserIndex() == kColliderTag) {
      Test(*static_cast<const ColliderProxy*>(object.getUserPointer()));
    } else if (object.getUserIndex() == kBodyTag) {
      for (const ColliderProxy* part : static_cast<const BodyProxy*>(object.getUserPointer())->parts) Test(*part);
    }
  }
};

void RunOverlap(PhysicsWorld::Impl& impl, OverlapQuery& query, const btVector3& min, const btVector3& max) {
  LeafVisitor<OverlapQuery> visitor(query);
  impl.queryTree.collideTVNoStackAlloc(impl.queryTree.m_root, btDbvtVolume::FromMM(min, max), impl.queryStack, visitor);
  for (const ColliderProxy* terrain : impl.terrains) {
    // Terrains are outside the tree, so their boxes are compared by hand. One without a
    // broad-phase entry is left out.
    const btBroadphaseProxy* handle = terrain->object->getBroadphaseHandle();
    if (handle != nullptr && TestAabbAgainstAabb2(min, max, handle->m_aabbMin, handle->m_aabbMax)) query.Test(*terrain);
  }
}

std::vector<Collider*> Finish(OverlapQuery& query) {
  // The tree walk's order depends on the shape of the tree; sorting by sequence gives callers the
  // order in which the colliders joined.
  std::sort(query.found.begin(), query.found.end(),
            [](const ColliderProxy* a, const ColliderProxy* b) { return a->sequence < b->sequence; });
  std::vector<Collider*> colliders;
  colliders.reserve(query.found.size());
  for (const ColliderProxy* proxy : query.found) colliders.push_back(proxy->collider);
  return colliders;
}

// ---------------------------------------------------------------- sweeps

/// Whether a sweep or a penetration test sees a collider.
bool SweepSees(const ColliderProxy* proxy, const SweepFilter& filter) {
  if (proxy == nullptr || proxy->IsTrigger() || proxy->shape == nullptr) return false;
  if ((filter.layerMask & (1 << proxy->Layer())) == 0) return false;
  return filter.ignoreBelow == nullptr || !proxy->collider->GetTransform().IsChildOf(*filter.ignoreBelow);
}

// The coarse check made before Bullet does any exact work. A body passes if at least one of its
// parts does, so each result must go through SweepSees again for the part really met.
bool SweepMaySee(const btCollisionObject& object, const SweepFilter& filter) {
  if (object.getUserIndex() == kColliderTag)
    return SweepSees(static_cast<const ColliderProxy*>(object.getUserPointer()), filter);
  if (object.getUserIndex() != kBodyTag) return false;
  const auto& parts = static_cast<const BodyProxy*>(object.getUserPointer())->parts;
  return std::any_of(parts.begin(), parts.end(), [&](const ColliderProxy* part) { return SweepSees(part, filter); });
}

struct CapsuleSweepResult final : btCollisionWorld::ConvexResultCallback {
  const SweepFilter* filter = nullptr;
  btVector3 direction;
  btVector3 normal{0, 0, 0};
  btVector3 point{0, 0, 0};
  const ColliderProxy* hit = nullptr;

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return SweepMaySee(*static_cast<const btCollisionObject*>(proxy->m_clientObject), *filter);
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override {
    // Bullet marks a compound's child with a negative shape part and puts the child's number in
    // the triangle index. With any other part number the index is not a child, and -1 is passed
    // on.
    int child = result.m_localShapeInfo != nullptr && result.m_localShapeInfo->m_shapePart < 0
                    ? result.m_localShapeInfo->m_triangleIndex
                    : -1;
    const ColliderProxy* proxy = ResolveCollider(result.m_hitCollisionObject, child);
    // Returning the current closest fraction leaves the sweep as it was, so a rejected surface
    // does not hide a farther one that counts.
    if (!SweepSees(proxy, *filter)) return m_closestHitFraction;
    btVector3 n = normalInWorldSpace
                      ? result.m_hitNormalLocal
                      : result.m_hitCollisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
    // Surfaces met while moving away or along them do not stop a move.
    if (n.dot(direction) >= -1e-4f) return m_closestHitFraction;
    if (result.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
    m_closestHitFraction = result.m_hitFraction;
    normal = n.normalized();
    point = result.m_hitPointLocal;
    hit = proxy;
    return result.m_hitFraction;
  }
};

// Bullet's capsule stands along its own y axis, so y is turned onto the line from a to b. Ends
// that coincide give no direction, and a ball needs no turn.
btTransform CapsulePose(const btVector3& a, const btVector3& b) {
  btVector3 axis = b - a;
  btQuaternion turn =
      axis.length2() > kParallel ? shortestArcQuat(btVector3(0, 1, 0), axis.normalized()) : btQuaternion::getIdentity();
  return btTransform(turn, (a + b) * 0.5f);
}

struct PenetrationResult final : btCollisionWorld::ContactResultCallback {
  const SweepFilter* filter = nullptr;
  const btCollisionObject* self = nullptr;
  // Starting at zero means only negative distances, real overlaps, are taken up; a contact that
  // just touches gives no push.
  btScalar deepest = 0;
  btVector3 push{0, 0, 0};

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return SweepMaySee(*static_cast<const btCollisionObject*>(proxy->m_clientObject), *filter);
  }
  btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* first, int, int,
                           const btCollisionObjectWrapper* second, int, int) override {
    // The query capsule can be either of the two objects in a contact, and both the filter and the
    // sign of the push depend on which one it is.
    bool selfFirst = first->getCollisionObject() == self;
    const btCollisionObjectWrapper* other = selfFirst ? second : first;
    if (!SweepSees(ResolveCollider(other), *filter)) return 0;
    btScalar distance = point.getDistance();
    if (distance >= deepest) return 0;
    // Only the deepest contact is kept; pushes are not added up. At a distance of -0.05 the push
    // is 0.05 along the normal when the capsule is first, and 0.05 against it when second, which
    // is away from the other collider both times.
    deepest = distance;
    // The normal points from the second object to the first.
    push = point.m_normalWorldOnB * (selfFirst ? -distance : distance);
    return 0;
  }
};

}  // namespace

// ---------------------------------------------------------------- public side

bool PhysicsWorld::Raycast(const Ray& ray, float maxDistance, int layerMask, QueryTriggerInteraction triggers,
                           RaycastHit* hit) {
  Impl& impl = *m_Impl;
  impl.Sync();
  // The negated comparison turns away NaN as well as negative lengths. A direction shorter than
  // about 1e-6 is refused because normalizing it would give no usable ray.
  if (!(maxDistance >= 0) || ray.direction.SqrMagnitude() < 1e-12f) return false;
  RayQuery query{impl,        ToBt(ray.origin), ToBt(ray.direction).normalized(),
                 maxDistance, layerMask,        impl.HitTriggers(triggers),
                 false};
  RunRay(impl, query);
  if (query.hits.empty()) return false;
  if (hit != nullptr) *hit = query.hits.front().second;
  return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Ray& ray, float maxDistance, int layerMask,
                                                 QueryTriggerInteraction triggers) {
  Impl& impl = *m_Impl;
  impl.Sync();
  std::vector<RaycastHit> hits;
  if (!(maxDistance >= 0) || ray.direction.SqrMagnitude() < 1e-12f) return hits;
  RayQuery query{impl,        ToBt(ray.origin), ToBt(ray.direction).normalized(),
                 maxDistance, layerMask,        impl.HitTriggers(triggers),
                 true};
  RunRay(impl, query);
  // Equal distances fall back to the sequence number, so the order of the list is the same
  // whatever way the tree was walked.
  std::sort(query.hits.begin(), query.hits.end(), [](const auto& a, const auto& b) {
    return a.second.distance != b.second.distance ? a.second.distance < b.second.distance
                                                  : a.first->sequence < b.first->sequence;
  });
  hits.reserve(query.hits.size());
  for (auto& [proxy, hit] : query.hits) hits.push_back(std::move(hit));
  return hits;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(Vector3 position, float radius, int layerMask,
                                                   QueryTriggerInteraction triggers, bool firstOnly) {
  Impl& impl = *m_Impl;
  impl.Sync();
  // Refuses negative and NaN radii. Zero is allowed and asks what touches a single point.
  if (!(radius >= 0)) return {};
  OverlapQuery query{impl};
  query.center = ToBt(position);
  query.radius = radius;
  query.layerMask = layerMask;
  query.hitTriggers = impl.HitTriggers(triggers);
  query.firstOnly = firstOnly;
  btVector3 reach(radius, radius, radius);
  RunOverlap(impl, query, query.center - reach, query.center + reach);
  return Finish(query);
}

std::vector<Collider*> PhysicsWorld::OverlapBox(Vector3 center, Vector3 halfExtents, Quaternion orientation,
                                                int layerMask, QueryTriggerInteraction triggers, bool firstOnly) {
  Impl& impl = *m_Impl;
  impl.Sync();
  // Negative half extents are taken by their size, because the exact tests need them to be zero or
  // more.
  btVector3 half(std::fabs(halfExtents.x), std::fabs(halfExtents.y), std::fabs(halfExtents.z));
  OverlapQuery query{impl};
  query.box = true;
  query.frame = btTransform(ToBt(orientation).normalized(), ToBt(center));
  query.half = half;
  query.layerMask = layerMask;
  query.hitTriggers = impl.HitTriggers(triggers);
  query.firstOnly = firstOnly;
  // Bullet's copy of the box is kept at least 1e-4 thick each way, while the exact tests use the
  // true extents: a half extent of 0 stays 0 in `query.half`. Shape and object live on the stack
  // and must last until RunOverlap returns.
  btBoxShape shape(btVector3(std::max(half.x(), 1e-4f), std::max(half.y(), 1e-4f), std::max(half.z(), 1e-4f)));
  shape.setMargin(0);
  btCollisionObject shapeObject;
  shapeObject.setCollisionShape(&shape);
  shapeObject.setWorldTransform(query.frame);
  query.shapeObject = &shapeObject;
  btVector3 min, max;
  shape.getAabb(query.frame, min, max);
  RunOverlap(impl, query, min, max);
  return Finish(query);
}

bool PhysicsWorld::SweepCapsule(Vector3 a, Vector3 b, float radius, Vector3 direction, float distance,
                                const SweepFilter& filter, SweepHit& hit) {
  Impl& impl = *m_Impl;
  impl.Sync();
  btVector3 dir = ToBt(direction);
  if (!(distance > 0) || dir.length2() < 1e-12f) return false;
  dir.normalize();
  btVector3 start = ToBt(a), end = ToBt(b);
  // Bullet's capsule height is the distance between the ball centres, so a and b are those centres
  // and the capsule reaches one radius beyond each.
  btCapsuleShape shape(radius, (end - start).length());
  btTransform from = CapsulePose(start, end);
  btTransform to = from;
  to.setOrigin(from.getOrigin() + dir * distance);
  CapsuleSweepResult result;
  result.filter = &filter;
  result.direction = dir;
  impl.dynamics.convexSweepTest(&shape, from, to, result);
  if (result.hit == nullptr) return false;
  // The sweep covers exactly `distance` along a unit direction, so the fraction times the distance
  // is the length travelled: 0.25 of 8 is 2.
  hit.distance = result.m_closestHitFraction * distance;
  hit.point = FromBt(result.point);
  hit.normal = FromBt(result.normal);
  hit.collider = result.hit->collider;
  return true;
}

Vector3 PhysicsWorld::CapsulePenetration(Vector3 a, Vector3 b, float radius, const SweepFilter& filter) {
  Impl& impl = *m_Impl;
  impl.Sync();
  btVector3 start = ToBt(a), end = ToBt(b);
  btCapsuleShape shape(radius, (end - start).length());
  // A temporary object that is not added to the world, so the capsule cannot meet itself in the
  // test.
  btCollisionObject self;
  self.setCollisionShape(&shape);
  self.setWorldTransform(CapsulePose(start, end));
  PenetrationResult result;
  result.filter = &filter;
  result.self = &self;
  impl.dynamics.contactTest(&self, result);
  // Zero when nothing overlaps. Since it answers for one contact, a capsule caught between two
  // colliders may still overlap after moving by it.
  return FromBt(result.push);
}

}  // namespace hearth
