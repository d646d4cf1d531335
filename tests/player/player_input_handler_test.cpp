/*
 * Feeds made-up keys, mouse moves, touches and widget clicks into the engine, steps the world, and
 * reads on the player's hub what the input handler made of them. Continuous input arrives as the
 * hub's MovementInput and LookInput values, single actions as attempts, and lasting ones as
 * activities. The fixture has no movement component, so tests set grounding and clear the look
 * input by hand. Input's state is static and must be reset around every test. The last two tests
 * leave the fixture and build their own worlds, one with an empty content folder and one with a
 * full level.
 */
#include "player/player_input_handler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "framework/tipsys.h"
#include "framework/touch_joystick.h"
#include "hearth/input.h"
#include "hearth/log.h"
#include "hearth/preferences.h"
#include "hearth/temp_content.h"
#include "hearth/ui_button.h"
#include "hearth/ui_driver.h"
#include "hearth/ui_fixture.h"
#include "hearth/ui_text.h"
#include "hub/player_event_handler.h"
#include "hub/game_controller.h"
#include "inventory/hotbar.h"
#include "inventory/inventory_controller.h"
#include "inventory/slot.h"
#include "items/item_data.h"
#include "items/item_database.h"
#include "items/savable_item.h"
#include "player/player_input_buttons.h"
#include "player/touch_look_pad.h"

namespace Emberwild {
namespace {

using hearth::Input;
using hearth::KeyCode;
using hearth::Vector2;

// Sixty steps make a second, so the waits of 40 frames below last about 0.67 seconds.
constexpr double kFrame = 1.0 / 60;

// The player's hub and input handler on a screen-sized canvas, with the game's input.json.
class PlayerInputTest : public ::testing::Test {
 protected:
  // Static input is reset before anything reads it. Hub and handler share one object. With a zero
  // reference resolution the tests can use the same numbers for widget rectangles and for pointer
  // positions.
  PlayerInputTest() {
    Input::Reset();
    hearth::GameObject& object = hearth::GameObject::Create("Player");
    object.SetTag("Player");
    hub = object.AddComponent<PlayerEventHandler>();
    handler = object.AddComponent<PlayerInputHandler>();
    scene.canvas->SetReferenceResolution({0, 0});
  }
  // Keys, touches and the cursor lock live in static state that outlives the fixture, so a key
  // left down here would still be held in the next test.
  ~PlayerInputTest() override { Input::Reset(); }

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) scene.world.Step(kFrame);
  }
  // The key stays down after the call until Release, so two presses in a row hold both keys. The
  // step is needed because the handler reads keys during a frame.
  void Press(KeyCode key) {
    Input::SetKey(key, true);
    Step();
  }
  void Release(KeyCode key) {
    Input::SetKey(key, false);
    Step();
  }
  // Counts the successes of an attempt without a server.
  static void Count(Attempt<>& attempt, int& count) {
    // The listener keeps a reference to the count, so the caller's variable must live as long as
    // the attempt can still fire.
    attempt.AddListener(Attempt<>::Listener([&count]() { ++count; }));
  }
  // Lets an activity start whenever asked, as its server would.
  static void Serve(Activity& activity) { activity.AddStartTryer(Activity::TryerDelegate([]() { return true; })); }

  // The object stays inactive until the item database is assigned, so the controller first becomes
  // active with its database in place. The wait at the end lets a test change the state straight
  // away.
  InventoryController& Inventory() {
    hearth::GameObject& object = hearth::GameObject::Create("Inventory");
    object.SetActive(false);
    auto* inventory = object.AddComponent<InventoryController>();
    inventory->m_ItemDatabase = static_cast<ItemDatabase*>(scene.world.GetResources().LoadAsset("ItemDatabase"));
    object.SetActive(true);
    Step(40);  // the state may change only half a second after the last change
    return *inventory;
  }

  // The log capture is declared before the scene, so it is already listening while the scene is
  // built and still there while the scene is torn down.
  hearth::LogCapture log;
  hearth_test::UiScene scene;
  PlayerEventHandler* hub = nullptr;
  PlayerInputHandler* handler = nullptr;
};

