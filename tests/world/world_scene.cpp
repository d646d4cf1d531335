/*
 * Writes a small level as content files, opens a world on them and loads the scene. Scene builds
 * the level's JSON and Piece that of the simple building templates; the constructor writes these
 * out, creates the world and ends with Visit. A later Visit loads the scene again in the same
 * world, so the preferences carry over. The accessors search the world at each call instead of
 * keeping pointers, which lets them find the objects of the current load.
 */
#include "world/world_scene.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "building/building_holder.h"
#include "hearth/game_object.h"
#include "hearth/resources.h"
#include "hearth/scene.h"

namespace world_test {

namespace {
using Json = nlohmann::json;

// The template has a box mesh and a renderer but neither a collider nor a BuildingPiece, unlike
// Block below. Json::array spells out the list, where bare braces would leave the choice between
// array and object to the library.
Json Piece(const std::string& name, hearth::Vector3 size) {
  return {{"name", name},
          {"components", Json::array({{{"type", "MeshFilter"}, {"m_Shape", "Box"}, {"m_Size", {size.x, size.y, size.z}}},
                                      {{"type", "MeshRenderer"}}})}};
}

Json Scene() {
  // The trees stand in a row with x from 0.05 to 0.05 + 0.07 * 11 = 0.82, each turned 30 further
  // than the last, up to 330. No two share a position or a rotation, so a mixed-up index shows.
  Json trees = Json::array();
  for (int k = 0; k < WorldScene::kTreeCount; ++k)
    trees.push_back({{"m_Position", {0.05 + 0.07 * k, 0, 0.5}}, {"m_Rotation", 30 * k}, {"m_PrototypeIndex", 0}});
  Json terrain = {{"type", "Terrain"},
                  {"m_TerrainData",
                   {{"m_HeightmapResolution", 9},
                    {"m_Size", {100, 10, 100}},
                    {"m_TreePrototypes", Json::array({{{"m_Prefab", "World/TestTree"}}})},
                    {"m_TreeInstances", trees}}}};
  // Prototype 0 ties three places together: the index in each tree, the terrain's prototype list
  // and this creator. A second kind of tree needs an entry in both lists.
  Json manager = {{"type", "TreeManager"},
                  {"m_TreeCreators", Json::array({{{"m_PrototypeIndex", 0}, {"m_MineableTree", "World/TestTree"}}})}};
  Json objects = Json::array();
  objects.push_back(
      {{"name", "InventoryController"},
       {"components",
        Json::array({{{"type", "InventoryController"}, {"SceneName", "Forest"}, {"m_ItemDatabase", "ItemDatabase"}}})}});
  // The offset of -50 centres the 100 by 100 ground on the origin, which is where Build puts its
  // holder.
  objects.push_back({{"name", "Terrain"},
                     {"transform", {{"position", {-50, 0, -50}}}},
                     {"components", Json::array({terrain, manager})}});
  for (int i = 0; i < 3; ++i)
    objects.push_back({{"name", "Rock " + std::to_string(i)},
                       {"transform", {{"position", {3.0 * i, 0, 5}}}},
                       {"components", Json::array({{{"type", "MineableObject"}, {"m_RequiredToolPurpose", "BreakRocks"}}})}});
  // The markers start inactive and are named by their path from the root, so renaming GameTasks or
  // a marker means changing the reference too.
  Json markers = Json::array();
  Json markerRefs = Json::array();
  for (int i = 0; i < 5; ++i) {
    markers.push_back({{"name", "Marker " + std::to_string(i)}, {"active", false}});
    markerRefs.push_back({{"ref", "/GameTasks/Marker " + std::to_string(i)}});
  }
  objects.push_back({{"name", "GameTasks"},
                     {"components", Json::array({{{"type", "Gametask"}, {"Tasks", markerRefs}}})},
                     {"children", markers}});
  objects.push_back({{"name", "World Save"}, {"components", Json::array({{{"type", "WorldSaver"}}})}});
  // This lower-case name goes with scenes/forest.json and the name Visit loads; the controller's
  // SceneName "Forest" is a separate value.
  return {{"name", "forest"}, {"objects", objects}};
}
}  // namespace

WorldScene::WorldScene() {
  content.Write("build.json", R"({ "scenes": ["forest"] })");
  content.Write("assets/ItemDatabase.json",
                R"({ "type": "ItemDatabase", "m_Categories": [ { "m_Name": "Materials", "m_Items": [
                     { "m_Name": "Wood", "m_StackSize": 50 } ] } ] })");
  content.Write("templates/World/TestTree.json",
                R"({ "name": "Test Tree", "components": [ { "type": "MineableTree" },
                     { "type": "CapsuleCollider", "m_Radius": 0.3, "m_Height": 3 } ] })");
  content.Write("templates/Building/Floor.json", Piece("Floor", {3, 0.2f, 3}).dump());
  content.Write("templates/Building/Wall.json", Piece("Wall", {3, 3, 0.2f}).dump());
  content.Write("templates/Building/Roof.json", Piece("Roof", {3.2f, 0.2f, 3.2f}).dump());
  content.Write("templates/Building/Block.json",
                R"({ "name": "Block", "components": [ { "type": "BuildingPiece", "m_PieceName": "Block" },
                     { "type": "BoxCollider", "m_Size": [1, 1, 1] } ] })");
  // This template lies beside the Building folder, so Build does not find it under its plain name.
  content.Write("templates/Outside.json", Piece("Outside", {1, 1, 1}).dump());
  content.Write("scenes/forest.json", Scene().dump());
  // The world comes last, when the files it reads are already in place.
  world = std::make_unique<hearth::World>(hearth::WorldOptions{.contentRoot = content.Root()});
  Visit();
}

