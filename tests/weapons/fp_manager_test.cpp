// Changing the held object: holster, hide and draw in time, aiming with its view angle and
// speed, and which attacks reach the held weapon.

#include "weapons/fp_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "hearth/camera.h"
#include "hearth/field_codec.h"
#include "hearth/game_object.h"
#include "hearth/world.h"
#include "hub/player_event_handler.h"
#include "inventory/inventory_controller.h"
#include "items/item_database.h"
#include "items/savable_item.h"
#include "weapons/fp_motion.h"
#include "weapons/fp_object.h"
#include "weapons/fp_weapon_base.h"

namespace Emberwild {

// A weapon whose attacks always go through, so a test sees what the manager lets reach it.
class CountingWeapon : public FPWeaponBase {
  HEARTH_TYPE(CountingWeapon, FPWeaponBase)
 public:
  // One counter serves both kinds of attack, so a test that tries each kind once on the same
  // weapon sees it grow by 2.
  int attacks = 0;
  bool TryAttackOnce(hearth::Camera*) override { return ++attacks > 0; }
  bool TryAttackContinuously(hearth::Camera*) override { return ++attacks > 0; }
};
HEARTH_REGISTER(CountingWeapon) {}

namespace {

// One step is about 0.0167 s. StepUntil can overshoot its target by up to one step, so the time
// limits in the tests keep at least that much distance from the moment they check.
constexpr double kFrame = 1.0 / 60;

// The player with its world camera, first-person camera and held models as the game's
// template has them: a hatchet (used near objects), a bow, a revolver, a spear and berries.
class FPManagerTest : public ::testing::Test {
 protected:
  // Builds the hierarchy from the root down: player, world camera, first-person camera, hands,
  // models. The manager is handed just the two cameras; the hub and the models are never passed to
  // it, so their places in this tree matter.
  FPManagerTest() {
    database = static_cast<ItemDatabase*>(world.GetResources().LoadAsset("ItemDatabase"));
    hearth::GameObject& root = world.CreateGameObject("Player");
    hub = root.AddComponent<PlayerEventHandler>();
    hearth::GameObject& eyes = Child(root, "World Camera");
    worldCamera = eyes.AddComponent<hearth::Camera>();
    worldCamera->fieldOfView = 75;
    hearth::GameObject& fp = Child(eyes, "FP Camera");
    fpCamera = fp.AddComponent<hearth::Camera>();
    hearth::GameObject& hands = Child(fp, "Hands");
    motion = hands.AddComponent<FPMotion>();
    hatchet = Weapon(hands, "Stone Hatchet", WeaponKind::Tool, true);
    bow = Weapon(hands, "Wooden Bow", WeaponKind::Bow, false);
    revolver = Weapon(hands, "Revolver", WeaponKind::Hitscan, false);
    spear = Weapon(hands, "Wooden Spear", WeaponKind::Spear, false);
    // A plain FPObject rather than a weapon, which gives the tests something that can be held and
    // aimed but cannot attack.
    berries = Child(hands, "Berries").AddComponent<FPObject>();
    berries->m_ObjectName = "Berries";
    berries->m_TargetFOV = 50;
    // The root is off while the manager is added and goes on again once both cameras are set, so
    // the manager does not become active with null cameras.
    root.SetActive(false);
    manager = root.AddComponent<FPManager>();
    manager->m_WorldCamera = worldCamera;
    manager->m_FPCamera = fpCamera;
    root.SetActive(true);
  }

