// The physics state section: what the physics world holds, and the level's terrain.
#include <nlohmann/json.hpp>

#include "app/state.h"
#include "app/state_json.h"
#include "hearth/physics_world.h"
#include "hearth/terrain.h"
#include "hearth/world.h"

namespace app {
namespace {

// Reports the physics world's counts and gravity, then the terrain found in the level. All counts
// come from a single call to Stats, so they describe the same moment. The terrain is looked up in
// the world and not through physics, so it can be printed even when no physics world exists.
void WritePhysics(hearth::World& world, nlohmann::json& section) {
  // Read without making one: printing the state must not start a physics world.
  hearth::PhysicsWorld* physics = world.PhysicsIfCreated();
  // Without a physics world a default PhysicsStats takes its place, so the section keeps the same
  // keys.
  hearth::PhysicsStats stats = physics != nullptr ? physics->Stats() : hearth::PhysicsStats{};
  section["colliders"] = {{"box", stats.boxes},
                          {"sphere", stats.spheres},
                          {"capsule", stats.capsules},
                          {"mesh", stats.meshes},
                          {"terrain", stats.terrains}};
  section["triggers"] = stats.triggers;
  section["rigidbodies"] = stats.rigidbodies;
  section["kinematic"] = stats.kinematic;
  section["sleeping"] = stats.sleeping;
  section["ignoredPairs"] = stats.ignoredPairs;
  section["triggerContacts"] = stats.triggerContacts;
  // The fallback looks like an ordinary gravity, so this value does not tell whether a physics
  // world exists.
  section["gravity"] = Json(physics != nullptr ? physics->Gravity() : hearth::Vector3(0, -9.81f, 0));
  auto* terrain = static_cast<hearth::Terrain*>(world.FindObjectOfType(hearth::Terrain::StaticType()));
  // The terrain comes last because of this return: a key written below it would be missing in
  // levels without a terrain.
  if (terrain == nullptr) {
    section["terrain"] = nullptr;
    return;
  }
  section["terrain"] = {{"object", terrain->GetGameObject().Path()},
                        {"position", Json(terrain->GetTransform().Position())},
                        {"resolution", terrain->HeightmapResolution()},
                        {"size", Json(terrain->Size())},
                        {"trees", terrain->TreeInstanceCount()}};
}

StateSection physics("physics", WritePhysics);

}  // namespace
}  // namespace app