// W and D together would give (1, 1) with a length of 1.41; the handler scales that to length 1,
// so both parts become 0.707.
TEST_F(PlayerInputTest, KeysMoveThePlayerAndLettingGoStopsIt) {
  Press(KeyCode::W);
  EXPECT_EQ(hub->MovementInput.Get(), Vector2(0, 1));
  Press(KeyCode::D);
  EXPECT_NEAR(hub->MovementInput.Get().x, std::sqrt(0.5f), 1e-5);
  EXPECT_NEAR(hub->MovementInput.Get().y, std::sqrt(0.5f), 1e-5) << "diagonals are no faster";
  // This raises W without stepping, so both keys come up in the one frame that Release runs.
  Input::SetKey(KeyCode::W, false);
  Release(KeyCode::D);
  EXPECT_EQ(hub->MovementInput.Get(), Vector2());
}

// Pairs with the test above: the handler has to write zero when keys are let go, yet must not keep
// writing zero while nothing is held, or it would wipe out movement set by other code.
TEST_F(PlayerInputTest, MovementSetByOthersIsNotOverwrittenWhileNoKeyIsHeld) {
  hub->MovementInput.Set({0.5f, 0});
  Step(3);
  EXPECT_EQ(hub->MovementInput.Get(), Vector2(0.5f, 0));
}

// Either condition is enough alone. Both a held key and values already on the hub must lose, which
// is why the test prepares both before the one step.
TEST_F(PlayerInputTest, OpenInventoryOrLockedViewStopsMovementAndLookEveryFrame) {
  struct Case {
    const char* name;
    bool openInventory;
    bool lockView;
  };
  for (const Case& c : {Case{"inventory open", true, false}, Case{"view locked", false, true}}) {
    SCOPED_TRACE(c.name);
    InventoryController& inventory = Inventory();
    if (c.openInventory) {
      ASSERT_TRUE(inventory.SetState.Try(ET::InventoryState::Normal));
    }
    hub->ViewLocked.Set(c.lockView);
    Input::SetKey(KeyCode::W, true);
    // These start values are not zero, so finding zero after the step proves that the handler
    // cleared them rather than left them alone.
    hub->LookInput.Set({3, 3});
    hub->MovementInput.Set({1, 0});
    Step();
    EXPECT_EQ(hub->MovementInput.Get(), Vector2());
    EXPECT_EQ(hub->LookInput.Get(), Vector2());
    // Hub and input are shared by both cases, so the key, the lock and the inventory are undone
    // here, or the first case would leak into the second.
    Input::SetKey(KeyCode::W, false);
    hub->ViewLocked.Set(false);
    hearth::DestroyImmediate(&inventory.GetGameObject());
  }
}

TEST_F(PlayerInputTest, TabOpensTheBagAndTheNextTabClosesItWithoutReopening) {
  InventoryController& inventory = Inventory();
  Press(KeyCode::Tab);
  EXPECT_EQ(inventory.State.Get(), ET::InventoryState::Normal);
  Release(KeyCode::Tab);
  // Without this wait the second Tab would fall within the half second in which the state may not
  // change, and the bag would stay open whatever the handler did.
  Step(40);
  Press(KeyCode::Tab);
  EXPECT_TRUE(inventory.IsClosed()) << "the press that closed the bag must not open it again";
}

TEST_F(PlayerInputTest, MouseLooksOnlyWhileTheCursorIsHeld) {
  // The handler takes the cursor during a frame, so one has to pass before mouse movement counts
  // as looking.
  Step();
  EXPECT_TRUE(Input::CursorLocked()) << "the free view holds the cursor";
  Input::MoveMouseBy({10, -4});
  Step();
  EXPECT_NEAR(hub->LookInput.Get().x, 1.5f, 1e-5) << "10 units at the mapping's 0.15";
  EXPECT_NEAR(hub->LookInput.Get().y, -0.6f, 1e-5);

  // Nothing in this fixture uses up the look input, so the earlier turn is cleared by hand. The
  // zero expected below then shows that moving the mouse with a free cursor adds nothing.
  hub->LookInput.Set({});
  Press(KeyCode::Escape);
  EXPECT_FALSE(Input::CursorLocked()) << "Escape frees the cursor";
  Input::MoveMouseBy({10, 0});
  Step();
  EXPECT_EQ(hub->LookInput.Get(), Vector2());
}

