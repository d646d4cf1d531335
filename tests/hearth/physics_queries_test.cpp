/*
 * Puts colliders at known places and checks what rays, overlaps and checks report about them. The
 * queries are static calls on Physics, while the colliders live in the fixture's world, so a query
 * has to see that world as it stands at the call; the later tests move, disable, reparent or
 * destroy things and ask again without a step in between. Results are mostly compared by object
 * name, through two small helpers. Expected distances are those of the near surface, not of the
 * object's centre.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "hearth/physics_fixture.h"

using hearth::Collider;
using hearth::Physics;
using hearth::Quaternion;
using hearth::QueryTriggerInteraction;
using hearth::Ray;
using hearth::RaycastHit;
using hearth::Vector3;
using hearth_test::PhysicsTest;

namespace {

// Keeps the order of the query's result, so a test for which order does not matter has to sort
// first.
std::vector<std::string> Names(const std::vector<Collider*>& colliders) {
  std::vector<std::string> names;
  for (Collider* collider : colliders) names.push_back(collider->GetGameObject().Name());
  return names;
}

// A miss gives an empty string, so hits and misses can both be checked with one string comparison.
// No test object may have an empty name.
std::string FirstHit(const Ray& ray, float distance = Physics::kInfinity, int mask = Physics::kDefaultRaycastLayers,
                     QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) {
  RaycastHit hit;
  if (!Physics::Raycast(ray, hit, distance, mask, triggers)) return "";
  return hit.collider->GetGameObject().Name();
}

void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-3f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// ---------------------------------------------------------------- rays

TEST_F(PhysicsTest, RayReportsPointNormalAndDistanceOfEveryShape) {
  struct Case {
    const char* name;
    // Builds the shape in the running test's world; the loop calls it just before the ray is cast,
    // so one shape stands there at a time.
    std::function<void(PhysicsTest&)> make;
    Vector3 point;
    Vector3 normal;
  };
  // Each shape stands 10 units down +Z from the origin; the ray comes from the origin.
  const std::vector<Case> cases = {
      {"box",
       [](PhysicsTest& t) {
         t.Box("box", {0, 0, 10}, {2, 2, 2});
       },
       {0, 0, 9},
       {0, 0, -1}},
      {"turned box",
       [](PhysicsTest& t) {
         // Turned by 30 degrees, the face meets the ray 1 / cos 30 = 1.1547 before the centre, and
         // its normal becomes (-sin 30, 0, -cos 30).
         t.Box("turned box", {0, 0, 10}, {2, 2, 2}).GetTransform().SetEulerAngles({0, 30, 0});
       },
       {0, 0, 10 - 1.1547f},
       {-0.5f, 0, -0.8660f}},
      {"sphere",
       [](PhysicsTest& t) {
         t.Sphere("sphere", {0, 0, 10}, 1.5f);
       },
       {0, 0, 8.5f},
       {0, 0, -1}},
      {"capsule side",
       [](PhysicsTest& t) {
         // Raised by 0.5, the straight part spans y from -0.5 to 1.5, so the ray at y = 0 meets
         // the side and not a cap, at 10 - 0.5.
         t.Capsule("capsule side", {0, 0.5f, 10}, 0.5f, 3);
       },
       {0, 0, 9.5f},
       {0, 0, -1}},
      {"capsule cap",
       [](PhysicsTest& t) {
         // Direction 2 lays the capsule along Z, so the ray meets the tip of its cap, half the
         // height before the centre: 10 - 1.5 = 8.5.
         t.Capsule("capsule cap", {0, 0, 10}, 0.5f, 3).SetDirection(2);
       },
       {0, 0, 8.5f},
       {0, 0, -1}},
      {"mesh",
       [](PhysicsTest& t) {
         // The quad faces up when made; this turn makes it face back towards the ray's origin.
         t.Quad("mesh", {0, 0, 10}, 2).GetTransform().SetEulerAngles({-90, 0, 0});
       },
       {0, 0, 10},
       {0, 0, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.make(*this);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit));
    EXPECT_EQ(hit.collider->GetGameObject().Name(), c.name);
    ExpectNear(hit.point, c.point);
    ExpectNear(hit.normal, c.normal);
    // The ray starts at the origin and runs along +Z, so the distance equals the z of the point.
    EXPECT_NEAR(hit.distance, c.point.z, 1e-3f);
    // Clears the line for the next shape, which would otherwise have this one beside or before it.
    world.DestroyImmediate(&hit.collider->GetGameObject());
  }
}

TEST_F(PhysicsTest, RayHitsTheNearestOfSeveralAndStopsAtItsLength) {
  // The farther box is made first, so taking the first one created would give the wrong answer.
  Box("far", {0, 0, 20}, {2, 2, 2});
  Box("near", {0, 0, 10}, {2, 2, 2});
  Ray ray({0, 0, 0}, {0, 0, 1});
  EXPECT_EQ(FirstHit(ray), "near");
  // The near box's front face is at z = 9, so a length of 8.9 ends just short of it and 9.1 just
  // reaches it.
  EXPECT_EQ(FirstHit(ray, 8.9f), "");
  EXPECT_EQ(FirstHit(ray, 9.1f), "near");
  EXPECT_FALSE(Physics::Raycast(Vector3(0, 5, 0), Vector3(0, 0, 1)));
  // A ray without a direction hits nothing, even with boxes around.
  EXPECT_FALSE(Physics::Raycast(Vector3(0, 0, 0), Vector3(0, 0, 0)));
}

TEST_F(PhysicsTest, RayStartingInsideAShapePassesItBy) {
  // The origin lies inside the first three shapes, so the first surface that counts is the wall's
  // front at z = 5.5.
  Box("room", {0, 0, 0}, {4, 4, 4});
  Sphere("ball", {0, 0, 0}, 1);
  Capsule("pillar", {0, 0, 0}, 0.5f, 3);
  Box("wall", {0, 0, 6}, {4, 4, 1});
  EXPECT_EQ(FirstHit(Ray({0, 0, 0}, {0, 0, 1})), "wall");
}

TEST_F(PhysicsTest, RayAndOverlapsFollowTheLayerMask) {
  Box("default", {0, 0, 5}, {1, 1, 1}, 0);
  Box("player", {0, 0, 10}, {1, 1, 1}, 8);
  Box("ignore raycast", {0, 0, 2}, {1, 1, 1}, Physics::kIgnoreRaycastLayer);
  struct Case {
    // Bit n of the mask stands for layer n: 1 << 8 lets through layer 8 alone, and ~1 everything
    // but layer 0.
    int mask;
    const char* ray;
    std::vector<std::string> overlap;
  };
  const std::vector<Case> cases = {
      {Physics::kDefaultRaycastLayers, "default", {"default", "player"}},
      {1 << 8, "player", {"player"}},
      {~1, "ignore raycast", {"player", "ignore raycast"}},
      {~(1 | 1 << Physics::kIgnoreRaycastLayer), "player", {"player"}},
      {Physics::kAllLayers, "ignore raycast", {"default", "player", "ignore raycast"}},
      {1 << 3, "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mask);
    EXPECT_EQ(FirstHit(Ray({0, 0, 0}, {0, 0, 1}), Physics::kInfinity, c.mask), c.ray);
    // The box reaches from z = 0 to 12 and so covers all three colliders; what is missing from the
    // result was left out by the mask.
    auto found = Names(Physics::OverlapBox({0, 0, 6}, {1, 1, 6}, Quaternion::Identity(), c.mask));
    // Both lists are sorted, as this test is about which colliders are found and not about their
    // order.
    std::sort(found.begin(), found.end());
    std::vector<std::string> expected = c.overlap;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(found, expected);
  }
}

TEST_F(PhysicsTest, QueriesSeeTriggersByTheRuleOrTheGlobalSetting) {
  Box("trigger", {0, 0, 5}, {1, 1, 1}, 0, true);
  Box("solid", {0, 0, 10}, {1, 1, 1});
  struct Case {
    // Matters for UseGlobal alone; the other two rules must give the same answer with it on or
    // off.
    bool global;
    QueryTriggerInteraction rule;
    const char* hit;
  };
  const std::vector<Case> cases = {
      {true, QueryTriggerInteraction::UseGlobal, "trigger"}, {false, QueryTriggerInteraction::UseGlobal, "solid"},
      {true, QueryTriggerInteraction::Ignore, "solid"},      {false, QueryTriggerInteraction::Ignore, "solid"},
      {true, QueryTriggerInteraction::Collide, "trigger"},   {false, QueryTriggerInteraction::Collide, "trigger"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.hit) + (c.global ? " global on" : " global off"));
    Physics::SetQueriesHitTriggers(c.global);
    EXPECT_EQ(FirstHit(Ray({0, 0, 0}, {0, 0, 1}), Physics::kInfinity, Physics::kAllLayers, c.rule), c.hit);
    bool seesTrigger = std::string(c.hit) == "trigger";
    // The sphere fits inside the trigger and stays well clear of the solid box, whose front is at
    // z = 9.5, so it finds something just when triggers are seen.
    EXPECT_EQ(Physics::CheckSphere({0, 0, 5}, 0.5f, Physics::kAllLayers, c.rule), seesTrigger);
  }
}

TEST_F(PhysicsTest, RaycastAllGivesOneHitPerColliderNearestFirst) {
  // Made in the order c, a, b, so the expected a, b, c can come from distance alone.
  Box("c", {0, 0, 30}, {2, 2, 2});
  Box("a", {0, 0, 10}, {2, 2, 2});
  hearth::MeshCollider& mesh = Quad("b", {0, 0, 20}, 2);
  // Two faces of the mesh cross the ray; it still counts once, at its nearest.
  mesh.SetMesh({{-2, -2, 0}, {2, -2, 0}, {0, 2, 0}, {-2, -2, 1}, {2, -2, 1}, {0, 2, 1}}, {0, 1, 2, 3, 4, 5});
  std::vector<RaycastHit> hits = Physics::RaycastAll(Ray({0, 0, 0}, {0, 0, 1}));
  std::vector<std::string> names;
  for (const RaycastHit& hit : hits) names.push_back(hit.collider->GetGameObject().Name());
  EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "c"}));
  ASSERT_EQ(hits.size(), 3u);
  // The mesh's two triangles stand at z = 20 and 21, and the nearer one has to be reported.
  EXPECT_NEAR(hits[1].distance, 20, 1e-3f);
  // The first box begins at z = 9, beyond the ray's length of 5.
  EXPECT_TRUE(Physics::RaycastAll(Ray({0, 0, 0}, {0, 0, 1}), 5).empty());
}

TEST_F(PhysicsTest, MeshHitsReportTheirTriangleAndOtherShapesNone) {
  Quad("floor", {0, 0, 0}, 2);
  Box("box", {10, 0, 0}, {1, 1, 1});
  RaycastHit hit;
  // Here x + z = -2.5, which is in the quad's first triangle; the next ray, at x + z = 2.5, comes
  // down on the second.
  ASSERT_TRUE(Physics::Raycast(Vector3(-1, 5, -1.5f), Vector3(0, -1, 0), hit));
  EXPECT_EQ(hit.triangleIndex, 0);
  ASSERT_TRUE(Physics::Raycast(Vector3(1, 5, 1.5f), Vector3(0, -1, 0), hit));
  EXPECT_EQ(hit.triangleIndex, 1);
  ExpectNear(hit.normal, {0, 1, 0});
  // `hit` still holds index 1 from the ray before, so a box hit has to write -1 over it.
  ASSERT_TRUE(Physics::Raycast(Vector3(10, 5, 0), Vector3(0, -1, 0), hit));
  EXPECT_EQ(hit.triangleIndex, -1);
}

// ---------------------------------------------------------------- overlaps

TEST_F(PhysicsTest, OverlapSphereFindsWhatTouchesItExactly) {
  Box("box", {3, 0, 0}, {2, 2, 2});                                                   // face at x = 2
  Box("corner box", {0, 3, 3}, {2, 2, 2});                                            // nearest corner (0, 2, 2)
  Sphere("ball", {0, 0, -3.5f}, 1);                                                   // surface at z = -2.5
  Capsule("capsule", {-3, 0, 0}, 0.5f, 4).GetTransform().SetEulerAngles({0, 0, 90});  // lying along X, cap at x = -1
  Quad("ground", {0, -2.2f, 0}, 5);
  struct Case {
    float radius;
    std::vector<std::string> found;
  };
  // The radii pass one surface after another: 1, 2, 2.2, 2.5 and the corner at √8 = 2.83. At 2.05
  // the sphere's bounding box already reaches that corner, so a test of bounds alone would find
  // the corner box too early.
  const std::vector<Case> cases = {
      {0.9f, {}},
      {1.05f, {"capsule"}},
      {2.05f, {"box", "capsule"}},
      {2.25f, {"box", "capsule", "ground"}},
      {2.55f, {"box", "ball", "capsule", "ground"}},
      {2.9f, {"box", "corner box", "ball", "capsule", "ground"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.radius);
    auto found = Names(Physics::OverlapSphere({0, 0, 0}, c.radius));
    std::vector<std::string> expected = c.found;
    std::sort(found.begin(), found.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(found, expected);
  }
}

TEST_F(PhysicsTest, OverlapBoxTurnsWithItsOrientation) {
  // A long thin query box along X misses a box beside it until it is turned towards it.
  Box("target", {0, 0, 4}, {1, 1, 1});
  Sphere("ball", {0, 0, -4}, 0.5f);
  Capsule("pole", {0, 0, 0}, 0.2f, 2).GetTransform().SetPosition({3, 0, 3});
  // Half extents: the box is 10 long and 0.4 thick. Unturned, it passes the pole, whose near side
  // is at z = 2.8, and the target, whose near face is at 3.5.
  Vector3 half{5, 0.2f, 0.2f};
  EXPECT_TRUE(Physics::OverlapBox({0, 0, 0}, half).empty());
  // Turned by 90 degrees it lies along Z and reaches from -5 to 5, taking in the target and the
  // ball on either side.
  auto turned = Names(Physics::OverlapBox({0, 0, 0}, half, Quaternion::Euler({0, 90, 0})));
  std::sort(turned.begin(), turned.end());
  EXPECT_EQ(turned, (std::vector<std::string>{"ball", "target"}));
  // At -45 degrees it runs through the pole at (3, 0, 3), which is 4.24 from the centre and so
  // within its half length of 5.
  EXPECT_EQ(Names(Physics::OverlapBox({0, 0, 0}, half, Quaternion::Euler({0, -45, 0}))),
            std::vector<std::string>{"pole"});
  EXPECT_TRUE(Physics::CheckBox({0, 0, 0}, half, Quaternion::Euler({0, 90, 0})));
  EXPECT_FALSE(Physics::CheckBox({0, 0, 0}, half));
}

TEST_F(PhysicsTest, OverlapsReturnCollidersInTheOrderTheyJoined) {
  Box("first", {1, 0, 0}, {1, 1, 1});
  Box("second", {-1, 0, 0}, {1, 1, 1});
  Box("third", {0, 0, 1}, {1, 1, 1});
  // Not sorted here, since the order is what is tested. All three boxes are 0.5 from the centre,
  // so distance cannot explain it.
  EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 0}, 2)), (std::vector<std::string>{"first", "second", "third"}));
}

// ---------------------------------------------------------------- the world as it is at the call

TEST_F(PhysicsTest, QueriesSeeMovesEnablesLayersAndSizesWithoutAStep) {
  hearth::BoxCollider& box = Box("box", {0, 0, 10}, {1, 1, 1});
  Ray ray({0, 0, 0}, {0, 0, 1});
  ASSERT_EQ(FirstHit(ray), "box");

  // The box now spans x from 4.5 to 5.5 and leaves the ray free. Made 12 wide below, it spans -1
  // to 11 and crosses the ray again without having moved.
  box.GetTransform().SetPosition({5, 0, 10});
  EXPECT_EQ(FirstHit(ray), "");
  box.SetSize({12, 1, 1});
  EXPECT_EQ(FirstHit(ray), "box");
  box.SetEnabled(false);
  EXPECT_EQ(FirstHit(ray), "");
  box.SetEnabled(true);
  EXPECT_EQ(FirstHit(ray), "box");
  // The queries here use the default mask, which leaves this layer out.
  box.GetGameObject().SetLayer(Physics::kIgnoreRaycastLayer);
  EXPECT_EQ(FirstHit(ray), "");
  box.GetGameObject().SetLayer(0);
  box.GetGameObject().SetActive(false);
  EXPECT_EQ(FirstHit(ray), "");
  box.GetGameObject().SetActive(true);
  EXPECT_EQ(FirstHit(ray), "box");
  world.DestroyImmediate(&box.GetGameObject());
  EXPECT_EQ(FirstHit(ray), "");
}

TEST_F(PhysicsTest, CollidersFollowTheirParentsAndScale) {
  hearth::GameObject& parent = Object("parent", {0, 0, 0});
  hearth::BoxCollider& child = Box("child", {0, 0, 0}, {1, 1, 1});
  child.GetTransform().SetParent(&parent.GetTransform());
  // The child's front face is at 10 - 0.5 = 9.5. Doubling the parent's scale puts the centre at 20
  // and the half depth at 1, hence 19 later on.
  child.GetTransform().SetLocalPosition({0, 0, 10});
  Ray ray({0, 0, 0}, {0, 0, 1});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(ray, hit));
  EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);

  parent.GetTransform().SetLocalScale({2, 2, 2});  // the child is now 20 away and 2 deep
  ASSERT_TRUE(Physics::Raycast(ray, hit));
  EXPECT_NEAR(hit.distance, 19, 1e-3f);

  parent.GetTransform().SetEulerAngles({0, 90, 0});  // and now off to the side, along +X
  EXPECT_FALSE(Physics::Raycast(ray, hit));
  ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {1, 0, 0}), hit));
  EXPECT_NEAR(hit.distance, 19, 1e-3f);
}

// The world follows only the transforms that carry colliders: a collider moved to another
// parent goes with its new parents and no longer with its old ones, at any depth.
TEST_F(PhysicsTest, AColliderMovedToAnotherParentFollowsTheNewParentsOnly) {
  hearth::GameObject& oldParent = Object("old", {0, 0, 0});
  hearth::GameObject& grand = Object("grand", {0, 0, 0});
  hearth::GameObject& newParent = Object("new", {0, 0, 0});
  // Two levels above the box once it moves here, so the checks on `grand` cover more than the
  // direct parent.
  newParent.GetTransform().SetParent(&grand.GetTransform());
  hearth::BoxCollider& box = Box("box", {0, 0, 10}, {1, 1, 1});
  box.GetTransform().SetParent(&oldParent.GetTransform());
  const Ray ahead({0, 0, 0}, {0, 0, 1});
  ASSERT_EQ(FirstHit(ahead), "box");  // in the world now
  EXPECT_EQ(oldParent.GetTransform().PhysicsBelow(), 1);

  box.GetTransform().SetParent(&newParent.GetTransform());  // the world position stays
  // The counts have to move with the box, or a move of the old parent would still be followed and
  // one of the new parents missed.
  EXPECT_EQ(oldParent.GetTransform().PhysicsBelow(), 0);
  EXPECT_EQ(grand.GetTransform().PhysicsBelow(), 1);
  // The box no longer hangs below this parent, so moving it must leave the hit as it was.
  oldParent.GetTransform().SetPosition({0, 50, 0});
  EXPECT_EQ(FirstHit(ahead), "box");
  grand.GetTransform().SetPosition({0, 20, 0});
  EXPECT_EQ(FirstHit(ahead), "");
  EXPECT_EQ(FirstHit(Ray({0, 20, 0}, {0, 0, 1})), "box");

  // Leaving the world takes it off every level above it.
  box.GetGameObject().SetActive(false);
  EXPECT_EQ(FirstHit(Ray({0, 20, 0}, {0, 0, 1})), "");
  EXPECT_EQ(grand.GetTransform().PhysicsBelow(), 0);
  box.GetGameObject().SetActive(true);
  EXPECT_EQ(FirstHit(Ray({0, 20, 0}, {0, 0, 1})), "box");
  EXPECT_EQ(grand.GetTransform().PhysicsBelow(), 1);
}

// A moved transform waits for the next query to be looked at; freed before it, it is skipped.
TEST_F(PhysicsTest, ObjectsMovedAndFreedBeforeTheNextQueryAreSkipped) {
  // What is destroyed while moves are still waiting: the box's object, the parent with the box
  // below it, or the collider component alone.
  enum class Gone { Object, Parent, Collider };
  for (Gone gone : {Gone::Object, Gone::Parent, Gone::Collider}) {
    SCOPED_TRACE(static_cast<int>(gone));
    hearth::GameObject& parent = Object("parent", {0, 0, 0});
    hearth::BoxCollider& box = Box("box", {0, 0, 10}, {1, 1, 1});
    box.GetTransform().SetParent(&parent.GetTransform());
    hearth::BoxCollider& other = Box("other", {0, 0, 30}, {1, 1, 1});
    // This query brings the world up to date, so the moves that follow are the ones left waiting.
    ASSERT_EQ(FirstHit(Ray({0, 0, 0}, {0, 0, 1})), "box");
    parent.GetTransform().SetPosition({0, 0, 1});
    // Puts the box at z = 1 + 2 = 3, in front of `other`, so a box that was not really gone would
    // be hit first.
    box.GetTransform().SetLocalPosition({0, 0, 2});
    other.GetTransform().SetPosition({0, 0, 20});
    if (gone == Gone::Object) world.DestroyImmediate(&box.GetGameObject());
    if (gone == Gone::Parent) world.DestroyImmediate(&parent);
    if (gone == Gone::Collider) world.DestroyImmediate(&box);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit));
    EXPECT_EQ(hit.collider, &other);
    EXPECT_NEAR(hit.distance, 19.5f, 1e-3f);
    world.DestroyImmediate(&other.GetGameObject());
    // In the Parent case it is already destroyed and must not be touched again. Otherwise it takes
    // with it what is still below it, such as the box's object that lost just its collider.
    if (gone != Gone::Parent) world.DestroyImmediate(&parent);
  }
}

}  // namespace
