// The arrow or spear in flight: it sticks into what it hits fast enough and hurts it by the
// speed it kept, bounces off when too slow, quivers where it sticks and can be taken back.

#include "weapons/shafted_projectile.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "hearth/collider.h"
#include "hearth/game_object.h"
#include "hearth/log.h"
#include "hearth/rigidbody.h"
#include "hearth/transform.h"
#include "hearth/world.h"
#include "hub/entity_event_handler.h"
#include "hub/game_controller.h"
#include "hub/health_event_data.h"
#include "hub/hit_box.h"
#include "hub/hit_record.h"
#include "hub/surface_database.h"
#include "weapons/projectile_pickup.h"
#include "weapons/recording_vitals.h"

namespace Emberwild {
namespace {

// Used both as the frame and as the fixed step, so each `Step` advances the physics by one step.
constexpr double kFrame = 1.0 / 50;

// A wall whose face is at z = 9.5 and an arrow at the origin facing it, flying without gravity
// so its speed at the hit is the speed it was given; the game's surfaces read the wall as stone.
class ShaftedProjectileTest : public ::testing::Test {
 protected:
  ShaftedProjectileTest() {
    controller = world.CreateGameObject("Game Controller").AddComponent<GameController>();
    controller->m_SurfaceDatabase = static_cast<SurfaceDatabase*>(world.GetResources().LoadAsset("SurfaceDatabase"));
    wall = &world.CreateGameObject("Wall");
    wall->GetTransform().SetPosition({0, 0, 10});
    wall->AddComponent<hearth::BoxCollider>()->SetSize({4, 4, 1});
    launcher = world.CreateGameObject("Archer").AddComponent<EntityEventHandler>();
  }

  // The wall becomes a creature's body: its hit box passes the hits to its health.
  RecordingVitals& MakeWallAnEntity() {
    // The handler goes on first, because the vitals fetch it when they wake.
    wall->AddComponent<EntityEventHandler>();
    auto* vitals = wall->AddComponent<RecordingVitals>();
    wall->AddComponent<HitBox>();
    return *vitals;
  }

  // The arrow is put together while inactive and switched on last, so the projectile wakes with
  // its pivot, model and pickup already assigned.
  ShaftedProjectile& MakeArrow() {
    hearth::GameObject& root = world.CreateGameObject("Arrow");
    root.SetActive(false);
    auto* box = root.AddComponent<hearth::BoxCollider>();
    box->SetSize({0.03f, 0.03f, 0.7f});
    // With a length of 0.7 and a centre at -0.35 the box runs from z = -0.7 to 0, which puts the
    // object's origin at the tip.
    box->SetCenter({0, 0, -0.35f});
    body = root.AddComponent<hearth::Rigidbody>();
    body->SetMass(0.1f);
    body->SetUseGravity(false);
    pivot = &Child(root, "Pivot");
    model = &Child(root, "Model");
    grip = &Child(root, "Grip");
    grip->AddComponent<hearth::SphereCollider>()->SetRadius(0.12f);
    grip->AddComponent<ProjectilePickup>();
    // The grip begins switched off, as there is to be nothing to grab until the arrow has come to
    // rest in something.
    grip->SetActive(false);
    auto* projectile = root.AddComponent<ShaftedProjectile>();
    projectile->m_Pivot = &pivot->GetTransform();
    projectile->m_Model = &model->GetTransform();
    projectile->m_Pickup = grip;
    root.SetActive(true);
    return *projectile;
  }

  hearth::GameObject& Child(hearth::GameObject& parent, const std::string& name) {
    hearth::GameObject& child = world.CreateGameObject(name);
    child.GetTransform().SetParent(&parent.GetTransform(), false);
    return child;
  }

  // Launched at full speed, then slowed (or not) to `speed` before the first look ahead.
  ShaftedProjectile& Loose(float speed) {
    ShaftedProjectile& arrow = MakeArrow();
    // `Launch` sets a velocity of its own, so the test speed has to be written after it.
    arrow.Launch(launcher);
    body->SetVelocity({0, 0, speed});
    return arrow;
  }

  void FlyUntilDone(const ShaftedProjectile& arrow, int maxFrames = 200) {
    // The bound of 200 frames is 4 s. The slowest arrow used, at 5 units a second, needs 9.5 / 5 =
    // 1.9 s to the wall. The loop may also end by the bound, so callers check the outcome.
    for (int i = 0; i < maxFrames && !arrow.Done(); ++i) world.Step(kFrame);
  }

