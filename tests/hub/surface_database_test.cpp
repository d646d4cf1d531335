/*
 * Checks how a struck collider is turned into a surface, what that surface then plays and shows,
 * and how hits are logged. Level loads the game's own surface database and puts it on a game
 * controller, so several tests also guard the shipped content against missing clips and unknown
 * names. Effects and bullet marks are followed through weak handles while the level's clock runs,
 * to see that they disappear. The hit log is tested alone first, then through ReportHit, which
 * finds the current level's controller by itself.
 */
#include "hub/surface_database.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "hearth/audio.h"
#include "hearth/collider.h"
#include "hearth/game_object.h"
#include "hearth/mesh_renderer.h"
#include "hearth/particle_system.h"
#include "hearth/terrain.h"
#include "hearth/world.h"
#include "hub/entity_event_handler.h"
#include "hub/game_controller.h"
#include "hub/hit_record.h"
#include "support/game_content.h"

namespace Emberwild {
namespace {

// A level with the game's own surface database on its game controller.
struct Level {
  hearth::World world{hearth::WorldOptions{.fixedDeltaTime = 0.02}};
  SurfaceDatabase* database = nullptr;

  Level() {
    // The record of played clips is shared by the whole process and would otherwise carry over
    // from an earlier test.
    hearth::Audio::Reset();
    database = static_cast<SurfaceDatabase*>(world.GetResources().LoadAsset("SurfaceDatabase"));
    hearth::GameObject& controller = world.CreateGameObject("GameController");
    // The database has to be in its field before the controller wakes, so the object is inactive
    // while it is set up.
    controller.SetActive(false);
    controller.AddComponent<GameController>()->m_SurfaceDatabase = database;
    controller.SetActive(true);
  }
  hearth::GameObject& Object(const char* name, hearth::GameObject* parent = nullptr) {
    hearth::GameObject& object = world.CreateGameObject(name);
    if (parent != nullptr) object.GetTransform().SetParent(&parent->GetTransform());
    return object;
  }
  static void Tag(hearth::GameObject& object, const char* surface) {
    object.AddComponent<SurfaceTag>()->m_Surface = surface;
  }
  // Steps the game clock by `seconds` in frames of 0.02.
  void Run(double seconds) {
    // Rounds up to whole frames: 0.05 s takes three steps, at t = 0, 0.02 and 0.04, and so
    // advances the clock by 0.06.
    for (double t = 0; t < seconds; t += 0.02) world.Step(0.02);
  }
};

TEST(SurfaceDatabase, TheGameDatabaseLoadsWithEverySurfaceTheLookupCanName) {
  Level level;
  ASSERT_NE(level.database, nullptr);
  ASSERT_EQ(GameController::SurfaceDatabase(), level.database);
  for (const char* name : {"Terrain", "Wood", "Stone", "Flesh", "Building"}) {
    SurfaceData* surface = level.database->FindSurface(name);
    ASSERT_NE(surface, nullptr) << name;
    for (const SurfaceSound& sound : surface->m_Sounds)
      for (const auto& clip : sound.m_Player.m_Sounds) EXPECT_TRUE(clip) << name << ": a clip did not load";
    // The renderer draws opaque particles as flames: a puff of dust or blood must be see-through.
    for (const SurfaceEffect* effect : {&surface->m_ChopEffect, &surface->m_HitEffect, &surface->m_BulletImpactEffect})
      if (effect->m_EmissionRate > 0) {
        EXPECT_LT(effect->m_Color.a, 1) << name;
      }
  }
  // The default is stored as a name, so it too must match a surface in the database.
  EXPECT_NE(level.database->FindSurface(level.database->m_DefaultSurface), nullptr);
}

// A tag that names a surface the database lacks would silently turn a tree mute.
TEST(SurfaceDatabase, EveryTemplateTagNamesASurfaceOfTheGameDatabase) {
  Level level;
  const std::filesystem::path templates = emberwild_test::GameContentRoot() / "templates";
  std::set<std::string> named;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(templates)) {
    if (entry.path().extension() != ".json") continue;
    std::ifstream file(entry.path());
    const nlohmann::json root = nlohmann::json::parse(file);
    // A stack of nodes still to visit, used in place of recursion. The pointers lead into root,
    // which must stay alive and unchanged until the stack is empty.
    std::vector<const nlohmann::json*> pending{&root};
    while (!pending.empty()) {
      const nlohmann::json& node = *pending.back();
      pending.pop_back();
      if (!node.is_object()) continue;
      // value() returns a copy, which lasts for this loop. That is enough here, because only
      // strings taken from it are kept.
      for (const auto& component : node.value("components", nlohmann::json::array()))
        if (component.is_object() && component.value("type", "") == "SurfaceTag") {
          const std::string surface = component.value("m_Surface", "");
          named.insert(surface);
          EXPECT_NE(level.database->FindSurface(surface), nullptr) << entry.path() << " names " << surface;
        }
      // Children are kept by address, so walk the tree itself and not a copy of the list.
      if (auto children = node.find("children"); children != node.end() && children->is_array())
        for (const auto& child : *children) pending.push_back(&child);
    }
  }
  // Proves that the walk really reached tags. If it found none, the checks above would never run
  // and the test would pass for nothing.
  for (const char* surface : {"Wood", "Stone", "Building"}) EXPECT_TRUE(named.count(surface)) << surface;
}

TEST(SurfaceDatabase, AColliderIsReadByItsNearestTagThenItsEntityThenItsShape) {
  Level level;
  hearth::GameObject& tree = level.Object("Tree");
  Level::Tag(tree, "Wood");
  hearth::GameObject& branch = level.Object("Branch", &tree);
  auto* branchCollider = branch.AddComponent<hearth::BoxCollider>();
  // Nest lies below Branch, which lies below Tree, so both tags are on its path upwards and the
  // closer one, Stone, must win.
  hearth::GameObject& nest = level.Object("Nest", &branch);
  Level::Tag(nest, "Stone");
  auto* nestCollider = nest.AddComponent<hearth::SphereCollider>();

  hearth::GameObject& wall = level.Object("Wall");
  Level::Tag(wall, "Building");
  // The hub alone would make this wall Flesh, as it does for the deer, so the case shows that a
  // tag on the same object comes first.
  wall.AddComponent<EntityEventHandler>();
  auto* wallCollider = wall.AddComponent<hearth::BoxCollider>();

  hearth::GameObject& deer = level.Object("Deer");
  deer.AddComponent<EntityEventHandler>();
  // The leg itself carries neither tag nor hub, so the search has to climb to the deer.
  auto* legCollider = level.Object("Leg", &deer).AddComponent<hearth::CapsuleCollider>();

  hearth::GameObject& ground = level.Object("Ground");
  ground.AddComponent<hearth::Terrain>();
  auto* groundCollider = ground.AddComponent<hearth::TerrainCollider>();

  auto* crateCollider = level.Object("Crate").AddComponent<hearth::BoxCollider>();
  hearth::GameObject& odd = level.Object("Odd");
  // A tag with an unknown name still ends the search: the result is null and not the default
  // surface.
  Level::Tag(odd, "Marble");
  auto* oddCollider = odd.AddComponent<hearth::BoxCollider>();

  struct Case {
    const char* what;
    const hearth::Collider* collider;
    const char* surface;  // null: no surface
  };
  const Case cases[] = {
      {"a tag on an ancestor", branchCollider, "Wood"},
      {"the nearer of two tags", nestCollider, "Stone"},
      {"a tag before the entity hub it shares", wallCollider, "Building"},
      {"an entity hub above", legCollider, "Flesh"},
      {"a terrain", groundCollider, "Terrain"},
      {"nothing naming it", crateCollider, "Stone"},
      {"a name the database lacks", oddCollider, nullptr},
      {"no collider", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SurfaceData* surface = level.database->GetSurfaceData(c.collider, {}, -1);
    if (c.surface == nullptr) {
      EXPECT_EQ(surface, nullptr) << c.what;
    } else {
      ASSERT_NE(surface, nullptr) << c.what;
      EXPECT_EQ(surface->m_Name, c.surface) << c.what;
    }
  }
  // Comes after the table because the crate case there depends on the default, Stone.
  level.database->m_DefaultSurface.clear();
  EXPECT_EQ(level.database->GetSurfaceData(crateCollider, {}, -1), nullptr) << "no default gives none";
}

TEST(SurfaceData, PlaysAClipOfTheAskedOccasionAtThePointAndNothingForOneItLacks) {
  Level level;
  SurfaceData* wood = level.database->FindSurface("Wood");
  SurfaceData* flesh = level.database->FindSurface("Flesh");
  ASSERT_TRUE(wood && flesh);
  // Clears the record again after loading, so that the count of one below covers just these two
  // calls.
  hearth::Audio::Reset();

  EXPECT_TRUE(wood->PlaySound(SelectionMethod::Randomly, SoundType::Chop, 1, {1, 2, 3}));
  // Flesh has no chop sound: the call reports false and must leave no entry in the record.
  EXPECT_FALSE(flesh->PlaySound(SelectionMethod::Randomly, SoundType::Chop, 1, {1, 2, 3}));

  const auto& played = hearth::Audio::Played();
  ASSERT_EQ(played.size(), 1u);
  EXPECT_EQ(played[0].clip, "Audio/Surfaces/Wood Chop");
  EXPECT_TRUE(played[0].spatial);
  EXPECT_EQ(played[0].position, (hearth::Vector3{1, 2, 3}));
}

TEST(SurfaceData, AnImpactPuffEmitsAtThePointFacingTheNormalAndIsGoneAfterItsLifetime) {
  Level level;
  SurfaceData* stone = level.database->FindSurface("Stone");
  ASSERT_NE(stone, nullptr);
  const hearth::Vector3 normal{0, 0, -1};
  hearth::GameObject* puff = stone->CreateHitFX({4, 1, 2}, SurfaceRotation(normal));
  ASSERT_NE(puff, nullptr);
  // The handle turns false once the object is destroyed, whereas the raw pointer would dangle.
  hearth::Ref<hearth::GameObject> handle(puff);
  auto* emitter = puff->GetComponent<hearth::ParticleSystem>();
  ASSERT_NE(emitter, nullptr);
  EXPECT_TRUE(emitter->IsPlaying());
  EXPECT_FALSE(emitter->m_Loop) << "a looping puff would never end on screen";
  EXPECT_EQ(puff->GetTransform().Position(), (hearth::Vector3{4, 1, 2}));
  // Both vectors have length 1, so a dot product of 1 means they point the same way.
  EXPECT_NEAR(hearth::Dot(puff->GetTransform().Forward(), normal), 1, 1e-4);

  // Allows two lifetimes and a small margin before the puff must be gone.
  level.Run(stone->m_HitEffect.m_Lifetime * 2 + 0.1);
  EXPECT_FALSE(handle) << "the puff outlived its particles";
}

TEST(SurfaceData, AnEffectSwitchedOffOrBrokenInContentPlacesNothingOrAShortOne) {
  Level level;
  // Built by hand without the database, so the content can be broken without touching the game's
  // own asset.
  SurfaceData surface;
  surface.m_ChopEffect.m_EmissionRate = 0;
  EXPECT_EQ(surface.CreateChopFX({}, {}), nullptr);
  // NaN fails every ordered comparison, so a plain limit can let it through. The puff must still
  // appear, with a finite lifetime and at most 500 particles a second, and be gone within a
  // second.
  surface.m_HitEffect.m_Lifetime = std::numeric_limits<float>::quiet_NaN();
  surface.m_HitEffect.m_EmissionRate = std::numeric_limits<float>::infinity();
  hearth::GameObject* puff = surface.CreateHitFX({}, {});
  ASSERT_NE(puff, nullptr);
  hearth::Ref<hearth::GameObject> handle(puff);
  const auto* emitter = puff->GetComponent<hearth::ParticleSystem>();
  EXPECT_TRUE(std::isfinite(emitter->m_StartLifetime));
  EXPECT_LE(emitter->m_EmissionRate, 500);
  level.Run(1);
  EXPECT_FALSE(handle);
}

TEST(SurfaceData, ABulletMarkMovesWithWhatWasHitAndFadesAway) {
  Level level;
  SurfaceData* wood = level.database->FindSurface("Wood");
  ASSERT_NE(wood, nullptr);
  hearth::GameObject& door = level.Object("Door");
  // Placed at z = -0.49 and facing -z, with the door as its parent, so it has to follow the door
  // from x = 0 to x = 5.
  hearth::GameObject* mark = wood->CreateBulletDecal({0, 1, -0.49f}, SurfaceRotation({0, 0, -1}), &door.GetTransform());
  ASSERT_NE(mark, nullptr);
  hearth::Ref<hearth::GameObject> handle(mark);
  EXPECT_EQ(mark->GetTransform().Parent(), &door.GetTransform());
  EXPECT_NE(mark->GetComponent<hearth::MeshRenderer>(), nullptr);
  EXPECT_EQ(mark->GetComponent<hearth::Collider>(), nullptr) << "the next shot would strike the mark";
  door.GetTransform().SetPosition({5, 0, 0});
  EXPECT_NEAR(mark->GetTransform().Position().x, 5, 1e-4);

  level.Run(wood->m_DecalLifetime + 0.1);
  EXPECT_FALSE(handle);
  EXPECT_EQ(level.database->FindSurface("Flesh")->CreateBulletDecal({}, {}, nullptr), nullptr)
      << "flesh takes no mark";
}

TEST(SurfaceData, AMarkOnSomethingDestroyedFirstGoesWithIt) {
  Level level;
  hearth::GameObject& crate = level.Object("Crate");
  hearth::Ref<hearth::GameObject> mark(level.database->FindSurface("Stone")->CreateBulletDecal({}, {}, &crate.GetTransform()));
  ASSERT_TRUE(mark);
  // The mark is a child of the crate and has to go with it, long before its own time is up.
  level.world.Destroy(&crate);
  level.Run(0.1);
  EXPECT_FALSE(mark);
  // Runs on so that a removal still scheduled for the mark has time to come due, when it must cope
  // with an object that no longer exists.
  level.Run(12);
}

TEST(SurfaceRotation, TurnsForwardOntoTheNormalAndLeavesABrokenOneAlone) {
  // Straight up and down are the awkward cases, since they are parallel to the usual up vector.
  // The last normal is about 2.06 long, so the input need not have length 1.
  const hearth::Vector3 normals[] = {{0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}, {1, 0, 0}, {0.3f, -0.4f, 2}};
  for (const hearth::Vector3 n : normals) {
    const hearth::Vector3 unit = n * (1 / n.Magnitude());
    EXPECT_NEAR(hearth::Dot(SurfaceRotation(n) * hearth::Vector3::Forward(), unit), 1, 1e-4)
        << n.x << " " << n.y << " " << n.z;
  }
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Neither a zero vector nor one with NaN has a direction, so the result is no rotation at all.
  EXPECT_EQ(SurfaceRotation({0, 0, 0}), hearth::Quaternion::Identity());
  EXPECT_EQ(SurfaceRotation({nan, 0, 1}), hearth::Quaternion::Identity());
}

TEST(HitLog, KeepsTheNewestHitsAndCountsEveryOne) {
  HitLog log;
  // Adds five more than the log keeps, numbered from 0, so Targets 0 to 4 drop out and Target 5
  // becomes the oldest. The total still counts the dropped ones.
  for (std::size_t k = 0; k < HitLog::kKept + 5; ++k)
    log.Add({.weapon = "hitscan", .target = "Target " + std::to_string(k), .damage = 1, .time = 1});
  EXPECT_EQ(log.Total(), static_cast<long long>(HitLog::kKept + 5));
  ASSERT_EQ(log.Recent().size(), HitLog::kKept);
  EXPECT_EQ(log.Recent().front().target, "Target 5");
  EXPECT_EQ(log.Recent().back().target, "Target " + std::to_string(HitLog::kKept + 4));
}

TEST(HitLog, AReportedHitReachesThisLevelsControllerOnlyAndIsStampedWithTheClock) {
  {
    // Lives in its own block, so the level and its log are gone before the bare world below is
    // created.
    Level level;
    level.Run(0.5);
    ReportHit({.weapon = "melee", .target = "Tree", .surface = "Wood", .damage = 15});
    HitLog* log = GameController::Hits();
    ASSERT_NE(log, nullptr);
    ASSERT_EQ(log->Recent().size(), 1u);
    EXPECT_EQ(log->Recent()[0].surface, "Wood");
    // The report carried no time of its own, so this value comes from the level's clock after
    // about 0.5 s.
    EXPECT_GT(log->Recent()[0].time, 0.4);
  }
  hearth::World bare;
  EXPECT_EQ(GameController::Hits(), nullptr);
  ReportHit({.weapon = "melee"});  // dropped, not kept for the next level
  // Created while bare still exists; the lookup must now give the new level's log, still empty.
  Level next;
  EXPECT_EQ(GameController::Hits()->Total(), 0);
}

TEST(HitLog, ARaysHitIsRecordedWithItsTargetsPathAndSurface) {
  Level level;
  hearth::GameObject& rock = level.Object("Rock");
  Level::Tag(rock, "Stone");
  hearth::GameObject& chip = level.Object("Chip", &rock);
  // Filled in by hand, so no physics step or real ray is needed.
  hearth::RaycastHit hit;
  hit.point = {1, 0, 2};
  // The collider sits on Chip but the tag on Rock, so the recorded path names the child while the
  // surface comes from its parent.
  hit.collider = chip.AddComponent<hearth::SphereCollider>();
  ReportHit("tool", "Stone Pickaxe", hit, 15);
  // A default hit has no collider. It is still logged as an entry of its own, with target and
  // surface empty.
  ReportHit("hitscan", "Revolver", hearth::RaycastHit{}, 0);

  const auto& recent = GameController::Hits()->Recent();
  ASSERT_EQ(recent.size(), 2u);
  EXPECT_EQ(recent[0].target, "/Rock/Chip");
  EXPECT_EQ(recent[0].surface, "Stone");
  EXPECT_EQ(recent[0].item, "Stone Pickaxe");
  EXPECT_EQ(recent[0].damage, 15);
  EXPECT_EQ(recent[0].point, (hearth::Vector3{1, 0, 2}));
  EXPECT_EQ(recent[1].target, "") << "a hit whose collider is gone names nothing";
  EXPECT_EQ(recent[1].surface, "");
}

}  // namespace
}  // namespace Emberwild
