/*
 * Steps rigidbodies through short scenes and compares their speed and place with values worked out
 * by hand. The tests build bodies from the fixture's collider helpers, change them through forces,
 * settings or their transforms, and then advance the world in fixed steps of 0.02 s. Transforms
 * and bodies affect each other both ways: a step writes the body's motion to its transform, and a
 * transform set by a test becomes the place the body goes on from. Expected falls follow stepped
 * gravity, where speed changes before position does.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hearth/physics_fixture.h"

using hearth::ForceMode;
using hearth::Physics;
using hearth::Ray;
using hearth::RaycastHit;
using hearth::Rigidbody;
using hearth::Vector3;
using hearth_test::PhysicsTest;

namespace {

// Returns a body on a ball of radius 0.5 with its other settings untouched, so a test that wants
// no gravity has to switch it off.
Rigidbody& FreeBall(PhysicsTest& test, Vector3 position) {
  hearth::SphereCollider& ball = test.Sphere("ball", position, 0.5f);
  return test.Body(ball.GetGameObject());
}

TEST_F(PhysicsTest, BodiesFallByGravityUnlessToldOtherwise) {
  struct Case {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything.
    void (*setUp)(Rigidbody&);
    float velocity;  // after one second
  };
  const std::vector<Case> cases = {
      {"falls", [](Rigidbody&) {}, -9.81f},
      {"no gravity", [](Rigidbody& body) { body.SetUseGravity(false); }, 0},
      {"kinematic", [](Rigidbody& body) { body.SetIsKinematic(true); }, 0},
      {"light gravity",
       [](Rigidbody&) {
         Physics::SetGravity({0, -2, 0});
       },
       -2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Gravity is not a setting of the body, so it is put back each round before the case may
    // change it.
    Physics::SetGravity({0, -9.81f, 0});
    Rigidbody& body = FreeBall(*this, {0, 10, 0});
    c.setUp(body);
    // Fifty steps are one second, so the speed equals the acceleration. The distance is 9.81 *
    // 0.02 * 51 / 2 = 5.0, a little more than the 4.9 of smooth motion.
    Steps(50);
    EXPECT_NEAR(body.Velocity().y, c.velocity, 1e-3f);
    // Stepped gravity: after n steps of dt the body has fallen g dt² n (n + 1) / 2.
    EXPECT_NEAR(body.GetTransform().Position().y, 10 + c.velocity * 0.02f * 51 / 2, 1e-2f);
    world.DestroyImmediate(&body.GetGameObject());
  }
}

TEST_F(PhysicsTest, ForceModesChangeVelocityByMassAndStep) {
  struct Case {
    ForceMode mode;
    // Force and Impulse are divided by the mass, Force and Acceleration multiplied by the step:
    // 0.04, 0.08, 2 and 4 in the order of the table.
    float afterStep;
  };
  // A 2 kg body pushed with (4, 0, 0) for one 0.02 s step.
  const std::vector<Case> cases = {
      {ForceMode::Force, 4.0f / 2 * 0.02f},
      {ForceMode::Acceleration, 4 * 0.02f},
      {ForceMode::Impulse, 4.0f / 2},
      {ForceMode::VelocityChange, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    Rigidbody& body = FreeBall(*this, {0, 10, 0});
    body.SetMass(2);
    body.SetUseGravity(false);
    body.AddForce({4, 0, 0}, c.mode);
    world.Step(kFixed);
    EXPECT_NEAR(body.Velocity().x, c.afterStep, 1e-4f);
    world.Step(kFixed);  // a force lasts one step; a change of speed stays
    EXPECT_NEAR(body.Velocity().x, c.afterStep, 1e-4f);
    world.DestroyImmediate(&body.GetGameObject());
  }
}

TEST_F(PhysicsTest, PushAwayFromTheCentreAlsoTurnsTheBody) {
  Rigidbody& centred = FreeBall(*this, {0, 10, 0});
  Rigidbody& offset = FreeBall(*this, {5, 10, 0});
  for (Rigidbody* body : {&centred, &offset}) body->SetUseGravity(false);
  centred.AddForceAtPosition({1, 0, 0}, {0, 10, 0}, ForceMode::Impulse);
  // Applied 0.4 above the centre and along X, so the turn is about Z alone. No step is taken: the
  // new speeds must show at once.
  offset.AddForceAtPosition({1, 0, 0}, {5, 10.4f, 0}, ForceMode::Impulse);
  EXPECT_NEAR(centred.Velocity().x, 1, 1e-4f);
  EXPECT_NEAR(offset.Velocity().x, 1, 1e-4f);
  EXPECT_NEAR(centred.AngularVelocity().Magnitude(), 0, 1e-5f);
  Vector3 spin = offset.AngularVelocity();
  EXPECT_GT(std::fabs(spin.z), 0.1f);
  EXPECT_NEAR(spin.x, 0, 1e-5f);
  EXPECT_NEAR(spin.y, 0, 1e-5f);
}

TEST_F(PhysicsTest, AngularVelocityIsHeldToItsLimit) {
  struct Case {
    // The sign chooses whether the limit is set at all, so the default itself is tested too.
    float limit;  // negative: the default of 7
    Vector3 asked;
    // The length of the asked spin, cut to the limit: (3, 0, 4) has length 5 and stays below 7 as
    // it is.
    float kept;
  };
  const std::vector<Case> cases = {
      {-1, {50, 0, 0}, 7},
      {-1, {3, 0, 4}, 5},
      {20, {0, 0, -50}, 20},
      {20, {1000, 2000, 3000}, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kept);
    Rigidbody& body = FreeBall(*this, {0, 10, 0});
    body.SetUseGravity(false);
    if (c.limit >= 0) body.SetMaxAngularVelocity(c.limit);
    body.SetAngularVelocity(c.asked);
    EXPECT_NEAR(body.AngularVelocity().Magnitude(), c.kept, 1e-3f);
    // Adds three times the asked spin, which takes even the case that stayed below its limit past
    // it: 5 + 15 is cut to 7.
    body.AddTorque(c.asked * 3, ForceMode::VelocityChange);
    body.AddForceAtPosition({0, 0, 500}, {0, 11, 0}, ForceMode::Impulse);
    world.Step(kFixed);
    float limit = c.limit >= 0 ? c.limit : 7;
    EXPECT_LE(body.AngularVelocity().Magnitude(), limit + 1e-3f);
    // Together with the line above, this shows that the spin is held at the limit and not reset to
    // something lower.
    EXPECT_GT(body.AngularVelocity().Magnitude(), limit * 0.99f);
    world.DestroyImmediate(&body.GetGameObject());
  }
}

TEST_F(PhysicsTest, BodyComesToRestOnTheFloorAndSleeps) {
  Box("floor", {0, 0, 0}, {10, 1, 10});
  hearth::BoxCollider& crate = Box("crate", {0, 3, 0}, {1, 1, 1});
  Rigidbody& body = Body(crate.GetGameObject());
  Steps(200);
  // The floor's top is at 0.5 and the crate's half height is 0.5, so it rests with its centre at
  // 1.
  EXPECT_NEAR(crate.GetTransform().Position().y, 1.0f, 0.03f);
  EXPECT_TRUE(body.IsSleeping());
  // The floor has no rigidbody, so the crate is the one body that can be counted.
  EXPECT_EQ(world.Physics().Stats().sleeping, 1);
  body.AddForce({0, 5, 0}, ForceMode::VelocityChange);
  // The push has to wake the body at the call, before another step is taken.
  EXPECT_FALSE(body.IsSleeping());
}

TEST_F(PhysicsTest, KinematicBodyFollowsItsTransformAndPushesOthers) {
  Box("floor", {0, -0.5f, 0}, {20, 1, 20});
  hearth::BoxCollider& pusher = Box("pusher", {-3, 0.5f, 0}, {1, 1, 1});
  Rigidbody& kinematic = Body(pusher.GetGameObject());
  kinematic.SetIsKinematic(true);
  hearth::BoxCollider& crate = Box("crate", {0, 0.5f, 0}, {1, 1, 1});
  Body(crate.GetGameObject());
  // Lets the crate settle on the floor before the push begins.
  Steps(10);
  for (int step = 0; step < 60; ++step) {
    // Each target is 0.05 past the present place, so 60 steps lead from -3 to 0, which holds just
    // if every step reaches its target.
    kinematic.MovePosition(pusher.GetTransform().Position() + Vector3(0.05f, 0, 0));
    world.Step(kFixed);
  }
  EXPECT_NEAR(pusher.GetTransform().Position().x, 0, 1e-4f);
  // The pusher's front face ends at x = 0.5, so a crate of half width 0.5 has to have its centre
  // near 1.
  EXPECT_GT(crate.GetTransform().Position().x, 0.9f);
}

TEST_F(PhysicsTest, CollidersBelowABodyMoveWithItAndStandStillWithoutIt) {
  hearth::GameObject& root = Object("root", {0, 10, 0});
  Rigidbody& body = Body(root);
  hearth::BoxCollider& part = Box("part", {0, 0, 0}, {1, 1, 1});
  part.GetTransform().SetParent(&root.GetTransform());
  part.GetTransform().SetLocalPosition({0, 0, 3});
  // The part has no body of its own and belongs to the one on its parent.
  EXPECT_EQ(part.AttachedRigidbody(), &body);
  Steps(25);
  float y = root.GetTransform().Position().y;
  ASSERT_LT(y, 9);
  RaycastHit hit;
  // Cast down from above at the part's z of 3, so the hit shows that the collider followed the
  // fall: its top is half a unit above the root's height.
  ASSERT_TRUE(Physics::Raycast(Ray({0, 50, 3}, {0, -1, 0}), hit));
  EXPECT_EQ(hit.collider.Get(), &part);
  EXPECT_NEAR(hit.point.y, y + 0.5f, 1e-3f);
  EXPECT_EQ(hit.GetRigidbody(), &body);

  body.SetEnabled(false);
  // With the body off, the part is a collider without a body, and the steps below must leave the
  // root where it is.
  EXPECT_EQ(part.AttachedRigidbody(), nullptr);
  Steps(10);
  EXPECT_FLOAT_EQ(root.GetTransform().Position().y, y);
}

TEST_F(PhysicsTest, ABodyBelowAnotherFallsOnItsOwn) {
  // The child's body joins first, so a careless write-back would move it with its parent too.
  hearth::SphereCollider& child = Sphere("child", {3, 10, 0}, 0.5f);
  Body(child.GetGameObject());
  hearth::SphereCollider& parent = Sphere("parent", {0, 10, 0}, 0.5f);
  child.GetTransform().SetParent(&parent.GetTransform());
  Body(parent.GetGameObject());
  Steps(25);
  EXPECT_NEAR(parent.GetTransform().Position().y, child.GetTransform().Position().y, 1e-3f);
  // Its own fall is about 1.28. Carried along by the parent as well, it would be twice that, far
  // outside the tolerance.
  EXPECT_NEAR(child.GetTransform().Position().y, 10 - 9.81f * 0.02f * 0.02f * 25 * 26 / 2, 1e-2f);
}

TEST_F(PhysicsTest, BodyPlacedByItsTransformCarriesOnFromThere) {
  Rigidbody& body = FreeBall(*this, {0, 10, 0});
  Steps(10);
  // Read before the move, as the body should keep this speed when it is put elsewhere.
  Vector3 velocity = body.Velocity();
  body.GetTransform().SetPosition({5, 50, 5});
  world.Step(kFixed);
  Vector3 position = body.GetTransform().Position();
  EXPECT_NEAR(position.x, 5, 1e-4f);
  // After ten steps the speed is -1.962; one more makes it -2.158, which over 0.02 s gives a
  // height of about 49.957.
  EXPECT_NEAR(position.y, 50 + (velocity.y - 9.81f * 0.02f) * 0.02f, 1e-3f);
}

}  // namespace
