/*
 * Gives the physics tests a world of their own and short calls that fill it. The shape helpers go
 * through Object, which creates, places and layers a game object, then add one collider and return
 * it, so a test can go on to turn, parent or resize it. Body adds a rigidbody to such an object,
 * and Steps advances the world by the same fixed step it was built with. TriggerProbe turns
 * trigger callbacks into text lines that a test can compare.
 */
#pragma once
// Small scenes for the physics tests: a world and helpers that make one collider each.

#include <gtest/gtest.h>

#include <string>

#include "hearth/collider.h"
#include "hearth/physics.h"
#include "hearth/physics_world.h"
#include "hearth/recorder.h"
#include "hearth/rigidbody.h"
#include "hearth/terrain.h"
#include "hearth/world.h"

namespace hearth_test {

class PhysicsTest : public ::testing::Test {
 public:
  // Shared by the world's options and by Steps, so one call to Step with it is one fixed step; 50
  // of them make a second.
  static constexpr double kFixed = 0.02;

  // GoogleTest builds a new fixture object for each test, so objects made in one test are not
  // there in the next.
  hearth::World world{hearth::WorldOptions{.contentRoot = TestContent(), .fixedDeltaTime = kFixed}};

  hearth::GameObject& Object(const std::string& name, hearth::Vector3 position, int layer = 0) {
    hearth::GameObject& object = world.CreateGameObject(name);
    object.GetTransform().SetPosition(position);
    object.SetLayer(layer);
    return object;
  }
  hearth::BoxCollider& Box(const std::string& name, hearth::Vector3 position, hearth::Vector3 size, int layer = 0,
                           bool trigger = false) {
    auto* box = Object(name, position, layer).AddComponent<hearth::BoxCollider>();
    box->SetSize(size);
    box->SetIsTrigger(trigger);
    return *box;
  }
  hearth::SphereCollider& Sphere(const std::string& name, hearth::Vector3 position, float radius, int layer = 0,
                                 bool trigger = false) {
    auto* sphere = Object(name, position, layer).AddComponent<hearth::SphereCollider>();
    sphere->SetRadius(radius);
    sphere->SetIsTrigger(trigger);
    return *sphere;
  }
  // `height` is the full length with both round ends: radius 0.5 and height 3 leave a straight
  // part 2 long.
  hearth::CapsuleCollider& Capsule(const std::string& name, hearth::Vector3 position, float radius, float height,
                                   int layer = 0) {
    auto* capsule = Object(name, position, layer).AddComponent<hearth::CapsuleCollider>();
    capsule->SetRadius(radius);
    capsule->SetHeight(height);
    return *capsule;
  }
  /// A flat square of two triangles, `half` units from its centre each way, facing up.
  hearth::MeshCollider& Quad(const std::string& name, hearth::Vector3 position, float half, int layer = 0) {
    auto* mesh = Object(name, position, layer).AddComponent<hearth::MeshCollider>();
    // The corners are wound so that the cross product of each triangle's edges points up +Y.
    // Triangle 0 covers the half where x + z is below zero and triangle 1 the other half; tests
    // rely on that order when they check the triangle index.
    mesh->SetMesh({{-half, 0, -half}, {half, 0, -half}, {-half, 0, half}, {half, 0, half}}, {0, 2, 1, 1, 2, 3});
    return *mesh;
  }
  /// A terrain with its collider; heights 0..1 of `size.y`, row-major along +Z.
  hearth::Terrain& MakeTerrain(hearth::Vector3 corner, hearth::TerrainData data) {
    hearth::GameObject& object = Object("Terrain", corner);
    auto* terrain = object.AddComponent<hearth::Terrain>();
    // The data goes in before the collider is added, so the collider joins an object whose terrain
    // already has its heights.
    terrain->SetTerrainData(std::move(data));
    object.AddComponent<hearth::TerrainCollider>();
    return *terrain;
  }
  // The body goes on the object it is given, so a collider on that object or below it can become
  // part of the body.
  hearth::Rigidbody& Body(hearth::GameObject& object) { return *object.AddComponent<hearth::Rigidbody>(); }
  void Steps(int count) {
    for (int i = 0; i < count; ++i) world.Step(kFixed);
  }
};

/// A test behaviour that writes its trigger callbacks into the journal as "label.Enter(other)".
class TriggerProbe : public hearth::Behaviour {
  HEARTH_TYPE(TriggerProbe, hearth::Behaviour)
 public:
  std::string m_Label;

 protected:
  void OnTriggerEnter(hearth::Collider& other) override { Note("Enter", other); }
  void OnTriggerStay(hearth::Collider& other) override { Note("Stay", other); }
  void OnTriggerExit(hearth::Collider& other) override { Note("Exit", other); }

 private:
  void Note(const char* what, hearth::Collider& other) {
    // Lines are appended, so the journal also shows the order in which the callbacks came. The
    // name is that of the other collider's own object.
    Journal().push_back(m_Label + "." + what + "(" + other.GetGameObject().Name() + ")");
  }
};

}  // namespace hearth_test