  hearth::GameObject& Child(hearth::GameObject& parent, const std::string& name) {
    hearth::GameObject& child = world.CreateGameObject(name);
    child.GetTransform().SetParent(&parent.GetTransform());
    return child;
  }
  CountingWeapon* Weapon(hearth::GameObject& parent, const std::string& name, WeaponKind kind, bool nearObjects) {
    auto* weapon = Child(parent, name).AddComponent<CountingWeapon>();
    // The object name equals the item's name in the database. Equipping goes by item, and this
    // shared name is what pairs the item with its model.
    weapon->m_ObjectName = name;
    weapon->m_Kind = kind;
    weapon->m_UseWhileNearObjects = nearObjects;
    return weapon;
  }
  // Makes a new SavableItem on each call, so two calls with one name give two different pointers.
  // A test that needs the very same item must reuse the pointer from EquippedItem. An unknown name
  // records a failure and yields null.
  std::shared_ptr<SavableItem> Item(const std::string& name) const {
    const ItemData* data = nullptr;
    EXPECT_TRUE(database != nullptr && database->FindItemByName(name, data)) << name;
    return data != nullptr ? std::make_shared<SavableItem>(*data, 1) : nullptr;
  }
  // An empty name passes a null item, which empties the hands. The result is the answer of the
  // hub's Try, false when the change is refused.
  bool Equip(const std::string& name, bool instantly = false) {
    return hub->ChangeEquippedItem.Try(name.empty() ? nullptr : Item(name), instantly);
  }
  double Now() { return world.GetClock().now; }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) world.Step(kFrame);
  }
  /// Steps until the game clock reaches `time`.
  void StepUntil(double time) {
    while (Now() < time) world.Step(kFrame);
  }
  /// Draws `name` at once and waits out its draw time.
  void Hold(const std::string& name) {
    // A failed ASSERT leaves this helper but not the test that called it, so the test carries on
    // with whatever was held before.
    ASSERT_TRUE(Equip(name, true));
    // Even an instant change shows the new model on the next frame, so the draw time is counted
    // from after this step.
    Step();
    StepUntil(Now() + manager->m_DrawTime + 0.05);
  }
  static bool Shown(const FPObject* object) { return object->GetGameObject().ActiveSelf(); }

  // The world makes the objects behind the pointers below; the fixture only observes them and
  // deletes none. A component destroyed through the world leaves its pointer here dangling.
  hearth::World world;
  ItemDatabase* database = nullptr;
  PlayerEventHandler* hub = nullptr;
  hearth::Camera* worldCamera = nullptr;
  hearth::Camera* fpCamera = nullptr;
  CountingWeapon* hatchet = nullptr;
  CountingWeapon* bow = nullptr;
  CountingWeapon* revolver = nullptr;
  CountingWeapon* spear = nullptr;
  FPObject* berries = nullptr;
  FPMotion* motion = nullptr;
  FPManager* manager = nullptr;
};

TEST_F(FPManagerTest, EveryHeldModelStartsHolsteredAndHidden) {
  ASSERT_EQ(manager->Objects().size(), 5u);
  for (const auto& object : manager->Objects()) {
    EXPECT_FALSE(Shown(object.Get())) << object->m_ObjectName;
    EXPECT_FALSE(object->IsEnabled) << object->m_ObjectName;
  }
  EXPECT_EQ(manager->EquippedObject(), nullptr);
}

TEST_F(FPManagerTest, AxeToBowHolstersAtOnceHidesAndDrawsAfterTheHolsterTimeAndAimsAfterTheDrawTime) {
  Hold("Stone Hatchet");
  ASSERT_TRUE(hatchet->IsEnabled);
  const double start = Now();
  ASSERT_TRUE(Equip("Wooden Bow"));

  EXPECT_FALSE(hatchet->IsEnabled) << "holstered at once";
  EXPECT_TRUE(Shown(hatchet)) << "still seen while it is put away";
  // The hub names the new item at once, although its model stays hidden until the old one is put
  // away.
  EXPECT_EQ(hub->EquippedItem.Get()->Name(), "Wooden Bow");

  // The checks at 0.48 and 0.52 bracket a holster time of 0.5 s. At 60 steps a second the first
  // stops on step 29, about 0.483 s, and the second on step 32, about 0.533 s.
  StepUntil(start + 0.48);
  EXPECT_TRUE(Shown(hatchet));
  EXPECT_FALSE(Shown(bow));
  StepUntil(start + 0.52);
  EXPECT_FALSE(Shown(hatchet));
  EXPECT_TRUE(Shown(bow));
  EXPECT_TRUE(bow->IsEnabled);
  EXPECT_EQ(bow->CorrespondingItem, hub->EquippedItem.Get());
  EXPECT_EQ(manager->EquippedWeapon(), bow);

  // The draw starts once the 0.5 s holster is over, so the 0.7 s draw time ends about 1.2 s after
  // the change. The tries at 1.18 and 1.22 fall on either side of it.
  StepUntil(start + 0.5 + 0.68);
  EXPECT_FALSE(hub->Aim.TryStart()) << "the bow is still being drawn";
  StepUntil(start + 0.5 + 0.72);
  EXPECT_TRUE(hub->Aim.TryStart());
}

