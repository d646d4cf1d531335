// Guns: when each fire mode fires, where the rays go, what a hit does by its distance, what a
// shot leaves behind and publishes, and a shot that wears the gun out.

#include "weapons/fp_hitscan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "crafting/anvil_scene.h"
#include "framework/audio_utils.h"
#include "hearth/camera.h"
#include "hearth/collider.h"
#include "hearth/audio.h"
#include "hearth/game_object.h"
#include "hearth/particle_system.h"
#include "hearth/rigidbody.h"
#include "hearth/transform.h"
#include "hearth/world.h"
#include "hub/entity_event_handler.h"
#include "hub/game_controller.h"
#include "hub/hit_box.h"
#include "hub/hit_record.h"
#include "hub/player_event_handler.h"
#include "hub/surface_database.h"
#include "items/item_database.h"
#include "items/savable_item.h"
#include "weapons/tracer_flight.h"

namespace Emberwild {
namespace {

using FireMode = ET::FireMode;

// 240 frames a second keep the frame's rounding of each pause small next to the pauses.
constexpr double kFrame = 1.0 / 240;

// The player's eyes at the origin looking along +Z, a gun in hand (the game's Revolver item),
// the game controller with its sound helpers, and whatever targets a test puts ahead.
class GunRig {
 public:
  // The controller is built switched off, so that GameController and its Audio child are both in
  // place when it goes live. The gun stays switched off until Draw, which lets a test set its
  // fields before its first frame. With both spreads at 0 the ray runs straight along +Z, so a
  // target's distance is also the z of the hit.
  GunRig() {
    database = static_cast<ItemDatabase*>(world.GetResources().LoadAsset("ItemDatabase"));
    hearth::GameObject& controller = world.CreateGameObject("GameController");
    controller.SetActive(false);
    controller.AddComponent<GameController>();
    Child(controller, "Audio").AddComponent<AudioUtils>();
    controller.SetActive(true);
    hearth::GameObject& root = world.CreateGameObject("Player");
    hub = root.AddComponent<PlayerEventHandler>();
    hearth::GameObject& eyes = Child(root, "World Camera");
    camera = eyes.AddComponent<hearth::Camera>();
    gunObject = &Child(eyes, "Gun");
    gunObject->SetActive(false);
    gun = gunObject->AddComponent<FPHitscan>();
    gun->m_ObjectName = "Revolver";
    gun->m_NormalSpread = 0;
    gun->m_AimSpread = 0;
    // Stamps each attack with the world's clock; the tests measure pauses and lifetimes from
    // shots[0].
    gun->m_Attack.AddListener([this] { shots.push_back(world.GetClock().now); });
  }

  // The parent is set before the object is handed back, so components added by the caller start
  // out under it.
  hearth::GameObject& Child(hearth::GameObject& parent, const std::string& name) {
    hearth::GameObject& child = world.CreateGameObject(name);
    child.GetTransform().SetParent(&parent.GetTransform());
    return child;
  }
  /// Draws the gun with a new Revolver item (its durability set when given) and runs its first frame.
  void Draw(FireMode mode, float durability = 200) {
    gun->m_FireMode = mode;
    gunObject->SetActive(true);
    const ItemData* data = nullptr;
    // A failed ASSERT leaves only this helper, not the test that called it, so one failure here
    // may bring others after it.
    ASSERT_TRUE(database != nullptr && database->FindItemByName("Revolver", data));
    item = std::make_shared<SavableItem>(*data, 1);
    ItemProperty::Value* value = item->GetPropertyValue("Durability");
    ASSERT_NE(value, nullptr);
    // The item's own default is passed back in, so only the current value changes.
    value->SetValue(ItemProperty::Type::Float, ItemProperty::Float(durability, value->Float().Default()));
    gun->On_Draw(item);
    Step();
  }
  /// A box `size` wide whose near face is `distance` ahead of the eyes.
  hearth::GameObject& Target(const std::string& name, float distance, float size = 4) {
    hearth::GameObject& target = world.CreateGameObject(name);
    // The position is the box's centre, so half the size is added: at distance 10 and size 4 the
    // centre lies at 12 and the near face at 10.
    target.GetTransform().SetPosition({0, 0, distance + size / 2});
    target.AddComponent<hearth::BoxCollider>()->SetSize({size, size, size});
    return target;
  }
  /// A target that is an entity with a hit box; the deltas it is asked to take are kept.
  std::vector<HealthEventData>& Creature(float distance, float multiplier = 1) {
    // The tryer accepts each change but lowers no health, so `taken` holds what the hit box passed
    // on, with its multiplier applied. The list belongs to the rig and is returned by reference,
    // so it fills as later shots land.
    hearth::GameObject& body = Target("Creature", distance);
    auto* entity = body.AddComponent<EntityEventHandler>();
    auto* hitBox = body.AddComponent<HitBox>();
    hitBox->NoRig = true;
    hitBox->m_DamageMultiplier = multiplier;
    entity->ChangeHealth.SetTryer([this](const HealthEventData& data) {
      taken.push_back(data);
      return true;
    });
    return taken;
  }
  void Step() { world.Step(kFrame); }
  double Now() { return world.GetClock().now; }
  /// Holds the attack button for `seconds` after pressing it; answers the shots' times.
  std::vector<double> PressAndHold(double seconds) {
    // Clears the earlier shots, so the times answered belong to this hold alone. The gun's own
    // ShotsFired is not reset. Each turn steps the world before it tries again, so no two attempts
    // fall in the same frame.
    shots.clear();
    gun->TryAttackOnce(camera);
    const double until = Now() + seconds;
    while (Now() < until) {
      Step();
      gun->TryAttackContinuously(camera);
    }
    return shots;
  }

