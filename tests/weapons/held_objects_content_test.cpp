// The game's own player template: a held model for each holdable item, seen by its camera only.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "hearth/camera.h"
#include "hearth/game_object.h"
#include "hearth/mesh_renderer.h"
#include "hearth/resources.h"
#include "hearth/transform.h"
#include "hearth/world.h"
#include "items/item_database.h"
#include "player/raycast_manager.h"
#include "weapons/fp_manager.h"
#include "weapons/fp_melee.h"
#include "weapons/fp_object.h"
#include "weapons/fp_weapon_base.h"

namespace Emberwild {
namespace {

// Gives each test a fresh world with the real player template in it, and finds the held-object
// manager and the item database there. The tests only read this content, so no frame is stepped.
class HeldObjectsContentTest : public ::testing::Test {
 protected:
  HeldObjectsContentTest() {
    std::vector<hearth::ContentError> errors;
    const hearth::ObjectTemplate* loaded = world.GetResources().LoadTemplate("Player/Player", errors);
    // Each content error is reported as its own failure, so one run names all that the loader
    // found.
    for (const hearth::ContentError& error : errors) ADD_FAILURE() << error.ToString();
    // GoogleTest's fatal assertions cannot be used in a constructor, so a throw stops the test
    // before the null template is dereferenced. A missing manager or database is left for the
    // tests to assert.
    if (loaded == nullptr) throw std::runtime_error("Player/Player");
    player = world.Instantiate(*loaded, nullptr);
    manager = player->GetComponent<FPManager>();
    database = static_cast<ItemDatabase*>(world.GetResources().LoadAsset("ItemDatabase"));
  }