// The keys pressed here are left down on purpose, apart from the right mouse button. Two frames
// have passed before the left button goes down, so the cursor is already held and the click counts
// as an attack.
TEST_F(PlayerInputTest, KeysTryTheHubsActions) {
  int interactions = 0, attacks = 0;
  Count(hub->InteractOnce, interactions);
  Count(hub->AttackOnce, attacks);
  Serve(hub->Jump);
  Serve(hub->Aim);
  Press(KeyCode::E);
  EXPECT_EQ(interactions, 1);
  Press(KeyCode::Space);
  EXPECT_TRUE(hub->Jump.Active());
  Press(KeyCode::Mouse0);
  EXPECT_EQ(attacks, 1);
  Press(KeyCode::Mouse1);
  EXPECT_TRUE(hub->Aim.Active());
  Release(KeyCode::Mouse1);
  EXPECT_FALSE(hub->Aim.Active()) << "aiming lasts while the button is held";
  // With this step E has been held for five frames after its press, and the count must still be 1.
  Step();
  EXPECT_EQ(interactions, 1) << "a held key acts once";
}

TEST_F(PlayerInputTest, AClickWithAFreeCursorIsNotAnAttack) {
  int attacks = 0;
  Count(hub->AttackOnce, attacks);
  Press(KeyCode::Escape);
  Release(KeyCode::Escape);
  // A click on a widget keeps the cursor free and does not attack.
  scene.Widget("Panel", 0, 0, 200, 200);
  // Input and the event system each keep a pointer position, so both are told. The point (50, 50)
  // lies inside the panel, which covers 0 to 200 on both axes.
  Input::MoveMouseTo({50, 50});
  scene.events->PointerMove({50, 50});
  Press(KeyCode::Mouse0);
  EXPECT_EQ(attacks, 0);
  EXPECT_FALSE(Input::CursorLocked());
  Release(KeyCode::Mouse0);
  // A click on the world, or on the look pad that stands for it, takes the cursor back.
  scene.Widget("Look Pad", 640, 0, 640, 720).AddComponent<InputSystem::TouchLookPad>();
  // The point (900, 600) is off the panel and inside the pad, which covers 640 to 1280 across and
  // 0 to 720 up.
  scene.events->PointerMove({900, 600});
  Press(KeyCode::Mouse0);
  EXPECT_EQ(attacks, 0) << "the click that takes the cursor back does not attack";
  EXPECT_TRUE(Input::CursorLocked());
}

// The tryers from Serve agree to everything, so a run that does not start was held back by the
// handler. Shift stays down while W is pressed, which shows that the run begins once its
// conditions are met, without a second press of Shift.
TEST_F(PlayerInputTest, ShiftRunsWhileHeldAndOnlyWhenMovingForwardOnTheGround) {
  Serve(hub->Run);
  Serve(hub->Aim);
  ASSERT_TRUE(hub->Aim.TryStart());
  // No movement component is there to report the ground, so the test states it.
  hub->IsGrounded.Set(true);
  Press(KeyCode::LeftShift);
  EXPECT_FALSE(hub->Run.Active()) << "standing still";
  EXPECT_FALSE(hub->Aim.Active()) << "running ends the aim even when it cannot start";
  Press(KeyCode::W);
  EXPECT_TRUE(hub->Run.Active());
  Release(KeyCode::LeftShift);
  EXPECT_FALSE(hub->Run.Active());
}