  // Declared first because everything the constructor builds goes into it. The raw pointers below
  // are to things made in or loaded by this world; the rig does not own them, and they are of no
  // use once it is gone.
  hearth::World world;
  ItemDatabase* database = nullptr;
  PlayerEventHandler* hub = nullptr;
  hearth::Camera* camera = nullptr;
  hearth::GameObject* gunObject = nullptr;
  FPHitscan* gun = nullptr;
  std::shared_ptr<SavableItem> item;
  std::vector<double> shots;
  std::vector<HealthEventData> taken;
};

// Gives a test the rig's members as its own. Tests that run a table build a new GunRig for each
// case instead, so no pause, wear or recorded shot carries over from one case to the next.
class GunTest : public ::testing::Test, public GunRig {};

// ---------------------------------------------------------------- fire modes

TEST(GunFireModes, EachFireModeFiresAtItsOwnPacesWhileTheButtonIsHeld) {
  struct Case {
    FireMode mode;
    float minTimeBetweenPresses;
    /// Seconds between one shot and the next while held for 1 s.
    std::vector<double> gaps;
  } cases[] = {
      // A semi-automatic gun fires once per press, however long the button is held.
      {FireMode::SemiAuto, 0.22f, {}},
      // 450 rounds a minute: every 0.133 s.
      {FireMode::FullAuto, 60.0f / 450, std::vector<double>(7, 60.0 / 450)},
      // A burst of 3 in 0.3 s goes at 0.1-second intervals; the next starts 0.65 s after the first.
      {FireMode::Burst, 0.65f, {0.1, 0.1, 0.45, 0.1, 0.1}},
  };
  for (const Case& c : cases) {
    GunRig rig;
    rig.Draw(c.mode);
    EXPECT_NEAR(rig.gun->MinTimeBetweenShots(), c.minTimeBetweenPresses, 1e-5) << static_cast<int>(c.mode);
    const std::vector<double> times = rig.PressAndHold(1.0);
    // The full-automatic gun fires on the press and seven times more, the last at 7 x 0.133 = 0.93
    // s; another would come at 1.07 s, after the hold. The burst gun fires at 0, 0.1, 0.2, 0.65,
    // 0.75 and 0.85 s, and a third burst would start at 1.3 s. An ASSERT is needed since the loop
    // below indexes by the number of gaps.
    ASSERT_EQ(times.size(), c.gaps.size() + 1) << static_cast<int>(c.mode);
    // A pause ends on the first frame at or after it: never early, at most a frame late.
    for (std::size_t i = 0; i < c.gaps.size(); ++i) {
      EXPECT_GE(times[i + 1] - times[i], c.gaps[i] - 1e-4) << static_cast<int>(c.mode) << " gap " << i;
      // The upper limit allows one frame of 1/240 s, about 0.004 s, plus a little for rounding.
      EXPECT_LE(times[i + 1] - times[i], c.gaps[i] + kFrame + 1e-4) << static_cast<int>(c.mode) << " gap " << i;
    }
  }
}

TEST_F(GunTest, ASemiAutomaticGunFiresAgainOnANewPressOnceItsPauseHasPassed) {
  Draw(FireMode::SemiAuto);
  // An ASSERT, because the waits below read shots[0].
  ASSERT_TRUE(gun->TryAttackOnce(camera));
  while (Now() < shots[0] + 0.2) Step();
  EXPECT_FALSE(gun->TryAttackOnce(camera)) << "before the pause of 0.22 s";
  while (Now() < shots[0] + 0.23) Step();
  // This also shows that the refused press did not start the pause over: it came only about 0.03 s
  // earlier.
  EXPECT_TRUE(gun->TryAttackOnce(camera));
  EXPECT_EQ(shots.size(), 2u);
}

TEST_F(GunTest, AHolsteredGunDoesNotFire) {
  Draw(FireMode::FullAuto);
  // The gun is drawn first, so it has an item and could fire; the holstering alone must stop it.
  gun->On_Holster();
  EXPECT_FALSE(gun->TryAttackOnce(camera));
  EXPECT_FALSE(gun->TryAttackContinuously(camera));
  EXPECT_TRUE(shots.empty());
}

TEST(GunFireModes, PacesFromContentThatMakeNoSenseStillLeaveAPauseBetweenShots) {
  struct Case {
    FireMode mode;
    float fireDuration;
    int roundsPerMinute;
    float burstDuration;
    int burstLength;
  } cases[] = {
      {FireMode::SemiAuto, 0, 450, 0.3f, 3},
      {FireMode::SemiAuto, std::numeric_limits<float>::quiet_NaN(), 450, 0.3f, 3},
      {FireMode::FullAuto, 0.22f, 0, 0.3f, 3},
      {FireMode::FullAuto, 0.22f, -60, 0.3f, 3},
      {FireMode::Burst, 0.22f, 450, -1, 0},
      {FireMode::Burst, 0.22f, 450, std::numeric_limits<float>::infinity(), 1000000},
  };
  for (const Case& c : cases) {
    GunRig rig;
    // Set before Draw, while the gun's object is still switched off, so the odd values are there
    // from its first frame.
    rig.gun->m_FireDuration = c.fireDuration;
    rig.gun->m_RoundsPerMinute = c.roundsPerMinute;
    rig.gun->m_BurstDuration = c.burstDuration;
    rig.gun->m_BurstLength = c.burstLength;
    rig.Draw(c.mode);
    // A pause that is NaN fails this comparison, and an infinite one, which would stop the gun for
    // good, fails the next.
    EXPECT_GT(rig.gun->MinTimeBetweenShots(), 0) << static_cast<int>(c.mode);
    EXPECT_TRUE(std::isfinite(rig.gun->MinTimeBetweenShots())) << static_cast<int>(c.mode);
    EXPECT_TRUE(rig.gun->TryAttackOnce(rig.camera));
    // No step runs between the two attempts, so the clock has not moved and a pause of any length
    // has to refuse the second.
    EXPECT_FALSE(rig.gun->TryAttackContinuously(rig.camera)) << "a second shot in the same frame";
  }
}

// ---------------------------------------------------------------- distance and damage

TEST(RayImpact, DamageAndPushFallWithTheShareOfTheRangeTravelled) {
  const RayImpact impact;  // 15 and 15, keys (0, 1), (0.8, 0.5), (1, 0)
  struct Case {
    float distance;
    float maxDistance;
    float damage;
  } cases[] = {
      {0, 150, 15},
      {120, 150, 7.5f},  // 0.8 of the range: half
      {150, 150, 0},
      {400, 150, 0},  // beyond the range counts as its end
      {-3, 150, 15},  // behind the muzzle counts as at it
      {120, -150, 7.5f},
      {10, 0, 15},  // no range at all: only the muzzle
      {std::numeric_limits<float>::quiet_NaN(), 150, 0},
  };
  for (const Case& c : cases) {
    // The share of the range is looked up on the curve and multiplied by the full 15: 120 of 150
    // is 0.8, the curve gives 0.5, and the result is 7.5. A range of -150 gives the same, so its
    // sign does not matter. A distance that is NaN must come out as 0, since a NaN damage would
    // fail this check and spoil any health it was added to.
    EXPECT_NEAR(impact.GetDamageAtDistance(c.distance, c.maxDistance), c.damage, 1e-4) << c.distance << " of " << c.maxDistance;
    EXPECT_NEAR(impact.GetImpulseAtDistance(c.distance, c.maxDistance), c.damage, 1e-4) << c.distance;
  }
  // 60 of 150 is 0.4 of the range, between the keys at 0 and 0.8. The test asks only for a value
  // between theirs and leaves the curve's exact shape open.
  const float between = impact.GetDamageAtDistance(60, 150);
  EXPECT_LT(between, 15);
  EXPECT_GT(between, 7.5f);
}

TEST(GunDamage, AHitBoxTakesTheDamageAtItsDistanceFromThePlayerScaledByItsMultiplier) {
  struct Case {
    float distance;
    float multiplier;
    float damage;
  } cases[] = {{0.5f, 1, 15}, {120, 1, 7.5f}, {120, 2, 15}};
  for (const Case& c : cases) {
    GunRig rig;
    rig.Creature(c.distance, c.multiplier);
    rig.Draw(FireMode::SemiAuto);
    ASSERT_TRUE(rig.gun->TryAttackOnce(rig.camera));
    // Exactly one change per shot: a hit delivered twice would fail here, before the first entry
    // is read.
    ASSERT_EQ(rig.taken.size(), 1u) << c.distance;
    // The ray starts on the view's near plane, a little ahead of the eyes.
    const float distance = rig.gun->LastRay().distance;
    EXPECT_NEAR(distance, c.distance - rig.camera->nearClipPlane, 1e-3);
    // Through the hit box, which scales it.
    EXPECT_NEAR(rig.taken[0].Delta, -c.multiplier * rig.gun->m_RayImpact.GetDamageAtDistance(distance, 150), 1e-4);
    // The table's damage is for the distance from the eyes, while the ray is shorter by the near
    // plane, and at 0.5 the curve has already fallen a little. The margin of 0.2 covers both; the
    // check before this one is the exact one.
    EXPECT_NEAR(rig.taken[0].Delta, -c.damage, 0.2f) << c.distance;
    EXPECT_EQ(rig.taken[0].Damager.Get(), rig.hub);
    EXPECT_NEAR(rig.taken[0].HitPoint.z, c.distance, 1e-3);
    EXPECT_NEAR(rig.taken[0].HitDirection.z, 1, 1e-5);
    EXPECT_TRUE(rig.gun->LastRay().damaged);
  }
}

TEST_F(GunTest, NothingBeyondTheRangeIsHitAndAMissIsStillAShot) {
  // The near face lies 1 beyond the 150 that the damage tests use as the gun's range.
  Creature(151);
  Draw(FireMode::SemiAuto);
  ASSERT_TRUE(gun->TryAttackOnce(camera));
  EXPECT_TRUE(taken.empty());
  EXPECT_FALSE(gun->LastRay().hit);
  EXPECT_EQ(gun->ShotsFired(), 1);
}

TEST_F(GunTest, ABodyThatIsNoEntityIsPushedAlongTheRayByThePushAtItsDistance) {
  hearth::GameObject& crate = Target("Crate", 30, 1);
  // The crate has a rigid body but no entity or hit box, so the shot can show its effect only as a
  // push.
  auto* body = crate.AddComponent<hearth::Rigidbody>();
  body->SetMass(1);
  Draw(FireMode::SemiAuto);
  ASSERT_TRUE(gun->TryAttackOnce(camera));
  EXPECT_FALSE(gun->LastRay().damaged);
  EXPECT_EQ(gun->LastRay().object, "Crate");
  // The velocity is read after a step, so that the physics has had the chance to apply the push.
  Step();
  const float push = gun->m_RayImpact.GetImpulseAtDistance(30, 150);
  // On a mass of 1 the impulse equals the change of speed. Half of it is enough to tell a push
  // from none and leaves room for what the step itself takes away.
  EXPECT_GT(body->Velocity().z, push * 0.5f) << "an impulse of " << push << " on a body of 1";
}

// ---------------------------------------------------------------- spread

TEST_F(GunTest, RaysSpreadWithinTheBoundOfTheAimOrNotAndNeverBeyondIt) {
  // Only the aim spreads here, so a gun that read the wrong one of the two fields would fail in
  // both loops.
  gun->m_NormalSpread = 0;
  gun->m_AimSpread = 3;
  Draw(FireMode::SemiAuto);
  // A ray may turn by up to 3 degrees about each of two axes, which together come to about 3 x
  // 1.414 = 4.24 degrees from the centre.
  const float bound = 3 * std::sqrt(2.0f) + 1e-3f;
  const auto angleOf = [](hearth::Vector3 d) {
    // Rounding can lift the ratio just above 1, where acos gives NaN, hence the min. The factor
    // turns radians into degrees.
    return std::acos(std::min(1.0f, d.z / d.Magnitude())) * 57.29578f;
  };
  for (int i = 0; i < 20; ++i) {
    // Casting directly goes round the pause between shots, so many rays can be sampled without a
    // step.
    gun->DoHitscan(camera);
    EXPECT_NEAR(angleOf(gun->LastRay().direction), 0, 1e-3) << "not aiming, no spread";
  }
  hub->Aim.AddStartTryer([] { return true; });
  ASSERT_TRUE(hub->Aim.TryStart());
  float widest = 0;
  for (int i = 0; i < 200; ++i) {
    gun->DoHitscan(camera);
    const float angle = angleOf(gun->LastRay().direction);
    EXPECT_LE(angle, bound);
    widest = std::max(widest, angle);
  }
  // Without this lower limit, a gun that ignored the aim's spread and shot straight would pass the
  // loop above.
  EXPECT_GT(widest, 1.5f) << "aiming spreads by the aim's spread";
}

TEST(GunSpread, TheSpreadIsTakenInTheViewsOwnSpace) {
  hearth::World world;  // its randomness
  // Looking down the +X axis, an unspread ray goes along +X.
  const hearth::Quaternion view = hearth::Quaternion::Euler({0, 90, 0});
  // A turn of 90 degrees about Y takes the forward axis +Z to +X, so a spread added in world space
  // instead of the view's would not follow the view.
  const hearth::Vector3 d = FPHitscan::SpreadDirection(view, 0);
  EXPECT_NEAR(d.x, 1, 1e-5);
  EXPECT_NEAR(d.y, 0, 1e-5);
  for (float spread : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), -2.0f}) {
    const hearth::Vector3 e = FPHitscan::SpreadDirection(view, spread);
    // A spread that is not a number, is infinite or is negative must still give a usable direction
    // of length 1; a single NaN component would spread to everything worked out from the ray.
    EXPECT_TRUE(std::isfinite(e.x) && std::isfinite(e.y) && std::isfinite(e.z)) << spread;
    EXPECT_NEAR(e.Magnitude(), 1, 1e-4) << spread;
  }
}