  hearth::World world{hearth::WorldOptions{.fixedDeltaTime = kFrame}};
  GameController* controller = nullptr;
  hearth::GameObject* wall = nullptr;
  EntityEventHandler* launcher = nullptr;
  hearth::Rigidbody* body = nullptr;
  hearth::GameObject* pivot = nullptr;
  hearth::GameObject* model = nullptr;
  hearth::GameObject* grip = nullptr;
};

// The damage share by the share of speed lost, as the game gives it.
float DefaultCurve(float lost) { return hearth::AnimationCurve{{0, 1}, {0.8f, 0.5f}, {1, 0}}.Evaluate(lost); }

// Full speed is 50, and the curve is read at the share of speed lost: at 25 that is 1 - 25/50 =
// 0.5, at 20 it is 0.6. An arrow at 20 still sticks and one at 19.5 bounces without damage. The
// impulse is speed times the 0.1 mass, so 5 at full speed.
TEST_F(ShaftedProjectileTest, ItSticksWhenFastEnoughAndHurtsByTheSpeedItKept) {
  struct Case {
    float speed;
    ProjectileOutcome outcome;
    float damage;
  } cases[] = {
      {50, ProjectileOutcome::Stuck, 100},
      {25, ProjectileOutcome::Stuck, 100 * DefaultCurve(0.5f)},
      {20, ProjectileOutcome::Stuck, 100 * DefaultCurve(0.6f)},
      {19.5f, ProjectileOutcome::Bounced, 0},
      {5, ProjectileOutcome::Bounced, 0},
  };
  RecordingVitals& vitals = MakeWallAnEntity();
  for (const Case& c : cases) {
    // One wall serves all the cases, so the record is emptied before each shot.
    vitals.taken.clear();
    ShaftedProjectile& arrow = Loose(c.speed);
    FlyUntilDone(arrow);
    ASSERT_TRUE(arrow.Done()) << c.speed;
    EXPECT_EQ(arrow.Outcome(), c.outcome) << c.speed;
    EXPECT_EQ(arrow.LastHit().object, "Wall");
    EXPECT_NEAR(arrow.LastHit().damage, c.damage, 1e-3f) << c.speed;
    if (c.outcome == ProjectileOutcome::Bounced) {
      EXPECT_TRUE(vitals.taken.empty()) << "a bounce hurts nothing, at " << c.speed;
    } else {
      ASSERT_EQ(vitals.taken.size(), 1u) << c.speed;
      EXPECT_NEAR(vitals.taken[0].Delta, -c.damage, 1e-3f) << c.speed;
      EXPECT_EQ(vitals.taken[0].Damager.Get(), launcher);
      EXPECT_NEAR(vitals.taken[0].HitImpulse, c.speed * 0.1f, 1e-4f);
      EXPECT_NEAR(vitals.taken[0].HitDirection.z, 1, 1e-4f);
    }
    // Removes the spent arrow at once, so it is not in the way of the next one.
    world.DestroyImmediate(&arrow.GetGameObject());
  }
  // A straight fall from 1 to 0 would give exactly 0.5 at half the speed lost.
  EXPECT_GT(DefaultCurve(0.5f), 0.5f) << "the curve is read, not the straight line";
}

// Sticking depends on finding a surface at the hit, not on speed alone: without the database, the
// speed that does full damage elsewhere does none.
TEST_F(ShaftedProjectileTest, WithoutASurfaceToReadEvenAFullSpeedArrowBounces) {
  RecordingVitals& vitals = MakeWallAnEntity();
  controller->m_SurfaceDatabase = nullptr;
  ShaftedProjectile& arrow = Loose(50);
  FlyUntilDone(arrow);
  EXPECT_EQ(arrow.Outcome(), ProjectileOutcome::Bounced);
  EXPECT_TRUE(vitals.taken.empty());
}

// A hit also leaves one record with the controller, naming the launching item from `LaunchedWith`
// and the struck object by its path. The surface is Flesh because the wall has been made an
// entity.
TEST_F(ShaftedProjectileTest, EveryHitIsReportedWithItsSurfaceAndDamage) {
  MakeWallAnEntity();
  ShaftedProjectile& arrow = Loose(50);
  arrow.LaunchedWith = "Wooden Bow";
  FlyUntilDone(arrow);
  ASSERT_NE(GameController::Hits(), nullptr);
  ASSERT_EQ(GameController::Hits()->Recent().size(), 1u);
  const HitRecord& record = GameController::Hits()->Recent().back();
  EXPECT_EQ(record.weapon, "arrow");
  EXPECT_EQ(record.item, "Wooden Bow");
  EXPECT_EQ(record.target, "/Wall");
  EXPECT_EQ(record.surface, "Flesh") << "an entity's body";
  EXPECT_FLOAT_EQ(record.damage, 100);
}

// Sticking moves the arrow 0.2 past the hit point and sets the pivot 0.2 back, so the pivot lies
// on the wall's face at 9.5. The model is hung under that pivot and can quiver there while the
// arrow itself keeps still.
TEST_F(ShaftedProjectileTest, AStuckArrowHoldsStillInsideWhatItHitAndQuiversAboutItsPivot) {
  ShaftedProjectile& arrow = Loose(50);
  FlyUntilDone(arrow);
  ASSERT_EQ(arrow.Outcome(), ProjectileOutcome::Stuck);
  hearth::Transform& self = arrow.GetTransform();
  EXPECT_EQ(self.Parent(), &wall->GetTransform()) << "it moves with what it stuck in";
  EXPECT_NEAR(self.Position().z, 9.5f + 0.2f, 1e-3f) << "the hit point plus the penetration offset";
  EXPECT_NEAR(pivot->GetTransform().LocalPosition().z, -0.2f, 1e-5f);
  EXPECT_EQ(model->GetTransform().Parent(), &pivot->GetTransform());
  EXPECT_TRUE(body->IsKinematic());
  ASSERT_NE(arrow.GetCollider(), nullptr);
  EXPECT_TRUE(arrow.GetCollider()->IsEnabled());
  // The collider stays on as a trigger, so the stuck arrow can still be detected without blocking
  // anything.
  EXPECT_TRUE(arrow.GetCollider()->IsTrigger());
  EXPECT_TRUE(hearth::Physics::GetIgnoreCollision(*arrow.GetCollider(), *wall->GetComponent<hearth::Collider>()));
  EXPECT_TRUE(arrow.Quivering());

  const hearth::Vector3 placed = self.Position();
  for (int i = 0; i < 30; ++i) world.Step(kFrame);
  EXPECT_NEAR(hearth::Distance(self.Position(), placed), 0, 1e-4f) << "a stuck arrow does not fall";
  // With the 30 frames above this makes 70 frames, or 1.4 s, by which time the quiver must be
  // over.
  for (int i = 0; i < 40; ++i) world.Step(kFrame);
  EXPECT_FALSE(arrow.Quivering()) << "the quiver lasts its twang duration";
}

// Two conditions are told apart here. The arm is about 1 unit from the hit and is ignored; the far
// arm is a hit box too but 3 units off; the strap is near but no hit box. The last two must still
// collide with the arrow.
TEST_F(ShaftedProjectileTest, AnArrowInOneHitBoxIgnoresTheHitBoxesAroundItButNotTheFarOnesNorOtherThings) {
  MakeWallAnEntity();
  auto part = [this](const char* name, hearth::Vector3 position, bool hitBox) {
    hearth::GameObject& object = world.CreateGameObject(name);
    object.GetTransform().SetParent(&wall->GetTransform(), false);
    // Set after parenting and in world space, so the given coordinates count as they stand. At x =
    // 1 a box 0.2 wide lies clear of the arrow's path along x = 0.
    object.GetTransform().SetPosition(position);
    auto* box = object.AddComponent<hearth::BoxCollider>();
    box->SetSize({0.2f, 0.2f, 0.2f});
    if (hitBox) object.AddComponent<HitBox>();
    return box;
  };
  hearth::BoxCollider* arm = part("Arm", {1, 0, 9.4f}, true);
  hearth::BoxCollider* far = part("Far Arm", {3, 0, 9.4f}, true);
  hearth::BoxCollider* strap = part("Strap", {1, 0.5f, 9.4f}, false);
  ShaftedProjectile& arrow = Loose(50);
  FlyUntilDone(arrow);
  ASSERT_EQ(arrow.Outcome(), ProjectileOutcome::Stuck);
  hearth::Collider& own = *arrow.GetCollider();
  EXPECT_TRUE(hearth::Physics::GetIgnoreCollision(own, *arm));
  EXPECT_FALSE(hearth::Physics::GetIgnoreCollision(own, *far));
  EXPECT_FALSE(hearth::Physics::GetIgnoreCollision(own, *strap));
}

// At 10 units a second the arrow is too slow to stick, so it must keep its body free, its collider
// solid and its place outside the wall's hierarchy.
TEST_F(ShaftedProjectileTest, ABouncedArrowStaysSolidAndFallsUnderGravity) {
  ShaftedProjectile& arrow = Loose(10);
  FlyUntilDone(arrow);
  ASSERT_EQ(arrow.Outcome(), ProjectileOutcome::Bounced);
  EXPECT_FALSE(body->IsKinematic());
  EXPECT_FALSE(arrow.GetCollider()->IsTrigger()) << "a trigger would sink through the ground for ever";
  EXPECT_TRUE(arrow.GetCollider()->IsEnabled());
  EXPECT_EQ(arrow.GetTransform().Parent(), nullptr);
  // The arrows here are built without gravity, so it is switched on for the fall; 20 frames give
  // it 0.4 s.
  body->SetUseGravity(true);
  for (int i = 0; i < 20; ++i) world.Step(kFrame);
  EXPECT_LT(arrow.GetTransform().Position().y, -0.1f) << "it stays physical";
}

// The wall has a rigid body but no hit box, so the hit turns into a push along the flight: 5 of
// momentum into a mass of 2 is 2.5 units a second.
TEST_F(ShaftedProjectileTest, AStuckArrowPushesABodyWithoutHealthByItsMomentum) {
  auto* struck = wall->AddComponent<hearth::Rigidbody>();
  struck->SetMass(2);
  struck->SetUseGravity(false);
  ShaftedProjectile& arrow = Loose(50);
  FlyUntilDone(arrow);
  ASSERT_EQ(arrow.Outcome(), ProjectileOutcome::Stuck);
  // One more physics step lets the push show up in the body's velocity.
  world.Step(kFrame);
  // 50 units a second of a 0.1 kg arrow into a 2 kg body.
  EXPECT_NEAR(struck->Velocity().z, 50 * 0.1f / 2, 0.3f);
}

TEST_F(ShaftedProjectileTest, ASecondLaunchIsRefusedWithAWarningAndChangesNothing) {
  hearth::LogCapture log;
  ShaftedProjectile& arrow = MakeArrow();
  arrow.Launch(launcher);
  // 30 differs from the launch speed of 50, so a second launch that took effect would show in the
  // velocity as well as in the launcher.
  body->SetVelocity({0, 0, 30});
  EntityEventHandler* other = world.CreateGameObject("Other").AddComponent<EntityEventHandler>();
  arrow.Launch(other);
  EXPECT_EQ(arrow.Launcher(), launcher);
  EXPECT_NEAR(body->Velocity().z, 30, 1e-4f);
  EXPECT_TRUE(log.Contains(hearth::LogLevel::Warning, "Already launched this projectile!"));
}

// After 25 frames, 0.5 s, gravity has bent the path and the arrow's nose must point along it.
// Another 110 frames bring the total to 2.7 s, past the flight limit of 2 s, and the arrow must be
// gone.
TEST_F(ShaftedProjectileTest, ItFliesNoseFirstAndIsTakenAwayWhenItHitsNothingInTime) {
  // With the wall removed nothing can end the flight except the time limit.
  world.DestroyImmediate(wall);
  ShaftedProjectile& arrow = MakeArrow();
  body->SetUseGravity(true);
  arrow.m_MaxFlightTime = 2;
  arrow.Launch(launcher);
  for (int i = 0; i < 25; ++i) world.Step(kFrame);
  const hearth::Vector3 velocity = body->Velocity().Normalized();
  EXPECT_NEAR(hearth::Dot(arrow.GetTransform().Forward(), velocity), 1, 1e-3f) << "it turns into its path";
  EXPECT_LT(velocity.y, 0) << "and that path falls";
  const hearth::Ref<ShaftedProjectile> ref(&arrow);
  for (int i = 0; i < 110 && ref; ++i) world.Step(kFrame);
  EXPECT_FALSE(ref) << "a projectile that hits nothing does not fall for ever";
}

// The grip comes on only when the arrow has stuck, and using it removes the whole arrow, not just
// the grip.
TEST_F(ShaftedProjectileTest, AnArrowAtRestCanBeTakenBackWhileOneInFlightCannot) {
  ShaftedProjectile& arrow = Loose(50);
  EXPECT_FALSE(grip->ActiveSelf()) << "nothing to grab in flight";
  FlyUntilDone(arrow);
  ASSERT_TRUE(grip->ActiveSelf());
  const hearth::Ref<ShaftedProjectile> ref(&arrow);
  grip->GetComponent<ProjectilePickup>()->Interact();
  // The removal is looked for after a frame has run, not straight after the call.
  world.Step(kFrame);
  EXPECT_FALSE(ref);
  // The arrow was a child of the wall by then, so this makes sure the removal did not reach up to
  // its parent.
  EXPECT_NE(world.Find("Wall"), nullptr) << "only the arrow goes";
}

}  // namespace
}  // namespace Emberwild
