// The world commands and the "world" state section on a small level of their own.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/commands.h"
#include "app/state.h"
#include "hearth/game_object.h"
#include "hearth/log.h"
#include "hearth/temp_content.h"
#include "hearth/world.h"

namespace {

using Json = nlohmann::json;
using Words = std::vector<std::string>;

// Builds the smallest level that still gives the commands something to act on: a terrain with
// three trees, two mineable objects and two gene boxes. The objects have top-level names, so
// "/Rock" and "/Box 0" work as paths.
Json Scene() {
  Json trees = Json::array();
  // The x positions come out as 0.2, 0.5 and 0.8. A tree's place in this array is the number that
  // fell-tree takes, so the tests address the trees as 0, 1 and 2.
  for (int k = 0; k < 3; ++k) trees.push_back({{"m_Position", {0.2 + 0.3 * k, 0, 0.5}}});
  Json terrain = {{"type", "Terrain"},
                  {"m_TerrainData",
                   {{"m_HeightmapResolution", 5},
                    {"m_Size", {30, 5, 30}},
                    {"m_TreePrototypes", Json::array({{{"m_Prefab", "World/T"}}})},
                    {"m_TreeInstances", trees}}}};
  // Both the terrain prototype and this creator name "World/T", the template that SetUp writes.
  // Prototype index 0 ties the creator to the only entry in m_TreePrototypes.
  Json manager = {{"type", "TreeManager"},
                  {"m_TreeCreators", Json::array({{{"m_PrototypeIndex", 0}, {"m_MineableTree", "World/T"}}})}};
  // Box 1 starts inactive while Box 0 is left active. The difference shows up later as
  // geneBoxesShown being [true, false], in the order of the GeneBox references.
  return {{"name", "forest"},
          {"objects",
           Json::array({{{"name", "InventoryController"},
                         {"components", Json::array({{{"type", "InventoryController"}, {"SceneName", "Forest"}}})}},
                        {{"name", "Terrain"}, {"components", Json::array({terrain, manager})}},
                        {{"name", "Rock"}, {"components", Json::array({{{"type", "MineableObject"}}})}},
                        {{"name", "Pebble"}, {"components", Json::array({{{"type", "MineableObject"}}})}},
                        {{"name", "Box 0"}},
                        {{"name", "Box 1"}, {"active", false}},
                        {{"name", "Genes"},
                         {"components", Json::array({{{"type", "MainlineSys"},
                                                      {"GeneBox", Json::array({{{"ref", "/Box 0"}},
                                                                               {{"ref", "/Box 1"}}})}}})}}})}};
}

class WorldCommands : public ::testing::Test {
 protected:
  // The content files must exist before the world is asked to load "forest", so they are written
  // first. The single step afterwards gives the scene one frame before a command runs.
  void SetUp() override {
    content.Write("build.json", R"({ "scenes": ["forest"] })");
    content.Write("templates/World/T.json", R"({ "name": "T", "components": [ { "type": "MineableTree" } ] })");
    content.Write("scenes/forest.json", Scene().dump());
    world = std::make_unique<hearth::World>(hearth::WorldOptions{.contentRoot = content.Root()});
    ASSERT_TRUE(world->LoadSceneNow("forest"));
    world->Step(1.0 / 60);
  }
  // Returns the command's own result and hands its message out through `error` when the caller
  // wants it. An unknown name fails the test and returns false; the short-circuit keeps a null
  // command from being called.
  bool Run(const std::string& name, const Words& args, std::string* error = nullptr) {
    const app::CommandRunner* command = app::FindCommand(name);
    EXPECT_NE(command, nullptr) << name;
    std::string message;
    const bool ok = command != nullptr && (*command)(*world, args, message);
    if (error != nullptr) *error = message;
    return ok;
  }
  // Gives the section itself whether or not WriteState wraps it in a "world" key, so the tests can
  // index "minedIds" and the rest directly.
  Json State() {
    Json out;
    EXPECT_TRUE(app::WriteState(*world, "world", out));
    return out.contains("world") ? out["world"] : out;
  }

  // Members are destroyed in reverse order, so the world goes first, while the log capture and the
  // content folder it was built on still exist.
  hearth_test::TempContent content;
  hearth::LogCapture log;
  std::unique_ptr<hearth::World> world;
};

TEST_F(WorldCommands, DestroyByPathOrIdRecordsTheMinedObjects) {
  // The id has to be read before the object is destroyed, as Find no longer returns it afterwards.
  const int pebble = world->Find("Pebble")->GetInstanceID();
  EXPECT_TRUE(Run("destroy", {"/Rock"}));
  EXPECT_TRUE(Run("destroy", {std::to_string(pebble)}));
  const Json state = State();
  EXPECT_EQ(state["minedIds"].size(), 2u);
  // minedIds keeps the order of destruction: Rock at index 0, Pebble at index 1.
  EXPECT_EQ(state["minedIds"][1], pebble);
  EXPECT_TRUE(state["mineables"].empty());
  EXPECT_EQ(world->Find("Rock"), nullptr);
}

TEST_F(WorldCommands, FellTreeHidesItAndTheStateListsTheRest) {
  EXPECT_EQ(State()["standingTrees"], Json::array({0, 1, 2}));
  EXPECT_TRUE(Run("fell-tree", {"1"}));
  const Json state = State();
  EXPECT_EQ(state["felledTrees"], Json::array({1}));
  EXPECT_EQ(state["standingTrees"], Json::array({0, 2}));
  // Felling a tree is recorded in felledTrees alone and adds nothing to minedIds.
  EXPECT_TRUE(state["minedIds"].empty());
  EXPECT_EQ(state["geneBoxesShown"], Json::array({true, false}));
}

TEST_F(WorldCommands, BadInputIsAnErrorThatChangesNothing) {
  struct Case {
    std::string command;
    Words args;
    std::string error;
  };
  // Covers a missing argument, a path to an object that isn't mineable, an unknown id, text where
  // a number belongs, a tree index beyond the three placed, and a mineable object that isn't a
  // pick-up. The messages are compared word for word.
  const std::vector<Case> cases = {
      {"destroy", {}, "usage: destroy OBJECTPATH|ID"},
      {"destroy", {"/Box 0"}, "no mineable object '/Box 0'"},
      {"destroy", {"12345"}, "no mineable object '12345'"},
      {"fell-tree", {"x"}, "expected a whole number, got 'x'"},
      {"fell-tree", {"7"}, "tree 7 has no standing tree object"},
      {"pickup", {"/Rock"}, "no active pick-up '/Rock'"},
      {"pickup", {}, "usage: pickup OBJECTPATH"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(Run(c.command, c.args, &error)) << c.command;
    EXPECT_EQ(error, c.error) << c.command;
  }
  // All cases ran against the same world, so one check at the end covers them together: nothing
  // mined, and Rock and Pebble still listed. The trees don't count among the mineables.
  EXPECT_TRUE(State()["minedIds"].empty());
  EXPECT_EQ(State()["mineables"].size(), 2u);
}

}  // namespace