// ---------------------------------------------------------------- what a shot leaves and publishes

TEST_F(GunTest, EveryShotPublishesANewGunshotAtTheGunWithThePlayerAsTheShooter) {
  AudioUtils* audio = GameController::Audio();
  ASSERT_NE(audio, nullptr);
  int heard = 0;
  // Counts the changes, since LastGunshot holds just the latest shot and could not show that one
  // was left out.
  audio->LastGunshot.AddChangeListener([&heard] { ++heard; });
  Draw(FireMode::FullAuto);
  // Taken before the first shot, because the recoil moves the gun's model.
  const hearth::Vector3 at = gun->GetTransform().Position();
  PressAndHold(0.3);
  EXPECT_EQ(heard, gun->ShotsFired());
  // At 450 rounds a minute the shots fall at 0, 0.133 and 0.267 s; the next, at 0.4 s, lies
  // outside the hold of 0.3 s.
  EXPECT_EQ(heard, 3);
  const auto shot = audio->LastGunshot.Get();
  ASSERT_NE(shot, nullptr);
  EXPECT_EQ(shot->EntityThatShot.Get(), hub);
  EXPECT_NEAR((shot->Position - at).Magnitude(), 0, 1e-4) << "where the gun rests, not where it kicked";
}

TEST_F(GunTest, EachRayLeavesATracerAndACaseThatGoAfterTheirLifetime) {
  gun->m_Tracer.value = world.GetResources().LoadTemplate("Weapons/Tracer");
  gun->m_ShellPrefab.value = world.GetResources().LoadTemplate("Weapons/Shell");
  ASSERT_TRUE(gun->m_Tracer && gun->m_ShellPrefab);
  gun->m_RayCount = 8;
  Draw(FireMode::SemiAuto);
  ASSERT_TRUE(gun->TryAttackOnce(camera));
  // Tracers and cases are both ShortLived, so they are told apart by name; a clone carries its
  // template's name followed by "(Clone)".
  const auto count = [this](const char* name) {
    int n = 0;
    for (hearth::Component* o : world.FindObjectsOfType(ShortLived::StaticType(), false))
      if (o->GetGameObject().Name() == name) ++n;
    return n;
  };
  // One press is one shot, yet its 8 rays leave 8 tracers and 8 cases: both are made per ray.
  EXPECT_EQ(count("Tracer(Clone)"), 8);
  EXPECT_EQ(count("Shell(Clone)"), 8);
  while (Now() < shots[0] + 3.1) Step();
  // The wait of 3.1 s has to be longer than both lifetimes; a template that lives longer needs a
  // longer wait here.
  EXPECT_EQ(count("Tracer(Clone)"), 0);
  EXPECT_EQ(count("Shell(Clone)"), 0);
}

