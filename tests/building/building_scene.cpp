/*
 * Writes a small level as JSON into temporary content, loads it into a hearth::World and then
 * plays it through the player's hub, the builder and the inventory. The constructor copies the
 * shipped folders, patches the item database and writes the scene before the load reads them, so
 * that order has to stay. A test usually calls StandAt, then Choose or Hold, then Aim, then Place;
 * Aim works from where the player stands, so a later StandAt spoils it.
 */
#include "building/building_scene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>

#include "building/socket.h"
#include "hearth/camera.h"
#include "hearth/resources.h"
#include "items/item_database.h"
#include "items/savable_item.h"
#include "support/game_content.h"

namespace building_test {

using Emberwild::Building::BuildingPiece;

namespace {
using Json = nlohmann::json;
// 33 samples a side make 32 cells, so neighbouring samples lie 64 / 32 = 2 units apart.
constexpr int kResolution = 33;
constexpr float kTerrainSize = 64;
constexpr float kTerrainHeight = 10;

// The object sits at minus half the size on X and Z, which puts the middle of the terrain on the
// world's origin. Samples within 4 units of kHill are raised: x from 16 to 24 and z from -4 to 4,
// a flat top whose sides fall to the ground over one cell, as from x = 16 down to x = 14.
Json Terrain() {
  Json heights = Json::array();
  const float step = kTerrainSize / (kResolution - 1);
  for (int z = 0; z < kResolution; ++z)
    for (int x = 0; x < kResolution; ++x) {
      const float worldX = -kTerrainSize / 2 + x * step, worldZ = -kTerrainSize / 2 + z * step;
      const bool hill = std::fabs(worldX - kHill.x) <= 4 && std::fabs(worldZ - kHill.z) <= 4;
      // Heights are stored as a fraction of the terrain's height: 1.5 / 10 = 0.15, which the size
      // of 10 turns back into 1.5 units.
      heights.push_back(hill ? 1.5f / kTerrainHeight : 0.0f);
    }
  return {{"name", "Terrain"},
          {"transform", {{"position", {-kTerrainSize / 2, 0, -kTerrainSize / 2}}}},
          {"components",
           Json::array({{{"type", "Terrain"},
                         {"m_TerrainData",
                          {{"m_HeightmapResolution", kResolution},
                           {"m_Size", {kTerrainSize, kTerrainHeight, kTerrainSize}},
                           {"m_Heights", heights}}}},
                        {{"type", "TerrainCollider"}}})}};
}

// The refs are absolute paths that begin with /Canvas, so the result has to be a direct child of
// the Canvas object and keep its name. The slot template is an inactive child beside the real
// slots.
Json Container(const std::string& name, int slots) {
  const std::string path = "/Canvas/" + name;
  Json children = Json::array({{{"name", "Slot Template"}, {"template", "GUI/Slot"}, {"active", false}}});
  for (int i = 0; i < slots; ++i) children.push_back({{"name", "Slot " + std::to_string(i)}, {"template", "GUI/Slot"}});
  return {{"name", name},
          {"components", Json::array({{{"type", "RectTransform"}},
                                      {{"type", "ItemContainer"},
                                       {"_Name", name},
                                       {"m_SlotTemplate", {{"ref", path + "/Slots/Slot Template"}}},
                                       {"m_SlotsParent", {{"ref", path + "/Slots"}}}}})},
          {"children", Json::array({{{"name", "Slots"},
                                     {"components", Json::array({{{"type", "RectTransform"}}})},
                                     {"children", children}}})}};
}

Json Scene() {
  Json objects = Json::array();
  objects.push_back({{"name", "InventoryController"},
                     {"components", Json::array({{{"type", "InventoryController"},
                                                  {"SceneName", "Yard"},
                                                  {"m_ItemDatabase", "ItemDatabase"},
                                                  {"m_EquipmentList", Json::array()}}})}});
  // The camera's height of 1.6 is repeated in Aim and in the tests that work out the eye; change
  // them together.
  objects.push_back(
      {{"name", "Player"},
       {"layer", 8},
       {"components", Json::array({{{"type", "PlayerEventHandler"}}, {{"type", "PlayerBuilder"}}})},
       {"children", Json::array({{{"name", "World Camera"},
                                  {"transform", {{"position", {0, 1.6, 0}}}},
                                  {"components", Json::array({{{"type", "Camera"}}})}}})}});
  objects.push_back({{"name", "Canvas"},
                     {"components", Json::array({{{"type", "Canvas"}}, {{"type", "GUIController"}}})},
                     {"children", Json::array({Container("Inventory", 24), Container("Hotbar", 6)})}});
  objects.push_back(
      {{"name", "Messages"},
       {"components", Json::array({{{"type", "MessageDisplayer"}, {"m_MessageTemplate", {{"ref", "/Messages/Line"}}}}})},
       {"children", Json::array({{{"name", "Line"},
                                  {"active", false},
                                  {"components", Json::array({{{"type", "CanvasGroup"}}})},
                                  {"children", Json::array({{{"name", "Label"},
                                                             {"components", Json::array({{{"type", "Text"}}})}}})}}})}});
  objects.push_back(Terrain());
  return {{"name", "yard"}, {"objects", objects}};
}
}  // namespace

BuildingScene::BuildingScene() {
  const std::filesystem::path shipped = emberwild_test::GameContentRoot();
  const std::filesystem::path root = content.Root();
  emberwild_test::CopyGameContentFolders(root, {"templates", "assets", "textures"});
  // The placeable items get their pieces as world objects, as the shipped database is to have them.
  std::ifstream shippedDatabase(shipped / "assets" / "ItemDatabase.json");
  Json database = Json::parse(shippedDatabase);
  // Only items with an "Is Placeable" property are changed: "Campfire" gets the world object
  // "Building/Campfire", the path of its piece template.
  for (Json& category : database["m_Categories"])
    for (Json& item : category["m_Items"])
      if (item.contains("m_PropertyValues"))
        for (const Json& property : item["m_PropertyValues"])
          if (property["m_Name"] == "Is Placeable") item["m_WorldObject"] = "Building/" + item["m_Name"].get<std::string>();
  content.Write("assets/ItemDatabase.json", database.dump());
  content.Write("build.json", R"({ "scenes": ["yard"] })");
  content.Write("scenes/yard.json", Scene().dump());
  world = std::make_unique<hearth::World>(hearth::WorldOptions{.contentRoot = content.Root()});
  if (!world->LoadSceneNow("yard")) {
    for (const hearth::ContentError& error : world->LastContentErrors()) {
      ADD_FAILURE() << error.ToString();
    }
    // The failures are recorded by now, and the three pointers below stay null.
    return;
  }
  m_Player = hearth::FindObjectOfType<Emberwild::PlayerEventHandler>();
  m_Builder = hearth::FindObjectOfType<Emberwild::Building::PlayerBuilder>();
  m_Inventory = Emberwild::InventoryController::Instance();
  Frames(1);
}

void BuildingScene::StandAt(hearth::Vector3 feet) {
  m_Player->GetTransform().SetPosition(feet);
  m_Player->GetTransform().SetEulerAngles({0, 0, 0});
}

// The body takes the yaw and the camera the pitch, so the eye, straight above the feet, does not
// move as the player turns. Pitch is positive downwards, hence the minus on y. From feet at (0, 0,
// -4) to the origin, toward is (0, -1.6, 4): yaw 0, pitch atan2(1.6, 4), about 21.8 degrees.
void BuildingScene::Aim(hearth::Vector3 point) {
  hearth::Transform& camera = m_Player->GetTransform().Find("World Camera")->GetTransform();
  const hearth::Vector3 eye = m_Player->GetTransform().Position() + hearth::Vector3(0, 1.6f, 0);
  const hearth::Vector3 toward = point - eye;
  const float degrees = 180.0f / 3.14159265f;
  const float yaw = std::atan2(toward.x, toward.z) * degrees;
  const float pitch = std::atan2(-toward.y, std::sqrt(toward.x * toward.x + toward.z * toward.z)) * degrees;
  m_Player->GetTransform().SetEulerAngles({0, yaw, 0});
  camera.SetLocalEulerAngles({pitch, 0, 0});
}

// An item in hand that already allows building is kept, so choosing again does not swap the plan.
// The returned piece belongs to the template, not to the world; Place returns the placed one. If
// the template is not found, null is selected.
BuildingPiece* BuildingScene::Choose(const std::string& templatePath) {
  if (!m_Player->EquippedItem.Get() || !m_Player->EquippedItem.Get()->HasProperty("Allows Building")) {
    const Emberwild::ItemData* plan = nullptr;
    EXPECT_TRUE(m_Inventory->Database()->FindItemByName("Building Plan", plan));
    m_Player->EquippedItem.Set(std::make_shared<Emberwild::SavableItem>(*plan, 1));
  }
  m_Player->CanShowObjectPreview.Set(true);
  const hearth::ObjectTemplate* found = world->GetResources().LoadTemplate(templatePath);
  EXPECT_NE(found, nullptr) << templatePath;
  BuildingPiece* piece = found != nullptr ? BuildingPiece::TemplatePiece(*found) : nullptr;
  m_Player->SelectedBuildable.Set(piece);
  return piece;
}

// The hub and the caller share the item, so a test can read its stack after placing.
std::shared_ptr<Emberwild::SavableItem> BuildingScene::Hold(const std::string& itemName, int count) {
  const Emberwild::ItemData* data = nullptr;
  EXPECT_TRUE(m_Inventory->Database()->FindItemByName(itemName, data)) << itemName;
  auto item = std::make_shared<Emberwild::SavableItem>(*data, count);
  m_Player->CanShowObjectPreview.Set(true);
  m_Player->EquippedItem.Set(item);
  return item;
}

void BuildingScene::Give(const std::string& itemName, int amount) {
  int added = 0;
  EXPECT_TRUE(m_Inventory->AddItemToCollection(itemName, amount, "Inventory", added)) << itemName;
}

int BuildingScene::Count(const std::string& itemName) const { return m_Inventory->GetItemCount(itemName); }

void BuildingScene::Frames(int count) {
  for (int i = 0; i < count; ++i) world->Step(1.0 / 60);
}

// The frame has to come first: the preview follows the aim in the world's step, and the button
// uses what that frame found. A refused press returns null before LastPlaced could hand back an
// earlier piece.
BuildingPiece* BuildingScene::Place() {
  Frames(1);
  if (!m_Player->PlaceObject.Try()) return nullptr;
  world->FlushDestroyed();
  return m_Builder->LastPlaced();
}

// Gives exactly one piece's cost, so a placement leaves no surplus, while a refused one leaves the
// materials in the inventory.
BuildingPiece* BuildingScene::Build(const std::string& templatePath, hearth::Vector3 aim) {
  BuildingPiece* piece = Choose(templatePath);
  if (piece == nullptr) return nullptr;
  for (const Emberwild::RequiredItem& required : piece->m_RequiredItems) Give(required.Name(), required.Amount());
  Aim(aim);
  return Place();
}

// Minus infinity is fatal whatever the piece's resistance. After the frame the piece is gone, so
// the caller must not use its reference again.
void BuildingScene::Kill(BuildingPiece& piece) {
  Emberwild::HealthEventData data;
  data.Delta = -std::numeric_limits<float>::infinity();
  piece.Entity()->ChangeHealth.Try(data);
  Frames(1);
}

Emberwild::Building::Socket* BuildingScene::SocketOf(BuildingPiece& piece, const std::string& name) const {
  hearth::Transform* child = piece.GetTransform().Find(name);
  EXPECT_NE(child, nullptr) << name;
  return child != nullptr ? child->GetGameObject().GetComponent<Emberwild::Building::Socket>() : nullptr;
}

hearth::Vector3 BuildingScene::SocketPosition(BuildingPiece& piece, const std::string& name) const {
  Emberwild::Building::Socket* socket = SocketOf(piece, name);
  return socket != nullptr ? socket->GetTransform().Position() : hearth::Vector3();
}

}  // namespace building_test
