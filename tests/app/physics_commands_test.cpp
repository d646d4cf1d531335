/*
 * Checks the physics commands on the real levels: movement, looking, teleporting and ray casts act
 * on the local player, and the results are read from the player, the terrain or the JSON state.
 * Load must come first in a fixture test, because it finds the player the other helpers use.
 * Commands that set input show their effect after frames are stepped, while a teleport is visible
 * at once. The last test covers a world without a player.
 */
#include "app/physics_commands.h"

#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/state.h"
#include "hearth/collider.h"
#include "hearth/rigidbody.h"
#include "hearth/terrain.h"
#include "hearth/world.h"
#include "hub/game_controller.h"
#include "hub/player_event_handler.h"
#include "player/player_movement.h"

namespace {

using Words = std::vector<std::string>;

// The level scenes, from the game's own content.
class PhysicsCommands : public ::testing::Test {
 protected:
  void Load(const char* scene) {
    ASSERT_TRUE(world.LoadSceneNow(scene));
    // One frame runs before the player is looked up.
    Frames(1);
    player = Emberwild::GameController::LocalPlayer();
    ASSERT_NE(player, nullptr);
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) world.Step(1.0 / 60);
  }
  nlohmann::json Section(const char* name) {
    nlohmann::json out;
    EXPECT_TRUE(app::WriteState(world, name, out));
    return out[name];
  }
  // Also holds the command to its contract: it must return true exactly when it left the error
  // text empty.
  bool Run(bool (*command)(hearth::World&, const Words&, std::string&), const Words& args) {
    std::string error;
    bool done = command(world, args, error);
    EXPECT_EQ(done, error.empty()) << error;
    return done;
  }
  // For casts that must succeed; a cast that meets nothing is a success too, with "hit" false.
  // Without arguments the command uses its own default range.
  nlohmann::json Raycast(const Words& args = {}) {
    nlohmann::json printed;
    std::string error;
    EXPECT_TRUE(app::RaycastCommand(world, args, printed, error)) << error;
    return printed["raycast"];
  }
  hearth::Vector3 Feet() const { return player->GetTransform().Position(); }
  Emberwild::PlayerMovement& Movement() const { return *player->GetComponent<Emberwild::PlayerMovement>(); }

  hearth::World world;
  Emberwild::PlayerEventHandler* player = nullptr;
};

TEST_F(PhysicsCommands, LevelsStartThePlayerStandingOnTheirTerrain) {
  struct Case {
    const char* scene;
    hearth::Vector3 start;
  };
  for (const Case& c : {Case{"forest2", {0, 1, 0}}, Case{"snow", {0, 1, -90}}}) {
    SCOPED_TRACE(c.scene);
    Load(c.scene);
    std::vector<float> landings;
    player->Land.AddListener([&landings](float speed) { landings.push_back(speed); });
    Frames(60);
    EXPECT_TRUE(player->IsGrounded.Get());
    EXPECT_NEAR(Feet().x, c.start.x, 1e-3f);
    EXPECT_NEAR(Feet().y, c.start.y, 0.03f);
    EXPECT_NEAR(Feet().z, c.start.z, 1e-3f);
    // A landing may be reported while the player settles, but it must be slower than 1 and must
    // not cost health.
    for (float speed : landings) EXPECT_LT(speed, 1);
    EXPECT_FLOAT_EQ(player->Health.Get(), 100);
    nlohmann::json physics = Section("physics");
    EXPECT_EQ(physics["colliders"]["terrain"], 1);
    EXPECT_EQ(physics["terrain"]["resolution"], 129);
    // Hills rise around the flat start.
    hearth::Terrain* terrain = hearth::Terrain::ActiveTerrain();
    // Samples a grid of 31 by 31 points, ten units apart, centred on the start. One point higher
    // than 4 is enough.
    float highest = 0;
    for (float x = -150; x <= 150; x += 10)
      for (float z = -150; z <= 150; z += 10)
        highest = std::max(highest, terrain->SampleHeight(c.start + hearth::Vector3(x, 0, z)));
    EXPECT_GT(highest, 4);
  }
}