TEST_F(GunTest, ATracerFliesAlongItsRayAndGoesAtWhatItHit) {
  gun->m_Tracer.value = world.GetResources().LoadTemplate("Weapons/Tracer");
  ASSERT_TRUE(gun->m_Tracer);
  Target("Wall", 9);
  Draw(FireMode::SemiAuto);
  ASSERT_TRUE(gun->TryAttackOnce(camera));
  auto tracers = world.FindObjectsOfType(TracerFlight::StaticType(), false);
  ASSERT_EQ(tracers.size(), 1u);
  // The tracer is destroyed during the loop below. A Ref then tests false, which ends the loop,
  // where the raw pointer would dangle.
  const hearth::Ref<TracerFlight> tracer(static_cast<TracerFlight*>(tracers[0]));
  const float start = tracer->GetTransform().Position().z;
  float furthest = start;
  // At 180 a second it reaches the wall 9 units off in about 0.05 s, not its 1 s at most.
  while (tracer && Now() < shots[0] + 0.5) {
    // Read before the step, since the step may destroy the tracer. The last position seen is
    // therefore that of the frame before it went.
    furthest = std::max(furthest, tracer->GetTransform().Position().z);
    Step();
  }
  EXPECT_FALSE(tracer) << "gone once it reached the wall";
  // The loop would have waited up to 0.5 s, so leaving it by 0.1 s means that the wall ended the
  // flight and not the time limit.
  EXPECT_LT(Now(), shots[0] + 0.1);
  EXPECT_GT(furthest, start + 8) << "it flew";
  EXPECT_LE(furthest, 9 + 1e-3) << "never through the wall";
}