TEST_F(FPManagerTest, AnInstantChangeHidesTheOldAndDrawsTheNewOnTheNextFrame) {
  Hold("Stone Hatchet");
  ASSERT_TRUE(Equip("Wooden Bow", true));
  // Checked before any step: the request alone has not yet swapped the models.
  EXPECT_TRUE(Shown(hatchet));
  EXPECT_FALSE(Shown(bow));
  Step();
  EXPECT_FALSE(Shown(hatchet));
  EXPECT_TRUE(Shown(bow));
  EXPECT_TRUE(bow->IsEnabled);
}

TEST_F(FPManagerTest, AnItemWithoutAModelLeavesTheHandsEmptyWhileEquippedItemNamesIt) {
  Hold("Stone Hatchet");
  ASSERT_TRUE(Equip("Stone"));
  // Longer than the 0.5 s holster and 0.7 s draw together, so a model that was going to appear
  // would be visible by now.
  StepUntil(Now() + 1.5);
  EXPECT_EQ(hub->EquippedItem.Get()->Name(), "Stone");
  EXPECT_EQ(manager->EquippedObject(), nullptr);
  EXPECT_EQ(manager->EquippedWeapon(), nullptr);
  for (const auto& object : manager->Objects()) EXPECT_FALSE(Shown(object.Get())) << object->m_ObjectName;
  EXPECT_FALSE(hub->Aim.TryStart());
}

TEST_F(FPManagerTest, TheSameItemAgainChangesNothingAndNoItemEmptiesTheHands) {
  Hold("Stone Hatchet");
  const float drawn = hatchet->LastDrawTime;
  const auto held = hub->EquippedItem.Get();
  // Passes the held pointer itself. Item("Stone Hatchet") would build another object and so would
  // not test the same item.
  ASSERT_TRUE(hub->ChangeEquippedItem.Try(held, false));
  Step();
  EXPECT_TRUE(hatchet->IsEnabled);
  EXPECT_EQ(hatchet->LastDrawTime, drawn);

  ASSERT_TRUE(Equip(""));
  StepUntil(Now() + 1);
  EXPECT_EQ(hub->EquippedItem.Get(), nullptr);
  EXPECT_EQ(manager->EquippedObject(), nullptr);
  EXPECT_FALSE(Shown(hatchet));
}

TEST_F(FPManagerTest, DrawingSetsTheFirstPersonViewAngleToTheModelsOwn) {
  Hold("Berries");
  EXPECT_EQ(fpCamera->fieldOfView, 50);
  Hold("Revolver");
  EXPECT_EQ(fpCamera->fieldOfView, 45);
}