TEST_F(PhysicsCommands, JoystickWalksThePlayerWhereItFaces) {
  Load("forest2");
  Frames(10);
  hearth::Vector3 from = Feet();
  ASSERT_TRUE(Run(app::JoystickCommand, {"0", "1"}));
  Frames(60);
  EXPECT_EQ(Section("player")["movementInput"], nlohmann::json({0.0, 1.0}));
  hearth::Vector3 travelled = Feet() - from;
  // Sixty frames are one second, so full forward input carries the player about 3 units. The
  // stick's Y axis means forward, not a world axis: facing +X, the player gains x and keeps z.
  EXPECT_NEAR(travelled.x, 3, 0.1f);  // the level's player faces +X
  EXPECT_NEAR(travelled.z, 0, 0.05f);
  ASSERT_TRUE(Run(app::JoystickCommand, {"0", "0"}));
  Frames(5);
  EXPECT_NEAR(player->Velocity.Get().Magnitude(), 0, 1e-3f);

  const struct {
    Words args;
    const char* error;
  } bad[] = {
      {{"2", "0"}, "expected a number from -1 to 1, got '2'"},
      {{"a", "1"}, "expected a number from -1 to 1, got 'a'"},
      {{"1"}, "usage: joystick X Y (each from -1 to 1)"},
      {{"0", "nan"}, "expected a number from -1 to 1, got 'nan'"},
  };
  for (const auto& c : bad) {
    std::string error;
    EXPECT_FALSE(app::JoystickCommand(world, c.args, error));
    EXPECT_EQ(error, c.error);
  }
}

TEST_F(PhysicsCommands, LookTurnsTheViewAtTheNextFrame) {
  Load("forest2");
  ASSERT_TRUE(Run(app::LookCommand, {"90", "-30"}));
  // The command only queues the turn; the view still has its starting yaw of 90 until the next
  // frame.
  EXPECT_NEAR(Movement().Yaw(), 90, 1e-3f);
  Frames(1);
  EXPECT_NEAR(Movement().Yaw(), 180, 1e-3f);
  // The pitch has the opposite sign of the second argument: -30 gives a pitch of 30, which looks
  // down.
  EXPECT_NEAR(Movement().Pitch(), 30, 1e-3f);
  Frames(1);
  // A further frame turns nothing, so the queued look is used once and then dropped.
  EXPECT_NEAR(Movement().Yaw(), 180, 1e-3f);
  std::string error;
  EXPECT_FALSE(app::LookCommand(world, {"x", "0"}, error));
}

TEST_F(PhysicsCommands, TeleportPutsThePlayerDownWhereAsked) {
  Load("forest2");
  ASSERT_TRUE(Run(app::TeleportCommand, {"40", "30", "-25", "270"}));
  // Compared exactly and before any frame, since the position is set directly and gravity has not
  // acted yet.
  EXPECT_EQ(Feet(), hearth::Vector3(40, 30, -25));
  EXPECT_NEAR(Movement().Yaw(), 270, 1e-3f);
  // Three seconds for the fall from a height of 30 to the terrain.
  Frames(180);
  float ground = hearth::Terrain::ActiveTerrain()->SampleHeight(Feet());
  EXPECT_TRUE(player->IsGrounded.Get());
  EXPECT_NEAR(Feet().x, 40, 0.2f);
  EXPECT_NEAR(Feet().y, ground, 0.15f);
  ASSERT_TRUE(Run(app::TeleportCommand, {"0", "1", "0"}));
  // Without the fourth argument the yaw is kept from before, here the 270 of the first teleport.
  EXPECT_NEAR(Movement().Yaw(), 270, 1e-3f);
  std::string error;
  EXPECT_FALSE(app::TeleportCommand(world, {"1", "2"}, error));
  EXPECT_EQ(error, "usage: teleport X Y Z [YAW]");
}