TEST(TracerFlight, ASpeedOrDistanceThatIsNoNumberNeitherFliesAwayNorStays) {
  // Stays means alive but not moved, Flies means alive and moved, and Goes means destroyed within
  // the first step.
  enum Outcome { Stays, Flies, Goes };
  struct Case {
    float speed;
    float distance;
    Outcome outcome;
  } cases[] = {{std::numeric_limits<float>::quiet_NaN(), 10, Stays},
               {-5, 10, Stays},
               {std::numeric_limits<float>::infinity(), 10, Stays},
               {180, std::numeric_limits<float>::quiet_NaN(), Goes},
               {180, 10, Flies}};
  for (const Case& c : cases) {
    hearth::World world;
    const hearth::Ref<TracerFlight> flight(world.CreateGameObject("Tracer").AddComponent<TracerFlight>());
    flight->m_Speed = c.speed;
    flight->m_Distance = c.distance;
    // At 180 a second one frame of 1/240 s covers 0.75, far short of 10, so the good case is still
    // in flight when it is checked.
    world.Step(kFrame);
    ASSERT_EQ(!flight, c.outcome == Goes) << c.speed << " " << c.distance;
    if (flight) {
      EXPECT_EQ(flight->Flown() > 0, c.outcome == Flies) << c.speed;
      EXPECT_LE(flight->Flown(), 10) << c.speed;
    }
  }
}