  // Owns the player and its components; the pointers below are plain views into it.
  hearth::World world;
  hearth::GameObject* player = nullptr;
  FPManager* manager = nullptr;
  ItemDatabase* database = nullptr;
};

// Names tie a model to its item, so each must exist in the database and occur once: `insert`
// reports false in `.second` when a second model carries the same name.
TEST_F(HeldObjectsContentTest, EveryModelIsNamedAfterOneItemOfTheDatabase) {
  ASSERT_NE(manager, nullptr);
  ASSERT_NE(database, nullptr);
  std::set<std::string> names;
  for (const auto& object : manager->Objects()) {
    const ItemData* data = nullptr;
    EXPECT_TRUE(database->FindItemByName(object->m_ObjectName, data)) << object->m_ObjectName;
    EXPECT_TRUE(names.insert(object->m_ObjectName).second) << "two models for " << object->m_ObjectName;
    EXPECT_FALSE(object->GetGameObject().ActiveSelf()) << object->m_ObjectName << " starts put away";
  }
  // A sample across the kinds of holdable item, not the full list. It also keeps the loop above
  // from passing on an empty manager.
  for (const char* held : {"Stone Hatchet", "Torch", "Wooden Bow", "Revolver", "Wooden Spear", "Building Plan",
                           "Cooked Meat", "Water Bottle"})
    EXPECT_TRUE(names.contains(held)) << held;
}

// The two cameras split the layers between them: each model part must be on a layer the overlay
// camera sees and the world camera does not. A part on a wrong layer would be drawn twice or
// vanish.
TEST_F(HeldObjectsContentTest, OnlyTheFirstPersonCameraDrawsTheModels) {
  ASSERT_NE(manager, nullptr);
  const hearth::Camera* view = manager->m_WorldCamera.Get();
  const hearth::Camera* fp = manager->m_FPCamera.Get();
  ASSERT_NE(view, nullptr);
  ASSERT_NE(fp, nullptr);
  EXPECT_TRUE(fp->IsOverlay());
  EXPECT_FALSE(view->IsOverlay());
  EXPECT_EQ(hearth::Camera::Main(), view);
  // The models start inactive, so the search for their renderers is told to include inactive
  // objects.
  for (const auto& object : manager->Objects())
    for (const hearth::MeshRenderer* part :
         object->GetGameObject().GetComponentsInChildren<hearth::MeshRenderer>(true)) {
      const int layer = part->GetGameObject().Layer();
      EXPECT_TRUE(fp->SeesLayer(layer)) << part->GetGameObject().Path();
      EXPECT_FALSE(view->SeesLayer(layer)) << part->GetGameObject().Path();
    }
}

// Takes one item of each kind. Tool and melee models must stay usable close to objects, while the
// bow, the gun and the spear must not.
TEST_F(HeldObjectsContentTest, GunsNarrowTheViewAndOnlyMeleeWeaponsAndToolsWorkCloseToObjects) {
  ASSERT_NE(manager, nullptr);
  struct Case {
    const char* item;
    bool weapon;
    WeaponKind kind;
    // For an item that is not a weapon, such as Berries, this and `kind` are fillers that are not
    // compared.
    bool nearObjects;
  } cases[] = {{"Stone Hatchet", true, WeaponKind::Tool, true}, {"Machete", true, WeaponKind::Melee, true},
               {"Compound Bow", true, WeaponKind::Bow, false},  {"Shotgun", true, WeaponKind::Hitscan, false},
               {"Iron Spear", true, WeaponKind::Spear, false},  {"Berries", false, WeaponKind::Melee, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    const FPObject* found = nullptr;
    for (const auto& object : manager->Objects())
      if (object->m_ObjectName == c.item) found = object.Get();
    ASSERT_NE(found, nullptr);
    const auto* weapon = dynamic_cast<const FPWeaponBase*>(found);
    // Whether a model is a weapon is read from its type: the cast gives null for a plain held
    // object, and the loop then moves on.
    ASSERT_EQ(weapon != nullptr, c.weapon);
    if (weapon == nullptr) continue;
    EXPECT_EQ(weapon->Kind(), c.kind);
    EXPECT_EQ(weapon->m_UseWhileNearObjects, c.nearObjects);
  }
}

// Goes through the melee models for what a swing needs, a relay and a usable reach, and then
// narrows to the tools, whose purpose must agree with the item's own property.
TEST_F(HeldObjectsContentTest, EveryToolCutsOrBreaksWhatItsItemSaysAndEveryMeleeModelSwings) {
  ASSERT_NE(manager, nullptr);
  ASSERT_NE(database, nullptr);
  const auto* ray = player->GetComponentInChildren<RaycastManager>(true);
  ASSERT_NE(ray, nullptr);
  int tools = 0;
  for (const auto& object : manager->Objects()) {
    const auto* melee = dynamic_cast<const FPMelee*>(object.Get());
    if (melee == nullptr) continue;
    const std::string& name = melee->m_ObjectName;
    // A relay that is missing, or a reach the view ray never gets to, would swing at nothing.
    EXPECT_NE(melee->GetGameObject().GetComponentInChildren<FPMeleeEventHandler>(true), nullptr) << name;
    EXPECT_GT(melee->m_MaxReach, 0.5f) << name;
    // A swing is judged by the ray's result, so a reach beyond the ray's length could not be used
    // in full.
    EXPECT_LE(melee->m_MaxReach, ray->m_RayLength) << name;
    const auto* tool = dynamic_cast<const FPTool*>(melee);
    if (tool == nullptr) continue;
    ++tools;
    const ItemData* data = nullptr;
    ASSERT_TRUE(database->FindItemByName(name, data)) << name;
    // Stays empty if the item has no such property, and the comparison with the model's purpose
    // then fails.
    std::string purpose;
    for (const ItemProperty::Value& value : data->PropertyValues())
      if (value.Name() == "Tool Purpose") purpose = value.String();
    // Fatal because the first entry is read just below; it also holds each tool to a single
    // purpose.
    ASSERT_EQ(tool->m_ToolPurposes.size(), 1u) << name;
    // The item stores its purpose as a word and the model as an enum value, so the value is turned
    // back into its registered name before the two are compared.
    std::string given;
    for (const auto& [word, value] : hearth::EnumNames<ToolPurpose>::Get())
      if (value == static_cast<int>(tool->m_ToolPurposes[0])) given = word;
    EXPECT_EQ(given, purpose) << name << ": the item's own purpose is what the model gathers with";
    EXPECT_EQ(tool->m_SoundType, SoundType::Chop) << name;
  }
  // Guards against a loop that found no tools and so checked nothing. Adding a tool model to the
  // player means raising this number.
  EXPECT_EQ(tools, 4);
}

}  // namespace
}  // namespace Emberwild