TEST_F(PhysicsCommands, RaycastReportsWhatTheViewMeets) {
  Load("forest2");
  Frames(10);
  nlohmann::json ahead = Raycast({"20"});
  EXPECT_EQ(ahead["hit"], false);

  hearth::GameObject& crate = world.CreateGameObject("Crate");
  crate.GetTransform().SetPosition({5, 2.6f, 0});  // at eye height
  crate.AddComponent<hearth::BoxCollider>();
  nlohmann::json hit = Raycast();
  ASSERT_EQ(hit["hit"], true);
  EXPECT_EQ(hit["object"], "/Crate");
  EXPECT_EQ(hit["collider"], "BoxCollider");
  // The crate is one unit wide and centred at x = 5, so its near face is at 4.5. The ray starts
  // 0.3 in front of the eye, which leaves 4.2.
  EXPECT_NEAR(hit["distance"].get<float>(), 4.5f - 0.3f, 1e-3f);  // from the camera's near plane
  EXPECT_EQ(hit["normal"], nlohmann::json({-1.0, 0.0, 0.0}));
  EXPECT_EQ(hit["rigidbody"], false);

  ASSERT_TRUE(Run(app::LookCommand, {"0", "-45"}));
  Frames(1);
  nlohmann::json ground = Raycast();
  ASSERT_EQ(ground["hit"], true);
  EXPECT_EQ(ground["object"], "/Terrain");
  EXPECT_EQ(ground["collider"], "TerrainCollider");
  EXPECT_NEAR(ground["point"][1].get<float>(), 1, 0.01f);
  // The eye is at height 2.6 and the ground at 1, a drop of 1.6. At 45 degrees down the ray
  // travels as far forward as it drops, so it lands at x = 1.6.
  EXPECT_NEAR(ground["point"][0].get<float>(), 1.6f, 0.02f);

  nlohmann::json printed;
  std::string error;
  EXPECT_FALSE(app::RaycastCommand(world, {"-1"}, printed, error));
  EXPECT_EQ(error, "expected a number from 0, got '-1'");
}

TEST_F(PhysicsCommands, PhysicsSectionCountsWhatTheWorldHolds) {
  Load("forest2");
  // The level's own colliders and bodies are content (its creatures come at the first frame);
  // only what this test adds is counted.
  Frames(1);
  // The baseline is taken after the creatures have come, or their colliders would be counted as
  // added by the test.
  const nlohmann::json before = Section("physics");
  hearth::GameObject& zone = world.CreateGameObject("Zone");
  zone.GetTransform().SetPosition({0, 1.5f, 0});
  // A trigger is still a collider, so the zone raises both the sphere count and the trigger count.
  zone.AddComponent<hearth::SphereCollider>()->SetIsTrigger(true);
  hearth::GameObject& rock = world.CreateGameObject("Rock");
  rock.GetTransform().SetPosition({3, 1.5f, 3});
  rock.AddComponent<hearth::BoxCollider>();
  rock.AddComponent<hearth::Rigidbody>();
  hearth::GameObject& lift = world.CreateGameObject("Lift");
  lift.GetTransform().SetPosition({-3, 5, -3});
  lift.AddComponent<hearth::BoxCollider>();
  lift.AddComponent<hearth::Rigidbody>()->SetIsKinematic(true);
  // Four seconds give the falling rock time to come to rest before the sleeping bodies are
  // counted.
  Frames(240);
  nlohmann::json physics = Section("physics");
  for (const auto& [shape, added] : {std::pair{"box", 2}, {"sphere", 1}, {"capsule", 0}, {"mesh", 0}, {"terrain", 0}})
    EXPECT_EQ(physics["colliders"][shape].get<int>() - before["colliders"][shape].get<int>(), added) << shape;
  EXPECT_EQ(physics["colliders"]["terrain"], 1);
  EXPECT_EQ(physics["triggers"].get<int>() - before["triggers"].get<int>(), 1);
  // The kinematic lift is included here and counted again under "kinematic"; the zone has no body.
  EXPECT_EQ(physics["rigidbodies"].get<int>() - before["rigidbodies"].get<int>(), 2);
  EXPECT_EQ(physics["kinematic"].get<int>() - before["kinematic"].get<int>(), 1);
  EXPECT_EQ(physics["sleeping"].get<int>() - before["sleeping"].get<int>(), 1);
  // An absolute count, unlike the differences above: the zone's contact must be the only one in
  // the level.
  EXPECT_EQ(physics["triggerContacts"], 1);  // the player stands in the zone
  EXPECT_EQ(physics["terrain"]["object"], "/Terrain");
}

TEST(PhysicsCommandsWithoutAPlayer, AnswerThatThereIsNone) {
  hearth::World world;
  std::string error;
  EXPECT_FALSE(app::JoystickCommand(world, {"0", "1"}, error));
  EXPECT_EQ(error, "the scene has no player");
  nlohmann::json printed;
  EXPECT_FALSE(app::RaycastCommand(world, {}, printed, error));
  EXPECT_EQ(error, "the player has no World Camera");
  nlohmann::json out;
  ASSERT_TRUE(app::WriteState(world, "physics", out));
  EXPECT_EQ(out["physics"]["rigidbodies"], 0);
  EXPECT_EQ(out["physics"]["terrain"], nullptr);
  // Reading the section must not create the physics world as a side effect; the zeros are reported
  // without one.
  EXPECT_EQ(world.PhysicsIfCreated(), nullptr);
}

}  // namespace
