/*
 * Builds a small range for launched weapons and gives the tests the means to arm the player and
 * move time on. The constructor sets up the surfaces, then a wall that records its damage, then
 * the player with an eye that carries the bow and the spear, and finally runs one frame. A test
 * then puts an item into a weapon, attacks through it and steps the world until the projectile has
 * left or struck. The world owns the objects, so the scene's pointers hold only as long as it
 * does.
 */
#include "weapons/launcher_scene.h"

#include <gtest/gtest.h>

#include "hearth/collider.h"
#include "hearth/game_object.h"
#include "hearth/transform.h"
#include "hub/entity_event_handler.h"
#include "hub/game_controller.h"
#include "hub/hit_box.h"
#include "hub/surface_database.h"
#include "items/item_database.h"
#include "items/savable_item.h"

namespace weapons_test {

namespace {
// The child is placed in its parent's space; callers then set its local position.
hearth::GameObject& Child(hearth::World& world, hearth::GameObject& parent, const std::string& name) {
  hearth::GameObject& child = world.CreateGameObject(name);
  child.GetTransform().SetParent(&parent.GetTransform(), false);
  return child;
}
}  // namespace

LauncherScene::LauncherScene() {
  world.CreateGameObject("Game Controller").AddComponent<Emberwild::GameController>()->m_SurfaceDatabase =
      static_cast<Emberwild::SurfaceDatabase*>(world.GetResources().LoadAsset("SurfaceDatabase"));
  hearth::GameObject& wall = world.CreateGameObject("Target");
  // The box is 1 deep, so a centre at 20.5 puts the near face at z = 20, and the height of 1.6
  // matches the eye.
  wall.GetTransform().SetPosition({0, 1.6f, 20.5f});
  wall.AddComponent<hearth::BoxCollider>()->SetSize({4, 4, 1});
  // Has to come before `RecordingVitals`, which looks this handler up when it wakes and uses it
  // unchecked.
  wall.AddComponent<Emberwild::EntityEventHandler>();
  target = wall.AddComponent<Emberwild::RecordingVitals>();
  wall.AddComponent<Emberwild::HitBox>();

  hearth::GameObject& player = world.CreateGameObject("Player");
  hub = player.AddComponent<Emberwild::PlayerEventHandler>();
  hearth::GameObject& eye = Child(world, player, "World Camera");
  eye.GetTransform().SetLocalPosition({0, 1.6f, 0});
  camera = eye.AddComponent<hearth::Camera>();
  hearth::GameObject& bowObject = Child(world, eye, "Wooden Bow");
  bowObject.GetTransform().SetLocalPosition({-0.1f, -0.05f, 0.9f});
  bow = bowObject.AddComponent<Emberwild::FPBow>();
  bow->m_ObjectName = "Wooden Bow";
  bow->m_ArrowPrefab.value = world.GetResources().LoadTemplate("Weapons/Arrow");
  hearth::GameObject& spearObject = Child(world, eye, "Wooden Spear");
  spearObject.GetTransform().SetLocalPosition({0.3f, -0.26f, 0.5f});
  spear = spearObject.AddComponent<Emberwild::FPSpear>();
  spear->m_ObjectName = "Wooden Spear";
  spear->m_SpearPrefab.value = world.GetResources().LoadTemplate("Weapons/Spear");
  Step();
}

// Puts a new single item in the weapon, bypassing any inventory. A failed lookup ends this helper
// but not the calling test, since a fatal assertion returns only from its own function.
void LauncherScene::Draw(Emberwild::FPObject& weapon, const std::string& item, std::optional<float> durability) {
  auto* database = static_cast<Emberwild::ItemDatabase*>(world.GetResources().LoadAsset("ItemDatabase"));
  const Emberwild::ItemData* data = nullptr;
  ASSERT_TRUE(database != nullptr && database->FindItemByName(item, data)) << item;
  auto made = std::make_shared<Emberwild::SavableItem>(*data, 1);
  weapon.On_Draw(made);
  if (durability) {
    // The item's default durability is carried over, so only the current value changes.
    const Emberwild::ItemProperty::Float old = weapon.m_Durability->Float();
    weapon.m_Durability->SetValue(Emberwild::ItemProperty::Type::Float,
                                  Emberwild::ItemProperty::Float(*durability, old.Default()));
  }
}

float LauncherScene::Durability(const Emberwild::FPObject& weapon) const {
  // -1000 stands for an item without durability and cannot be mistaken for the -1 of a worn-out
  // weapon.
  return weapon.m_Durability != nullptr ? weapon.m_Durability->Float().Current() : -1000;
}

std::vector<Emberwild::ShaftedProjectile*> LauncherScene::Projectiles() const {
  return hearth::FindObjectsOfType<Emberwild::ShaftedProjectile>();
}

void LauncherScene::Step(int frames) {
  for (int i = 0; i < frames; ++i) world.Step(kFrame);
}

// Stops on the first frame at or after `time`, so it may overshoot by up to one frame of 1/60 s.
void LauncherScene::StepUntil(double time) {
  while (Now() < time) world.Step(kFrame);
}

}  // namespace weapons_test