TEST_F(GunTest, EveryShotStartsTheMuzzleFlashOver) {
  auto* flash = Child(*gunObject, "Muzzle Flash").AddComponent<hearth::ParticleSystem>();
  flash->m_Loop = false;
  gun->m_MuzzleFlash = flash;
  Draw(FireMode::FullAuto);
  PressAndHold(0.2);
  // The hold of 0.2 s has room for the shots at 0 and 0.133 s. Two are needed, as the first alone
  // could not show that the flash starts again.
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_TRUE(flash->IsPlaying());
  // A one-shot puff that was still counted as playing would not flash again.
  EXPECT_DOUBLE_EQ(flash->PlayStartedAt(), shots[1]);
}

TEST_F(GunTest, AMissIsNotReportedAsAHit) {
  Draw(FireMode::SemiAuto);
  ASSERT_TRUE(gun->TryAttackOnce(camera));
  ASSERT_NE(GameController::Hits(), nullptr);
  // No target stands ahead in this test, so the ray meets nothing and the record has to stay empty
  // although a shot was fired.
  EXPECT_EQ(GameController::Hits()->Total(), 0);
}

TEST_F(GunTest, AShotKicksTheModelBackAndItSettlesAtItsRestingPose) {
  Draw(FireMode::SemiAuto);
  // Taken after Draw, so it is the pose of the gun in hand that the model has to return to.
  const hearth::Vector3 rest = gunObject->GetTransform().LocalPosition();
  ASSERT_TRUE(gun->TryAttackOnce(camera));
  // No step has run since the shot: the kick shows at once and only the recovery takes time.
  EXPECT_LT(gunObject->GetTransform().LocalPosition().z, rest.z - 0.03f);
  while (Now() < shots[0] + 1) Step();
  EXPECT_EQ(gun->Recoil(), 0);
  EXPECT_NEAR((gunObject->GetTransform().LocalPosition() - rest).Magnitude(), 0, 1e-5);
}