TEST_F(FPManagerTest, AimingAGunNarrowsTheWorldViewIn1SecondAndEveryAimSlowsThePlayer) {
  struct Case {
    const char* item;
    float viewAfterHalf;
    // The revolver goes from 75 to 45, 30 degrees in one second or 0.5 a step: 60 after half a
    // second, 45 after a whole one. The other three keep 75 throughout.
    float viewAfterOne;
  } cases[] = {{"Revolver", 60, 45}, {"Wooden Bow", 75, 75}, {"Wooden Spear", 75, 75}, {"Stone Hatchet", 75, 75}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    Hold(c.item);
    ASSERT_TRUE(hub->Aim.TryStart());
    EXPECT_FLOAT_EQ(hub->MovementSpeedFactor.Get(), 0.6f);
    const double start = Now();
    StepUntil(start + 0.5);
    // The tolerance of 1.01 allows for two steps of 0.5 degrees either way.
    EXPECT_NEAR(worldCamera->fieldOfView, c.viewAfterHalf, 1.01) << "half a degree a frame";
    StepUntil(start + 1.05);
    EXPECT_FLOAT_EQ(worldCamera->fieldOfView, c.viewAfterOne);
    hub->Aim.ForceStop();
    EXPECT_FLOAT_EQ(hub->MovementSpeedFactor.Get(), 1);
    // The speed is back as soon as the aim stops, but the view needs another second to widen. The
    // wait also lets the next case start from 75.
    StepUntil(Now() + 1.05);
    EXPECT_FLOAT_EQ(worldCamera->fieldOfView, 75);
  }
}

TEST_F(FPManagerTest, TheAimRefusesNearLaddersCloseToAnObjectEmptyHandedWhileDrawingInTheBagAndRunning) {
  hearth::GameObject& bag = world.CreateGameObject("Inventory");
  bag.SetActive(false);
  auto* inventory = bag.AddComponent<InventoryController>();
  inventory->m_ItemDatabase = database;
  bag.SetActive(true);
  // Gives Run a tryer that agrees, since the running case asserts that TryStart succeeds.
  hub->Run.AddStartTryer(Activity::TryerDelegate([]() { return true; }));
  hearth::GameObject& ladder = world.CreateGameObject("Ladder");
  StepUntil(0.7);  // the bag's state may change only half a second after the last change

  struct Case {
    const char* situation;
    const char* held;
    // Whether the case waits out the draw time before it tries to aim.
    bool ready;
    bool allowed;
  } cases[] = {
      {"nothing", "Wooden Bow", true, true},
      {"near ladders", "Wooden Bow", true, false},
      {"close to an object with a bow", "Wooden Bow", true, false},
      {"close to an object with a hatchet", "Stone Hatchet", true, true},
      {"empty hands", "", true, false},
      {"before the draw time", "Wooden Bow", false, false},
      {"bag open", "Wooden Bow", true, false},
      {"running", "Wooden Bow", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.situation);
    const std::string situation = c.situation;
    // Emptying the hands first makes each case begin with a fresh draw. Otherwise a bow left over
    // from the case before could already be past its draw time.
    Equip("", true);
    Step();
    if (*c.held != '\0') {
      ASSERT_TRUE(Equip(c.held, true));
      Step();
      if (c.ready) StepUntil(Now() + 0.75);
    }
    if (situation == "near ladders") hub->NearLadders.emplace_back(&ladder.GetTransform());
    // Matches both the bow and the hatchet case; the different outcomes come from
    // m_UseWhileNearObjects.
    if (situation.starts_with("close")) hub->IsCloseToAnObject.Set(true);
    if (situation == "bag open") {
      ASSERT_TRUE(inventory->SetState.Try(ET::InventoryState::Normal));
    }
    if (situation == "running") {
      ASSERT_TRUE(hub->Run.TryStart());
    }

    EXPECT_EQ(hub->Aim.TryStart(), c.allowed);
    EXPECT_FLOAT_EQ(hub->MovementSpeedFactor.Get(), c.allowed ? 0.6f : 1.0f);

    // The cases share one fixture, so each condition is undone here before the next case runs.
    hub->Aim.ForceStop();
    hub->NearLadders.clear();
    hub->IsCloseToAnObject.Set(false);
    hub->Run.ForceStop();
    if (situation == "bag open") {
      // The bag refuses a second change within half a second, so 0.6 s pass before it is closed,
      // and again before a later case may open it.
      StepUntil(Now() + 0.6);
      ASSERT_TRUE(inventory->SetState.Try(ET::InventoryState::Closed));
      StepUntil(Now() + 0.6);
    }
  }
}

