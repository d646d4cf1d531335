/*
 * Turns a small level described in JSON into live objects by way of temporary content files.
 * Helpers build the item database and the scene; the constructor writes both to disk, loads the
 * scene, runs one frame and keeps pointers to the objects that tests ask for. Put then fills
 * holders with items looked up in that same database, so an item must be listed there before a
 * test can use its name.
 */
#include "persistence/level_save_scene.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "hearth/game_object.h"
#include "items/item_database.h"

namespace level_save_test {

namespace {
using Json = nlohmann::json;

// Gives an item a stack size of 1 and one Float property with separate current and default values,
// so Durable("Jacket", 50, 100) starts at half its default.
Json Durable(const std::string& name, float current, float byDefault) {
  return {{"m_Name", name},
          {"m_StackSize", 1},
          {"m_PropertyValues",
           Json::array({{{"m_Name", "Durability"},
                         {"m_Type", "Float"},
                         {"m_Float", {{"m_Current", current}, {"m_Default", byDefault}}}}})}};
}

// The names Head Equipment and Torso Equipment appear again in m_EquipmentList in Scene(), so a
// rename has to be made in both places.
Json Database() {
  Json materials = Json::array({{{"m_Name", "Wood"}, {"m_StackSize", 50}},
                                {{"m_Name", "Stone"}, {"m_StackSize", 50}},
                                {{"m_Name", "Jewel"}, {"m_StackSize", 999}},
                                {{"m_Name", LevelSaveScene::LongName()}, {"m_StackSize", 5}}});
  return {{"type", "ItemDatabase"},
          {"m_ItemProperties", Json::array({{{"m_Name", "Durability"}, {"m_Type", "Float"}}})},
          {"m_Categories",
           Json::array({{{"m_Name", "Materials"}, {"m_Items", materials}},
                        {{"m_Name", "Tools"},
                         {"m_Items", Json::array({Durable("Stone Hatchet", 100, 100),
                                                  Durable("Revolver", 100, 100)})}},
                        {{"m_Name", "Head Equipment"}, {"m_Items", Json::array({Durable("Cloth Hat", 3, 3)})}},
                        {{"m_Name", "Torso Equipment"},
                         {"m_Items", Json::array({Durable("Jacket", 50, 100)})}}})}};
}

Json Scene(const LevelOptions& options) {
  Json controller = {{"type", "InventoryController"},
                     {"SceneName", "Forest"},
                     {"m_EquipmentList", Json::array({"Head Equipment", "Torso Equipment"})}};
  if (options.database) controller["m_ItemDatabase"] = "ItemDatabase";
  // The reference is a path to the Player object, which the scene holds only when options.player
  // is set as well.
  if (options.playerReference) controller["player"] = {{"ref", "/Player"}};
  Json objects = Json::array();
  objects.push_back({{"name", "InventoryController"}, {"components", Json::array({controller})}});
  if (options.player)
    objects.push_back({{"name", "Player"},
                       {"tag", "Player"},
                       {"transform", {{"position", {1, 2, 3}}}},
                       {"components", Json::array({{{"type", "PlayerEventHandler"}}, {{"type", "PlayerVitals"}}})}});
  if (options.anvil) objects.push_back({{"name", "Anvil"}, {"components", Json::array({{{"type", "Anvil"}}})}});
  // The loot size grows with the index, 3 slots for Furnace 0 and 4 for Furnace 1, so mixed-up
  // stations show in the length of their saved loot arrays.
  for (int i = 0; i < options.stations; ++i)
    objects.push_back({{"name", "Furnace " + std::to_string(i)},
                       {"components", Json::array({{{"type", "SmeltingStation"}, {"m_LootContainerSize", 3 + i}}})}});
  if (options.clock)
    objects.push_back({{"name", "Clock"},
                       {"components", Json::array({{{"type", "TimeOfDay"}, {"m_CurrentHour", 15}, {"m_StopTime", true}}})}});
  return {{"name", "forest"}, {"objects", objects}};
}
}  // namespace

std::string LevelSaveScene::LongName() { return std::string(256, 'L'); }

LevelSaveScene::LevelSaveScene(LevelOptions options) : m_Options(options) {
  content.Write("build.json", R"({ "scenes": ["forest"] })");
  content.Write("assets/ItemDatabase.json", Database().dump());
  content.Write("scenes/forest.json", Scene(options).dump());
  // The files have to be on disk by now. Members are destroyed in reverse order of declaration, so
  // the world goes before the content it was loaded from.
  world = std::make_unique<hearth::World>(hearth::WorldOptions{.contentRoot = content.Root()});
  if (!world->LoadSceneNow("forest")) {
    // ADD_FAILURE marks the test as failed without stopping it; the three object pointers then
    // stay null.
    for (const hearth::ContentError& error : world->LastContentErrors()) ADD_FAILURE() << error.ToString();
    return;
  }
  world->Step(1.0 / 60);
  m_Inventory = static_cast<Emberwild::InventoryController*>(
      world->FindObjectOfType(Emberwild::InventoryController::StaticType(), true));
  m_Player = hearth::FindObjectOfType<Emberwild::PlayerEventHandler>(true);
  m_Anvil = hearth::FindObjectOfType<Emberwild::Anvil>(true);
}

// The lookup goes by name and includes inactive objects, so a furnace that a test has switched off
// is still found. The index must be below options.stations, as the pointer is dereferenced either
// way.
Emberwild::SmeltingStation& LevelSaveScene::Station(int index) const {
  hearth::GameObject* object = world->FindIncludingInactive("Furnace " + std::to_string(index));
  EXPECT_NE(object, nullptr) << index;
  return *object->GetComponent<Emberwild::SmeltingStation>();
}

// A failed ASSERT leaves only this function, with the holder unchanged, while the calling test
// runs on.
void LevelSaveScene::Put(Emberwild::ItemHolder& holder, const std::string& name, int count, float durability) const {
  const Emberwild::ItemData* data = nullptr;
  ASSERT_TRUE(m_Inventory->Database() != nullptr && m_Inventory->Database()->FindItemByName(name, data)) << name;
  auto item = std::make_shared<Emberwild::SavableItem>(*data, 1);
  item->SetCurrentInStack(count);
  if (durability >= 0) {
    Emberwild::ItemProperty::Value* value = item->GetPropertyValue("Durability");
    ASSERT_NE(value, nullptr) << name;
    // The default is passed back in, so only the current value changes: 42 for a Stone Hatchet
    // gives 42 of 100.
    value->SetValue(Emberwild::ItemProperty::Type::Float,
                    Emberwild::ItemProperty::Float(durability, value->Float().Default()));
  }
  holder.SetItem(item);
}

}  // namespace level_save_test