TEST(GunKick, AKickFromContentThatIsNoNumberStillLeavesTheModelInViewAndSettles) {
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  constexpr float kInf = std::numeric_limits<float>::infinity();
  struct Case {
    float back, rise, recovery;
  } cases[] = {{kNaN, 4, 12}, {0.04f, kInf, 12}, {0.04f, 4, kNaN}, {0.04f, 4, -3}, {1e9f, -1e9f, 12}};
  for (const Case& c : cases) {
    GunRig rig;
    rig.gun->m_RecoilBack = c.back;
    rig.gun->m_RecoilRise = c.rise;
    rig.gun->m_RecoilRecovery = c.recovery;
    rig.Draw(FireMode::SemiAuto);
    // Read from the drawn gun, so the distance measured below is the kick alone.
    const hearth::Vector3 rest = rig.gunObject->GetTransform().LocalPosition();
    ASSERT_TRUE(rig.gun->TryAttackOnce(rig.camera));
    const hearth::Vector3 kicked = rig.gunObject->GetTransform().LocalPosition();
    EXPECT_TRUE(std::isfinite(kicked.x) && std::isfinite(kicked.y) && std::isfinite(kicked.z)) << c.back;
    // The kick is limited to 1 unit, so even a setting of 1e9 cannot throw the model out of sight.
    // A NaN would fail the check before this one.
    EXPECT_LE((kicked - rest).Magnitude(), 1 + 1e-4) << c.back;
    // Even with no recovery of its own it settles, within the steady 0.01 a second.
    while (rig.Now() < rig.shots[0] + 120 && rig.gun->Recoil() > 0) rig.world.Step(0.25);
    // A recoil of 1 that falls by 0.01 a second is gone after 100 s, within the 120 s allowed
    // above. Steps of 0.25 s keep that wait to 480 steps at most, where kFrame would take 28800.
    EXPECT_EQ(rig.gun->Recoil(), 0) << c.recovery;
  }
}

TEST_F(GunTest, TheMagazineIsReadFromTheHeldItem) {
  Draw(FireMode::SemiAuto);
  EXPECT_EQ(gun->MagazineRounds(), 6);
  EXPECT_EQ(gun->MagazineCapacity(), 6);
  gun->On_Holster();
  // With no item in hand the answer is -1, which cannot be mistaken for an empty magazine's 0.
  EXPECT_EQ(gun->MagazineRounds(), -1);
}

// ---------------------------------------------------------------- wear

TEST(GunWear, AGunAtOneFiresNoMoreAndOpensTheAnvilInsteadTakingThePointEachTry) {
  crafting_test::AnvilScene scene;
  scene.Run(0.6);
  auto* gun = scene.world->Find("/Player/Held")->AddComponent<FPHitscan>();
  int attacks = 0;
  gun->m_Attack.AddListener([&attacks] { ++attacks; });
  gun->m_ObjectName = "Pistol";
  gun->On_Draw(scene.Make("Pistol", 3));
  scene.Run(0.1);
  // The pistol is made with a durability of 3. These two shots leave it at 2 and then 1, and the
  // third attempt takes it to 0 and is refused. Shoot is called directly, without a step between,
  // so no pause comes into it; it also needs no camera to wear the gun and publish the attack.
  for (int shot = 0; shot < 2; ++shot) {
    EXPECT_TRUE(gun->Shoot(nullptr)) << shot;
    EXPECT_FALSE(scene.Inventory().State.Is(ET::InventoryState::Anvil));
  }
  EXPECT_FALSE(gun->Shoot(nullptr)) << "1 -> 0 asks for the anvil instead of firing";
  EXPECT_EQ(crafting_test::AnvilScene::Durability(*gun->CorrespondingItem), 0);
  EXPECT_TRUE(scene.Inventory().State.Is(ET::InventoryState::Anvil));
  EXPECT_EQ(attacks, 2);
  EXPECT_EQ(gun->ShotsFired(), 2);
  // The press itself is still answered: the pause starts and the shot is what was refused.
  scene.Run(0.3);
  // True means that the press was taken, not that a shot was fired: the attacks stay at 2 while
  // the durability drops once more, from 0 to -1.
  EXPECT_TRUE(gun->TryAttackOnce(nullptr));
  EXPECT_EQ(crafting_test::AnvilScene::Durability(*gun->CorrespondingItem), -1);
  EXPECT_EQ(attacks, 2);
}