TEST_F(FPManagerTest, ComingCloseToAnObjectStopsTheAimOfAWeaponNotUsedNearObjects) {
  struct Case {
    const char* held;
    bool stillAiming;
  } cases[] = {{"Wooden Bow", false}, {"Revolver", false}, {"Stone Hatchet", true}, {"Berries", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.held);
    Hold(c.held);
    ASSERT_TRUE(hub->Aim.TryStart());
    // No step follows before the check: the aim has to stop within the Set call itself.
    hub->IsCloseToAnObject.Set(true);
    EXPECT_EQ(hub->Aim.Active(), c.stillAiming);
    if (!c.stillAiming) {
      EXPECT_FLOAT_EQ(hub->MovementSpeedFactor.Get(), 1);
    }
    hub->Aim.ForceStop();
    hub->IsCloseToAnObject.Set(false);
  }
}

TEST_F(FPManagerTest, WakingUpDrawsTheHeldObjectAgainAndRestartsItsDrawTime) {
  Hold("Stone Hatchet");
  int draws = 0;
  // Added after Hold, so the first draw is not counted. It captures a local by reference and is
  // valid only while this test body runs.
  hatchet->Draw.AddListener(Message<>::Listener([&draws]() { ++draws; }));
  hub->Sleep.ForceStart();
  // Moves the clock well past the first draw, so that a LastDrawTime equal to now can only come
  // from the second one.
  StepUntil(Now() + 2);
  hub->Sleep.ForceStop();
  EXPECT_EQ(draws, 1);
  EXPECT_TRUE(hatchet->IsEnabled);
  EXPECT_FLOAT_EQ(hatchet->LastDrawTime, static_cast<float>(Now()));
  EXPECT_EQ(hatchet->CorrespondingItem, hub->EquippedItem.Get());
  EXPECT_FALSE(hub->AttackOnce.Try()) << "a fresh draw cannot strike yet";
  StepUntil(Now() + 0.75);
  EXPECT_TRUE(hub->AttackOnce.Try());
}

TEST_F(FPManagerTest, AnAttackReachesTheHeldWeaponOnlyWhenEveryConditionHolds) {
  hub->Run.AddStartTryer(Activity::TryerDelegate([]() { return true; }));
  hearth::GameObject& ladder = world.CreateGameObject("Ladder");
  struct Case {
    const char* situation;
    const char* held;
    bool reaches;
  } cases[] = {
      {"nothing", "Stone Hatchet", true},
      {"close to an object with a hatchet", "Stone Hatchet", true},
      {"close to an object with a bow", "Wooden Bow", false},
      {"near ladders", "Stone Hatchet", false},
      {"running", "Stone Hatchet", false},
      {"berries are no weapon", "Berries", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.situation);
    const std::string situation = c.situation;
    Hold(c.held);
    if (situation == "near ladders") hub->NearLadders.emplace_back(&ladder.GetTransform());
    if (situation.starts_with("close")) hub->IsCloseToAnObject.Set(true);
    if (situation == "running") {
      ASSERT_TRUE(hub->Run.TryStart());
    }
    // Sums the hatchet and the bow because the cases hold one or the other; a refused attack must
    // leave both counters alone.
    const int before = hatchet->attacks + bow->attacks;
    EXPECT_EQ(hub->AttackOnce.Try(), c.reaches);
    EXPECT_EQ(hub->AttackContinuously.Try(), c.reaches);
    // Two when allowed: one from AttackOnce and one from AttackContinuously, tried in the same
    // frame.
    EXPECT_EQ(hatchet->attacks + bow->attacks - before, c.reaches ? 2 : 0);
    hub->NearLadders.clear();
    hub->IsCloseToAnObject.Set(false);
    hub->Run.ForceStop();
  }
}

