/*
 * Plays out a player's death and revival against a simulated clock. DeathScene builds the floor,
 * spawn points, player, camera and hand, and hooks a Heard recorder to the Death and Respawn
 * messages. A test then sets Health to zero and runs a number of seconds. Counted from the death,
 * the expected timeline is the video request at about 2 s, the move to the respawn place at about
 * 12 s and the revival at about 15 s, and the run lengths are picked to stop just before or after
 * those moments.
 */
#include "hub/player_death_handler.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "hearth/ads.h"
#include "hearth/collider.h"
#include "hearth/log.h"
#include "hearth/world.h"
#include "hub/player_event_handler.h"
#include "rewards/rewarded_ads_script.h"

namespace Emberwild {
namespace {

struct Heard {
  int deaths = 0;
  int respawns = 0;
  // Read from the hub inside the listener, so it shows whether health was restored before the
  // respawn message went out. The -1 stands until a respawn is heard.
  float healthAtRespawn = -1;
  PlayerEventHandler* hub = nullptr;
  void On_Death() { ++deaths; }
  void On_Respawn() {
    ++respawns;
    healthAtRespawn = hub->Health.Get();
  }
};

struct Options {
  bool autoRespawn = true;
  bool ground = true;
  int spawnPoints = 0;
  bool ragdollWithoutBody = false;
};

// A player standing at (0, 0, 0) above a floor, its camera holder at eye height, a part that
// death switches off, and the given number of spawn points.
class DeathScene {
 public:
  explicit DeathScene(const Options& options = {}) {
    // The ads state is shared by the whole process, so shows and readiness from an earlier test
    // would otherwise be counted here.
    hearth::Ads::Reset();
    if (options.ground) {
      auto* floor = world.CreateGameObject("Floor").AddComponent<hearth::BoxCollider>();
      // A box 1 high centred at -0.5 has its top face at y = 0, level with the player's feet.
      floor->GetTransform().SetPosition({0, -0.5f, 0});
      floor->SetSize({40, 1, 40});
    }
    for (int i = 0; i < options.spawnPoints; ++i) {
      hearth::GameObject& point = world.CreateGameObject("Spawn " + std::to_string(i));
      point.SetTag(PlayerDeathHandler::kSpawnPointTag);
      // Points stand at x = 10, 20 and 30, so the x of a chosen place tells which point it was.
      point.GetTransform().SetPosition({10.0f * static_cast<float>(i + 1), 0, 5});
    }
    hearth::GameObject& player = world.CreateGameObject("Player");
    // Kept inactive until the fields below are set, because the death handler must see them when
    // it wakes.
    player.SetActive(false);
    hub = player.AddComponent<PlayerEventHandler>();
    death = player.AddComponent<PlayerDeathHandler>();
    camera = &world.CreateGameObject("Camera");
    camera->GetTransform().SetParent(&player.GetTransform(), false);
    camera->GetTransform().SetLocalPosition({0, 1.6f, 0});
    hand = &world.CreateGameObject("Hand");
    hand->GetTransform().SetParent(&player.GetTransform(), false);
    death->m_Camera = camera;
    death->m_ObjectsToDisable = {hand};
    death->m_AutoRespawn = options.autoRespawn;
    death->m_EnableRagdoll = options.ragdollWithoutBody;
    player.SetActive(true);
    heard.hub = hub;
    // Both listeners keep the address of heard, so a scene must stay where it was built.
    hub->Death.AddListener(Callback<void()>::Bind<&Heard::On_Death>(&heard));
    hub->Respawn.AddListener(Callback<void()>::Bind<&Heard::On_Respawn>(&heard));
  }

  void Run(double seconds) {
    // Rounds to whole frames of 1/60 s, so 1.95 s is 117 frames and a product a hair under a whole
    // number loses none.
    const int frames = static_cast<int>(std::lround(seconds * 60));
    for (int i = 0; i < frames; ++i) world.Step(1.0 / 60);
  }