// ---------------------------------------------------------------- surfaces and the hit record

TEST(GunSurfaces, AShotMarksTheSurfaceItHitsAndEveryShotIsRecordedWithWhatItDid) {
  struct Case {
    const char* what;
    bool database;
    bool creature;
    const char* surface;  // the record's; also the clip's name when a mark is left
    bool marked;
  } cases[] = {
      {"a wooden wall", true, false, "Wood", true},
      {"a creature", true, true, "Flesh", false},
      {"a level without surfaces", false, false, "", false},
  };
  for (const Case& c : cases) {
    GunRig rig;
    SurfaceDatabase* surfaces =
        c.database ? static_cast<SurfaceDatabase*>(rig.world.GetResources().LoadAsset("SurfaceDatabase")) : nullptr;
    // The controller's database is what the cases vary; null stands for a level that has none, and
    // the shot must still work and be recorded.
    hearth::FindObjectOfType<GameController>()->m_SurfaceDatabase = surfaces;
    hearth::GameObject* target = nullptr;
    if (c.creature) {
      rig.Creature(10);
      target = rig.world.Find("Creature");
    } else {
      target = &rig.Target("Wall", 10);
      target->AddComponent<SurfaceTag>()->m_Surface = "Wood";
    }
    rig.Draw(FireMode::SemiAuto);
    // The list of played sounds is shared and not part of the rig, so it is emptied just before
    // the shot; sounds from an earlier case or from drawing the gun would upset the count below.
    hearth::Audio::Reset();
    ASSERT_TRUE(rig.gun->TryAttackOnce(rig.camera)) << c.what;

    const HitLog* log = GameController::Hits();
    ASSERT_NE(log, nullptr);
    ASSERT_EQ(log->Recent().size(), 1u) << c.what;
    const HitRecord& hit = log->Recent()[0];
    EXPECT_EQ(hit.weapon, "hitscan");
    EXPECT_EQ(hit.item, "Revolver");
    EXPECT_EQ(hit.target, target->Path()) << c.what;
    EXPECT_EQ(hit.surface, c.surface) << c.what;
    // The ray carries damage at the wall too, but nothing there can take it, so the record holds
    // 0.
    EXPECT_NEAR(hit.damage, c.creature ? rig.gun->LastRay().damage : 0, 1e-4) << "only damage that was taken counts";

    // The mark is looked for among the target's children, so it goes along with whatever it was
    // left on.
    hearth::Transform* mark = target->GetTransform().Find("Bullet Decal");
    EXPECT_EQ(mark != nullptr, c.marked) << c.what;
    if (mark != nullptr) {
      // Just off the face, towards the gun.
      EXPECT_NEAR(mark->Position().z, 10 - 0.01f, 1e-3);
      // The gun shoots along +Z, so a mark that faces back to the shooter looks along -Z.
      EXPECT_NEAR(hearth::Dot(mark->Forward(), {0, 0, -1}), 1, 1e-4);
    }
    // The effect and the sound depend on the database alone: a creature has both but no mark, and
    // a level without surfaces has none of the three.
    EXPECT_EQ(rig.world.Find("Bullet Impact") != nullptr, c.database) << c.what;
    int impacts = 0;
    // The clip's name is built from the surface's, so "Wood" is heard as "Audio/Surfaces/Wood
    // Bullet". Counting it instead of merely finding it shows that one hit is heard once.
    for (const hearth::SoundPlay& sound : hearth::Audio::Played())
      if (sound.clip == std::string("Audio/Surfaces/") + c.surface + " Bullet") ++impacts;
    EXPECT_EQ(impacts, c.database ? 1 : 0) << c.what;
  }
}

}  // namespace
}  // namespace Emberwild