// SelectBuilda works as a toggle: with the plan in hand the first call starts the selection and
// the next one stops it. With another item it starts nothing and shows a tip in the language of
// the preferences.
TEST_F(PlayerInputTest, BuildingSelectionNeedsTheBuildingPlanInHand) {
  ItemData plan;
  plan.m_Name = "Building Plan";
  ItemData stone;
  stone.m_Name = "Stone";
  Serve(hub->SelectBuildable);
  // Serve only covers starting. The second call needs a stop tryer that agrees as well.
  hub->SelectBuildable.AddStopTryer(Activity::TryerDelegate([]() { return true; }));
  hub->EquippedItem.Set(std::make_shared<SavableItem>(plan, 1));
  handler->SelectBuilda();
  EXPECT_TRUE(hub->SelectBuildable.Active());
  handler->SelectBuilda();
  EXPECT_FALSE(hub->SelectBuildable.Active());

  hearth::GameObject& tips = hearth::GameObject::Create("Tips");
  hearth::GameObject& window = hearth::GameObject::Create("Window");
  window.GetTransform().SetParent(&tips.GetTransform());
  auto* text = window.AddComponent<hearth::Text>();
  auto* tipsys = tips.AddComponent<Tipsys>();
  tipsys->Tipwindow = &window;
  tipsys->tipText = text;
  struct Case {
    const char* language;
    const char* tip;
  };
  // The case without a language must stay first, because the loop sets the preference and does not
  // clear it again. The last case shows that the language name is matched by exact case: "english"
  // falls back to the Chinese tip.
  const Case cases[] = {{nullptr, "必须把建筑图纸持在手中"},
                        {"English", "You have to put Building Plan in your hand"},
                        {"english", "必须把建筑图纸持在手中"}};
  for (const Case& c : cases) {
    hub->EquippedItem.Set(std::make_shared<SavableItem>(stone, 1));
    if (c.language != nullptr) scene.world.Prefs().SetString("Language", c.language);
    handler->SelectBuilda();
    EXPECT_EQ(text->m_Text, c.tip) << (c.language != nullptr ? c.language : "no language");
    EXPECT_FALSE(hub->SelectBuildable.Active());
  }
}

// Follows a click the whole way: canvas, button, its stored call, the PlayerInputButtons
// component, the handler and then the hub. Nothing here hands the handler to that component, so it
// has to find it by itself.
TEST_F(PlayerInputTest, OnScreenButtonsReachTheHandlerThroughTheCanvas) {
  Serve(hub->Jump);
  hearth::GameObject& controls = hearth::GameObject::Create("Touch Controls");
  controls.GetTransform().SetParent(&scene.canvasObject->GetTransform(), false);
  controls.AddComponent<PlayerInputButtons>();
  hearth::GameObject& jump = scene.Widget("Jump", 1100, 40, 96, 96, &controls);
  auto* button = jump.AddComponent<hearth::Button>();
  // The stored call names its target object, component and method as text, so renaming the method
  // in C++ would break the button without a compile error here.
  button->m_OnClick.m_PersistentCalls.push_back({&controls, "PlayerInputButtons", "Jump", ""});
  std::string error;
  ASSERT_TRUE(hearth::ClickWidget(jump, error)) << error;
  EXPECT_TRUE(hub->Jump.Active());
}

TEST_F(PlayerInputTest, JoystickDraggedByThePointerMovesThePlayer) {
  hearth::GameObject& base = scene.Widget("Joystick", 0, 0, 200, 200);
  auto* joystick = base.AddComponent<InputSystem::TouchJoystick>();
  joystick->m_Radius = 60;
  hearth::GameObject& knob = scene.Widget("Knob", 0, 0, 80, 80, &base, false);
  auto* knobRect = knob.GetComponent<hearth::RectTransform>();
  // With anchors and pivot in the middle, the knob's anchored position is its offset from the
  // centre of the base, and zero means at rest.
  knobRect->SetAnchorMin({0.5f, 0.5f});
  knobRect->SetAnchorMax({0.5f, 0.5f});
  knobRect->SetPivot({0.5f, 0.5f});
  joystick->m_Knob = knobRect;
  std::string error;
  // The base covers 0 to 200, so the press lands on its centre, and the distance dragged equals
  // the offset from the centre.
  ASSERT_TRUE(hearth::PointerDownAt({100, 100}, hearth::PointerButton::Left, error)) << error;
  // A drag of 30 units with a radius of 60 gives 0.5, so a short drag walks slower than a full
  // one.
  ASSERT_TRUE(hearth::PointerMoveTo({130, 100}, error));
  Step();
  EXPECT_NEAR(hub->MovementInput.Get().x, 0.5f, 1e-5);
  EXPECT_EQ(knobRect->AnchoredPosition(), Vector2(30, 0));

  // Past the radius the knob stops at its edge: (+50, -80) is held to 60 units along the drag.
  ASSERT_TRUE(hearth::PointerMoveTo({150, 20}, error));
  Step();
  // The drag is 94.3 units long, so the value is about (0.53, -0.85): its length is cut to 1 and
  // its direction kept.
  const Vector2 value = joystick->Value();
  EXPECT_NEAR(value.Magnitude(), 1, 1e-5);
  EXPECT_NEAR(value.x / value.y, 50.0f / -80.0f, 1e-4);
  EXPECT_NEAR(hub->MovementInput.Get().x, value.x, 1e-5);
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal2"), value.x) << "input.json's named axis reads the joystick";

  ASSERT_TRUE(hearth::PointerUpAt({150, 20}, hearth::PointerButton::Left, error));
  Step();
  EXPECT_EQ(joystick->Value(), Vector2());
  EXPECT_EQ(knobRect->AnchoredPosition(), Vector2());
  EXPECT_EQ(hub->MovementInput.Get(), Vector2());
}