  // Declared before world, so it is destroyed after it and listens for the world's whole life.
  hearth::LogCapture log;
  hearth::World world;
  PlayerEventHandler* hub = nullptr;
  PlayerDeathHandler* death = nullptr;
  hearth::GameObject* camera = nullptr;
  hearth::GameObject* hand = nullptr;
  Heard heard;
};

TEST(PlayerDeathHandler, OnlyAHealthOfExactlyZeroKills) {
  struct Case {
    float health;
    int deaths;
  };
  // Negative zero compares equal to zero and so kills, while 0.001 does not: there is no tolerance
  // around zero.
  for (const Case& c : {Case{0.5f, 0}, Case{0.001f, 0}, Case{-0.0f, 1}, Case{0, 1}, Case{42, 0}}) {
    DeathScene scene;
    scene.hub->Health.Set(c.health);
    EXPECT_EQ(scene.heard.deaths, c.deaths) << c.health;
    EXPECT_EQ(scene.death->Phase() == DeathPhase::Alive, c.deaths == 0) << c.health;
  }
}

TEST(PlayerDeathHandler, ABodyAlreadyDeadDiesNoMore) {
  DeathScene scene;
  scene.hub->Health.Set(0);
  scene.Run(1);
  // Forces the change out again although the value is the same, one second into the death. A
  // second death would raise the count and move the time of death away from 0.
  scene.hub->Health.SetAndForceUpdate(0);
  scene.hub->Health.Set(0);
  EXPECT_EQ(scene.heard.deaths, 1);
  EXPECT_DOUBLE_EQ(scene.death->TimeOfDeath(), 0);
}

TEST(PlayerDeathHandler, TheTimelineAsksForTheVideoMovesThePlayerAndRevivesIt) {
  DeathScene scene({.spawnPoints = 1});
  scene.world.CreateGameObject("Ads").AddComponent<RewardedAdsScript>();
  scene.Run(1.0 / 60);
  hearth::Ads::SetReady("video", true);
  scene.hub->Thirst.Set(20);
  scene.hub->Hunger.Set(30);
  scene.hub->Stamina.Set(40);
  scene.death->isPlayDeathAds = true;
  scene.hub->Health.Set(0);
  EXPECT_FALSE(scene.hand->ActiveSelf());

  // 117 frames end at 1.95 s with no show yet, and the 6 after them reach 2.05 s, so the request
  // is pinned to about 2 s.
  scene.Run(1.95);
  EXPECT_TRUE(hearth::Ads::Shows().empty());
  EXPECT_EQ(scene.death->Phase(), DeathPhase::Fallen);
  scene.Run(0.1);
  ASSERT_EQ(hearth::Ads::Shows().size(), 1u);
  EXPECT_EQ(hearth::Ads::Shows()[0].placement, "video");

  // Reaches 11.95 s, still waiting at the old place. The next 0.1 s crosses 12 s and moves the
  // player to the spawn point at x = 10.
  scene.Run(9.9);
  EXPECT_EQ(scene.death->Phase(), DeathPhase::Waiting);
  EXPECT_FLOAT_EQ(scene.death->GetTransform().Position().x, 0);
  scene.Run(0.1);
  EXPECT_EQ(scene.death->Phase(), DeathPhase::Returned);
  EXPECT_FLOAT_EQ(scene.death->GetTransform().Position().x, 10);
  // Moving and reviving are separate steps: for about 3 s the player is at the new place but still
  // dead, with its hand switched off.
  EXPECT_EQ(scene.hub->Health.Get(), 0);
  EXPECT_FALSE(scene.hand->ActiveSelf());

  scene.Run(2.9);
  EXPECT_EQ(scene.heard.respawns, 0);
  scene.Run(0.1);
  EXPECT_EQ(scene.heard.respawns, 1);
  EXPECT_EQ(scene.heard.healthAtRespawn, 100);
  EXPECT_EQ(scene.hub->Thirst.Get(), 100);
  EXPECT_EQ(scene.hub->Hunger.Get(), 100);
  EXPECT_EQ(scene.hub->Stamina.Get(), 100);
  EXPECT_TRUE(scene.hand->ActiveSelf());
  EXPECT_FALSE(scene.death->isPlayDeathAds);
  EXPECT_EQ(scene.death->Phase(), DeathPhase::Alive);
}

TEST(PlayerDeathHandler, TheSleepingPlaceWinsOverTheSpawnPoints) {
  DeathScene scene({.spawnPoints = 3});
  scene.hub->LastSleepPosition.Set({-3, 0.3f, 7});
  scene.hub->Health.Set(0);
  // Stops just after the move at 12 s, which is enough to see the place chosen.
  scene.Run(12.1);
  EXPECT_EQ(scene.death->ChosenPlace(), RespawnPlace::SleepPosition);
  const hearth::Vector3 at = scene.death->GetTransform().Position();
  EXPECT_FLOAT_EQ(at.x, -3);
  EXPECT_FLOAT_EQ(at.z, 7);
}

TEST(PlayerDeathHandler, WithoutAnyPlaceThePlayerRevivesWhereItDied) {
  DeathScene scene;
  scene.death->GetTransform().SetPosition({4, 0, 4});
  scene.death->GetTransform().SetEulerAngles({0, 33, 0});
  scene.hub->Health.Set(0);
  scene.Run(15.1);
  EXPECT_EQ(scene.death->ChosenPlace(), RespawnPlace::None);
  EXPECT_EQ(scene.heard.respawns, 1);
  EXPECT_FLOAT_EQ(scene.death->GetTransform().Position().x, 4);
  EXPECT_NEAR(scene.death->GetTransform().EulerAngles().y, 33, 1e-3);
}

TEST(PlayerDeathHandler, EachOfThreeSpawnPointsIsChosenAboutAThirdOfTheTime) {
  DeathScene scene({.spawnPoints = 3});
  std::array<int, 3> chosen{};
  constexpr int kDeaths = 300;
  for (int i = 0; i < kDeaths; ++i) {
    scene.hub->Health.Set(0);
    // Just past the revival at 15 s, so each new death starts from a living player.
    scene.Run(15.05);
    ASSERT_EQ(scene.death->Phase(), DeathPhase::Alive);
    // Turns the position back into an index: x = 20 gives 2 - 1 = 1.
    const int index = static_cast<int>(std::lround(scene.death->ChosenPosition().x / 10)) - 1;
    ASSERT_TRUE(index >= 0 && index < 3) << scene.death->ChosenPosition().x;
    ++chosen[static_cast<std::size_t>(index)];
  }
  // 100 picks are expected per point with a standard deviation of about 8, so a margin of 30
  // rarely fails a fair choice.
  for (int count : chosen) EXPECT_NEAR(count, kDeaths / 3, 30);
}

TEST(PlayerDeathHandler, WithoutAutoRespawnTheDeathIsSentButNoRespawnFollows) {
  DeathScene scene({.autoRespawn = false, .spawnPoints = 1});
  scene.hub->Health.Set(0);
  scene.Run(20);
  EXPECT_EQ(scene.heard.deaths, 1);
  EXPECT_EQ(scene.heard.respawns, 0);
  EXPECT_EQ(scene.hub->Health.Get(), 0);
  EXPECT_EQ(scene.death->Phase(), DeathPhase::Fallen);
}

TEST(PlayerDeathHandler, TheViewFallsToTheGroundOnlyWhenGroundIsWithinReach) {
  struct Case {
    bool ground;
    float feet;
    bool lies;
  };
  // The reach ends somewhere between feet at 0.45 and at 0.6 above the floor. The last case has no
  // floor at all.
  for (const Case& c : {Case{true, 0, true}, Case{true, 0.45f, true}, Case{true, 0.6f, false}, Case{false, 0, false}}) {
    DeathScene scene({.ground = c.ground});
    scene.death->GetTransform().SetPosition({0, c.feet, 0});
    const hearth::Vector3 before = scene.camera->GetTransform().Position();
    scene.hub->Health.Set(0);
    // Read without a step in between, so the view has to fall within the call that sets the
    // health.
    const hearth::Vector3 after = scene.camera->GetTransform().Position();
    if (c.lies) {
      EXPECT_NEAR(after.y, 0.1f, 1e-4) << c.feet;
      // A pitch of -30 degrees reads back as 330.
      EXPECT_NEAR(scene.camera->GetTransform().EulerAngles().x, 330, 1e-2) << c.feet;
    } else {
      EXPECT_EQ(after, before) << c.feet;
    }
  }
}

TEST(PlayerDeathHandler, TheRevivalPutsTheCameraBackWhereItWas) {
  DeathScene scene;
  scene.hub->Health.Set(0);
  ASSERT_NEAR(scene.camera->GetTransform().Position().y, 0.1f, 1e-4);
  // Falls between the move at 12 s and the revival at 15 s, so the camera is already back in place
  // before health returns.
  scene.Run(12.1);
  EXPECT_NEAR(scene.camera->GetTransform().LocalPosition().y, 1.6f, 1e-5);
  EXPECT_EQ(scene.camera->GetTransform().LocalRotation(), hearth::Quaternion::Identity());
}

TEST(PlayerDeathHandler, TheRagdollOptionWithoutARagdollIsLoggedAndTheDeathGoesOn) {
  DeathScene scene({.ragdollWithoutBody = true});
  EXPECT_TRUE(scene.log.Contains(hearth::LogLevel::Error, "The ragdoll option has been enabled but no ragdoll object is assigned!"));
  scene.hub->Health.Set(0);
  scene.Run(15.1);
  EXPECT_EQ(scene.heard.respawns, 1);
}

}  // namespace
}  // namespace Emberwild