TEST_F(FPManagerTest, AnAttackWaitsOutTheDrawTimeAndTheBagMustBeClosed) {
  hearth::GameObject& bag = world.CreateGameObject("Inventory");
  bag.SetActive(false);
  auto* inventory = bag.AddComponent<InventoryController>();
  inventory->m_ItemDatabase = database;
  bag.SetActive(true);
  ASSERT_TRUE(Equip("Stone Hatchet", true));
  Step();
  // Stops at 0.65 to 0.67 s, just short of the 0.7 s draw time; the further 0.1 s below passes it.
  StepUntil(Now() + 0.65);
  EXPECT_FALSE(hub->AttackOnce.Try());
  StepUntil(Now() + 0.1);
  EXPECT_TRUE(hub->AttackOnce.Try());
  ASSERT_TRUE(inventory->SetState.Try(ET::InventoryState::Normal));
  EXPECT_FALSE(hub->AttackOnce.Try());
  // Of the three tries only the middle one got through: the first came too early and the last met
  // an open bag.
  EXPECT_EQ(hatchet->attacks, 1);
}

TEST_F(FPManagerTest, TheHandsRiseWithADrawSinkWithAHolsterAndLagBehindATurn) {
  Hold("Stone Hatchet");
  EXPECT_EQ(motion->Raise(), 1);
  EXPECT_NEAR(motion->GetTransform().LocalPosition().y, 0, 1e-6) << "in place, standing still";
  ASSERT_TRUE(Equip("Wooden Bow"));
  // Within the 0.5 s holster, so the hands are caught on their way down.
  StepUntil(Now() + 0.2);
  EXPECT_LT(motion->Raise(), 1);
  EXPECT_LT(motion->GetTransform().LocalPosition().y, -0.01) << "sinking while put away";
  // 1.4 s after the change in total, past the 1.2 s that holster and draw take.
  StepUntil(Now() + 1.2);
  EXPECT_EQ(motion->Raise(), 1) << "the bow has risen";

  // The hands hang below this camera and would turn rigidly with it, so a change in their local
  // position is the lag itself.
  worldCamera->GetTransform().SetLocalEulerAngles({0, 10, 0});
  Step();
  EXPECT_LT(motion->GetTransform().LocalPosition().x, -0.01) << "a turn right leaves the hands to the left";
  StepUntil(Now() + 1);
  EXPECT_NEAR(motion->GetTransform().LocalPosition().x, 0, 1e-3) << "and they settle back";
}

TEST_F(FPManagerTest, AHubThatOutlivesItsManagerNoLongerReachesIt) {
  Hold("Stone Hatchet");
  ASSERT_TRUE(hub->Aim.TryStart());
  // From here on the manager pointer dangles and must not be used. The calls on the hub that
  // follow are ones the manager answered while it lived, and they must not reach the destroyed
  // object.
  world.DestroyImmediate(manager);
  hub->Aim.ForceStop();
  hub->Sleep.ForceStart();
  hub->Sleep.ForceStop();
  hub->IsCloseToAnObject.Set(true);
  EXPECT_FALSE(hub->Aim.TryStart()) << "no one to aim";
  EXPECT_FALSE(hub->ChangeEquippedItem.Try(Item("Wooden Bow"), true)) << "no one to hold it";
  EXPECT_EQ(hub->EquippedItem.Get()->Name(), "Stone Hatchet");
}

TEST(FPWeaponBase, APlainWeaponHasNoAttackOfItsOwn) {
  hearth::World world;
  auto* weapon = world.CreateGameObject("Held").AddComponent<FPWeaponBase>();
  // The null camera is enough because the base class refuses without needing one.
  EXPECT_FALSE(weapon->TryAttackOnce(nullptr));
  EXPECT_FALSE(weapon->TryAttackContinuously(nullptr));
  weapon->m_Kind = WeaponKind::Hitscan;
  EXPECT_TRUE(weapon->IsGun());
}

}  // namespace
}  // namespace Emberwild