void WorldScene::Visit() {
  if (!world->LoadSceneNow("forest")) {
    // Each content error becomes a test failure of its own. No frame is run after a failed load,
    // but the test goes on.
    for (const hearth::ContentError& error : world->LastContentErrors()) ADD_FAILURE() << error.ToString();
    return;
  }
  world->Step(1.0 / 60);
}

Emberwild::InventoryController& WorldScene::Inventory() const {
  return *static_cast<Emberwild::InventoryController*>(
      world->FindObjectOfType(Emberwild::InventoryController::StaticType(), true));
}

Emberwild::TreeManager& WorldScene::Trees() const {
  return *static_cast<Emberwild::TreeManager*>(world->FindObjectOfType(Emberwild::TreeManager::StaticType(), true));
}

hearth::Terrain& WorldScene::Terrain() const { return *Trees().GetTerrain(); }

hearth::GameObject& WorldScene::Build(const std::vector<std::string>& pieces,
                                      const std::vector<hearth::Vector3>& positions,
                                      const std::vector<hearth::Quaternion>& rotations) {
  hearth::GameObject& root = world->CreateGameObject("Building");
  root.AddComponent<Emberwild::Building::BuildingHolder>();
  // Positions and rotations are read by the piece's index, so both lists need at least as many
  // entries as there are pieces. An unknown piece adds a failure and is left out, and the others
  // keep their own positions. The holder is at the origin, so local positions are also world
  // positions.
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const hearth::ObjectTemplate* piece = world->GetResources().LoadTemplate("Building/" + pieces[i]);
    EXPECT_NE(piece, nullptr) << pieces[i];
    if (piece == nullptr) continue;
    hearth::GameObject* object = world->Instantiate(*piece, &root.GetTransform());
    object->GetTransform().SetLocalPosition(positions[i]);
    object->GetTransform().SetLocalRotation(rotations[i]);
  }
  return root;
}

std::vector<hearth::GameObject*> WorldScene::Roots(const std::string& name) const {
  std::vector<hearth::GameObject*> found;
  // Only top-level objects of the loaded scenes are compared, so a child such as a marker is not
  // found by its name.
  for (const auto& scene : world->LoadedScenes())
    for (hearth::GameObject* root : scene->RootObjects())
      if (root->Name() == name) found.push_back(root);
  return found;
}

}  // namespace world_test