// The joystick must follow its own finger, here number 2, and not the one that drives the pointer.
// It also has to work with no knob assigned. The radius is left at its default, and 30 units
// giving 0.5 means that default is 60.
TEST_F(PlayerInputTest, ASecondFingerWorksTheJoystickWhileTheFirstIsElsewhere) {
  hearth::GameObject& base = scene.Widget("Joystick", 0, 0, 200, 200);
  auto* joystick = base.AddComponent<InputSystem::TouchJoystick>();
  Input::TouchDown(1, {900, 400}, true);  // the pointer's finger, on the look pad side
  Input::TouchDown(2, {100, 100});
  Step();
  EXPECT_TRUE(joystick->IsHeld());
  Input::TouchMove(2, {100, 130});
  Step(2);
  EXPECT_NEAR(hub->MovementInput.Get().y, 0.5f, 1e-5);
  Input::TouchUp(2, {100, 130});
  Step(2);
  EXPECT_FALSE(joystick->IsHeld());
  EXPECT_EQ(hub->MovementInput.Get(), Vector2());
}

TEST_F(PlayerInputTest, LookPadTurnsTheViewByTheMappingsSensitivity) {
  hearth::GameObject& pad = scene.Widget("Look Pad", 640, 0, 640, 720);
  pad.AddComponent<InputSystem::TouchLookPad>();
  std::string error;
  // The drag runs from the pad's centre at (960, 360) to (1060, 360), so it is 100 units long and
  // purely sideways.
  ASSERT_TRUE(hearth::DragWidget(pad, Vector2{1060, 360}, hearth::PointerButton::Left, error)) << error;
  EXPECT_NEAR(hub->LookInput.Get().x, 100 * 0.2f, 1e-4) << "Horizontal3 turns 0.2 degrees a unit";
  EXPECT_NEAR(hub->LookInput.Get().y, 0, 1e-4);

  // The first turn is cleared before locking, so a zero afterwards means that the second drag was
  // ignored.
  hub->LookInput.Set({});
  hub->ViewLocked.Set(true);
  ASSERT_TRUE(hearth::DragWidget(pad, Vector2{1060, 360}, hearth::PointerButton::Left, error)) << error;
  EXPECT_EQ(hub->LookInput.Get(), Vector2()) << "a locked view does not turn";
}

TEST_F(PlayerInputTest, TheTouchControlsTemplateLoadsWithItsButtonsBound) {
  std::vector<hearth::ContentError> errors;
  const hearth::ObjectTemplate* loaded = scene.world.GetResources().LoadTemplate("GUI/TouchControls", errors);
  // Each content problem is reported as its own failure, so one run shows them all before the null
  // check ends the test.
  for (const hearth::ContentError& e : errors) ADD_FAILURE() << e.ToString();
  ASSERT_NE(loaded, nullptr);
  hearth::GameObject* controls = scene.world.Instantiate(*loaded, &scene.canvasObject->GetTransform());
  ASSERT_NE(controls, nullptr);
  Serve(hub->Jump);
  hearth::GameObject* jump = controls->GetTransform().Find("Jump") != nullptr
                                 ? &controls->GetTransform().Find("Jump")->GetGameObject()
                                 : nullptr;
  ASSERT_NE(jump, nullptr);
  std::string error;
  // No button is wired up in this test, so the jump can only come from the call stored in the
  // template.
  ASSERT_TRUE(hearth::ClickWidget(*jump, error)) << error;
  EXPECT_TRUE(hub->Jump.Active());
  hearth::Transform* joystick = controls->GetTransform().Find("Joystick");
  ASSERT_NE(joystick, nullptr);
  EXPECT_NE(joystick->GetGameObject().GetComponent<InputSystem::TouchJoystick>()->m_Knob.Get(), nullptr);
}

}  // namespace
}  // namespace Emberwild

namespace Emberwild {
namespace {

// Calls the handler's methods directly, with no key involved, so the refusal has to sit in the
// methods themselves and not in the reading of keys. Both actions would succeed with the bag
// closed.
TEST_F(PlayerInputTest, AttackAndAimDoNothingWhileTheInventoryIsOpen) {
  int attacks = 0;
  Count(hub->AttackOnce, attacks);
  Serve(hub->Aim);
  InventoryController& inventory = Inventory();
  ASSERT_TRUE(inventory.SetState.Try(ET::InventoryState::Normal));
  handler->attack();
  handler->AimTouch();
  EXPECT_EQ(attacks, 0);
  EXPECT_FALSE(hub->Aim.Active());
}

TEST(PlayerInputHandlerWithoutMapping, DisablesItsFrameWorkButKeepsTheButtons) {
  Input::Reset();
  // Declared before the world, so the folder outlives the world that reads from it.
  hearth_test::TempContent content;
  hearth::WorldOptions options;
  options.contentRoot = content.Root();
  hearth::World world(options);
  hearth::LogCapture log;
  hearth::GameObject& object = hearth::GameObject::Create("Player");
  PlayerEventHandler* hub = object.AddComponent<PlayerEventHandler>();
  PlayerInputHandler* handler = object.AddComponent<PlayerInputHandler>();
  // No frame has been stepped yet, so the handler has already switched itself off while being
  // added.
  EXPECT_FALSE(handler->IsEnabled());
  EXPECT_TRUE(log.Contains(hearth::LogLevel::Warning, "input.json is missing"));
  EXPECT_EQ(log.Count(hearth::LogLevel::Error), 0u) << "a content folder may leave the controls out";
  hub->Jump.AddStartTryer(Activity::TryerDelegate([]() { return true; }));
  handler->Jump();
  EXPECT_TRUE(hub->Jump.Active());
  Input::Reset();
}

// A blow wears the held tool without telling its holder; the attack button redraws the
// selected hotbar slot, so its bar shows the wear at once.
TEST(PlayerInputHandlerAttack, RedrawsTheSelectedHotbarSlotAfterTheAttempt) {
  Input::Reset();
  hearth::World world;
  ASSERT_TRUE(world.LoadSceneNow("forest2"));
  // Half a second lets the level set itself up. The refresh listener is added after this, so
  // redraws from loading are not counted.
  for (int i = 0; i < 30; ++i) world.Step(kFrame);
  PlayerEventHandler* hub = GameController::LocalPlayer();
  auto* handler = hearth::FindObjectOfType<PlayerInputHandler>(true);
  auto* hotbar = hearth::FindObjectOfType<Hotbar>(true);
  ASSERT_TRUE(hub != nullptr && handler != nullptr && hotbar != nullptr);
  Slot* slot = hotbar->SelectedSlot();
  ASSERT_TRUE(slot != nullptr && slot->HasItem()) << "the level starts with its hatchet in hand";
  ItemProperty::Value* durability = slot->CurrentItem()->GetPropertyValue("Durability");
  ASSERT_NE(durability, nullptr);
  int refreshed = 0;
  slot->Refreshed.AddListener(Callback<void(Slot&)>([&refreshed](Slot&) { ++refreshed; }));
  hub->AttackOnce.SetTryer(Callback<bool()>([durability] {
    durability->SetValue(ItemProperty::Type::Float, ItemProperty::Float(25, durability->Float().Default()));
    return false;
  }));

  handler->attack();
  EXPECT_EQ(refreshed, 1) << "refused or not, the slot is redrawn";
  EXPECT_FLOAT_EQ(slot->m_DurabilityBar.m_Durability, 0.25f);
  Input::Reset();
}

}  // namespace
}  // namespace Emberwild
