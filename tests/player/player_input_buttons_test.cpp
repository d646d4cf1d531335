/*
 * Feeds raw input and player state to the touch controls and reads which of them show. Two
 * mechanisms are covered: the whole set fades in or out through the canvas group on its root, by
 * the last kind of input used, while single buttons are activated or deactivated by their own
 * condition. A test sets input or state, calls Step so that the controls can react, and then
 * looks. The last test calls the button handlers by name.
 */
#include "player/player_input_buttons.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hearth/canvas_group.h"
#include "hearth/input.h"
#include "hearth/log.h"
#include "hearth/ui_fixture.h"
#include "hub/player_event_handler.h"
#include "player/button_condition.h"
#include "player/player_input_handler.h"

namespace Emberwild {
namespace {

using hearth::Input;

constexpr double kFrame = 1.0 / 60;

// The touch controls' root with one button per condition, and the local player.
class PlayerInputButtonsTest : public ::testing::Test {
 protected:
  PlayerInputButtonsTest() {
    // Input is global state, so it is cleared before the scene is used and again in the
    // destructor; a key or finger left down would otherwise reach the next test.
    Input::Reset();
    hearth::GameObject& player = hearth::GameObject::Create("Player");
    player.SetTag("Player");
    hub = player.AddComponent<PlayerEventHandler>();
    handler = player.AddComponent<PlayerInputHandler>();
    tasks = &scene.Widget("Task List", 900, 500, 200, 150);
    // The task list is the only panel given to the handler, and the settings check below depends
    // on that.
    handler->GameTask = tasks;
    root = &scene.Widget("Touch Controls", 0, 0, 1280, 720, nullptr, false);
    buttons = root->AddComponent<PlayerInputButtons>();
  }
  ~PlayerInputButtonsTest() override { Input::Reset(); }

  // The button is a child of the controls' root. Its condition is set before the next step, which
  // is when it is first expected to have an effect.
  hearth::GameObject& Button(const std::string& name, ButtonWhen when) {
    hearth::GameObject& button = scene.Widget(name, 10, 10, 50, 50, root);
    button.AddComponent<ButtonCondition>()->m_ShowWhen = when;
    return button;
  }

  // One input frame goes with one world step. Input set before the call is what that step sees, so
  // a press and its release need a Step between them to be noticed.
  void Step() {
    Input::BeginFrame();
    scene.world.Step(kFrame);
  }

  hearth::LogCapture log;
  hearth_test::UiScene scene;
  PlayerEventHandler* hub = nullptr;
  PlayerInputHandler* handler = nullptr;
  hearth::GameObject* tasks = nullptr;
  hearth::GameObject* root = nullptr;
  PlayerInputButtons* buttons = nullptr;
};

TEST_F(PlayerInputButtonsTest, WithAMouseTheTouchControlsStayHiddenUntilAFirstTouchThenShow) {
  struct Case {
    const char* name;
    bool mouse;
    bool touch;
    bool shown;
  };
  const Case cases[] = {
      {"no mouse: a phone or the headless driver", false, false, true},
      {"a mouse and no touch yet", true, false, false},
      {"a mouse and a touch", true, true, true},
  };
  for (const Case& c : cases) {
    Input::Reset();
    // Comes after the reset, so that a mouse from the case before cannot carry over.
    Input::SetMousePresent(c.mouse);
    if (c.touch) {
      Input::TouchDown(1, {400, 300});
      Step();
      Input::TouchUp(1, {400, 300});
    }
    // The finger is already up during these steps, so the controls must remember the touch and not
    // merely react to a finger on the screen.
    Step();
    Step();
    // Hiding goes through the group, so all three values are checked: with alpha 0 alone,
    // invisible buttons would still take presses.
    const hearth::CanvasGroup::Combined group = hearth::CanvasGroup::Of(*root);
    EXPECT_EQ(group.alpha, c.shown ? 1 : 0) << c.name;
    EXPECT_EQ(group.blocksRaycasts, c.shown) << c.name << ": hidden buttons take no press";
    EXPECT_EQ(group.interactable, c.shown) << c.name;
  }
}

// The last input decides on a desktop with a touch screen: a finger shows the controls, and the
// keys, the mouse or its wheel hide them again, but not while a finger is still down.
TEST_F(PlayerInputButtonsTest, OnADesktopTheLastInputDecidesWhetherTheTouchControlsShow) {
  using hearth::KeyCode;
  // Touch, Key and Click are whole presses, with the release seen by the step that follows.
  // FingerDown and FingerUp are apart, so other input can arrive while the finger rests on the
  // screen.
  enum class Feed { Touch, FingerDown, FingerUp, Key, Click, MouseMove, MouseStill, Wheel };
  struct Case {
    const char* name;
    std::vector<Feed> feeds;
    bool shown;
  } cases[] = {
      {"a touch shows them", {Feed::Touch}, true},
      {"a key after the touch hides them", {Feed::Touch, Feed::Key}, false},
      {"a click after the touch hides them", {Feed::Touch, Feed::Click}, false},
      {"the mouse moved after the touch hides them", {Feed::Touch, Feed::MouseMove}, false},
      {"the mouse put where it was does not", {Feed::Touch, Feed::MouseStill}, true},
      {"the wheel after the touch hides them", {Feed::Touch, Feed::Wheel}, false},
      {"a key while a finger is down does not", {Feed::FingerDown, Feed::Key}, true},
      {"nor once that finger lifts", {Feed::FingerDown, Feed::Key, Feed::FingerUp}, true},
      {"a touch after the keys shows them again", {Feed::Touch, Feed::Key, Feed::Touch}, true},
  };
  for (const Case& c : cases) {
    Input::Reset();
    Input::SetMousePresent(true);
    // Parks the pointer at a known place: MouseStill sends the same (10, 10) again and must not
    // count, while MouseMove goes 30 further along x.
    Input::MoveMouseTo({10, 10});
    for (Feed feed : c.feeds) {
      switch (feed) {
        case Feed::Touch: Input::TouchDown(1, {400, 300}); Step(); Input::TouchUp(1, {400, 300}); break;
        // This finger has an id of its own and stays down until FingerUp. A key pressed meanwhile
        // is dropped, not saved up, so the controls still show after the finger lifts.
        case Feed::FingerDown: Input::TouchDown(2, {100, 100}); break;
        case Feed::FingerUp: Input::TouchUp(2, {100, 100}); break;
        case Feed::Key: Input::SetKey(KeyCode::W, true); Step(); Input::SetKey(KeyCode::W, false); break;
        case Feed::Click: Input::SetKey(KeyCode::Mouse0, true); Step(); Input::SetKey(KeyCode::Mouse0, false); break;
        case Feed::MouseMove: Input::MoveMouseTo({40, 10}); break;
        case Feed::MouseStill: Input::MoveMouseTo({10, 10}); break;
        case Feed::Wheel: Input::Scroll(1); break;
      }
      // Runs after each feed, so the inputs arrive in separate frames and their order is clear.
      Step();
    }
    Step();
    EXPECT_EQ(hearth::CanvasGroup::Of(*root).alpha, c.shown ? 1 : 0) << c.name;
  }
}

TEST_F(PlayerInputButtonsTest, EachConditionalButtonShowsOnlyWhileItsConditionHolds) {
  hearth::GameObject& always = Button("Always", ButtonWhen::Always);
  hearth::GameObject& closedBag = Button("Bag", ButtonWhen::InventoryClosed);
  hearth::GameObject& openBag = Button("Close Bag", ButtonWhen::InventoryOpen);
  hearth::GameObject& building = Button("Stop Building", ButtonWhen::Building);
  hearth::GameObject& placing = Button("Place", ButtonWhen::Placing);
  hearth::GameObject& taskShown = Button("Close Tasks", ButtonWhen::GameTaskShown);
  hearth::GameObject& taskHidden = Button("Tasks", ButtonWhen::GameTaskHidden);
  // The handler has no settings panel. A missing panel counts as neither shown nor hidden, so even
  // the button for a hidden one stays away.
  hearth::GameObject& noSetting = Button("Settings", ButtonWhen::SettingHidden);
  Step();
  EXPECT_TRUE(always.ActiveSelf());
  EXPECT_TRUE(closedBag.ActiveSelf()) << "no inventory counts as closed";
  EXPECT_FALSE(openBag.ActiveSelf());
  EXPECT_FALSE(building.ActiveSelf());
  EXPECT_FALSE(placing.ActiveSelf()) << "no piece chosen";
  EXPECT_TRUE(taskShown.ActiveSelf());
  EXPECT_FALSE(taskHidden.ActiveSelf());
  EXPECT_FALSE(noSetting.ActiveSelf()) << "a panel the handler does not have has no buttons";

  // ForceStart begins the activity without asking any tryer, as none has been set for it here.
  hub->SelectBuildable.ForceStart();
  tasks->SetActive(false);
  Step();
  EXPECT_TRUE(building.ActiveSelf());
  EXPECT_FALSE(taskShown.ActiveSelf());
  EXPECT_TRUE(taskHidden.ActiveSelf());
}

// The stick and the action buttons give way while the view is locked (the building wheel takes
// the screen), so they never lie under it; they come back when the view is free.
TEST_F(PlayerInputButtonsTest, TheFreeViewButtonsHideWhileTheViewIsLocked) {
  hearth::GameObject& stick = Button("Joystick", ButtonWhen::ViewFree);
  hearth::GameObject& build = Button("Build", ButtonWhen::Always);
  const struct {
    bool locked;
    bool shown;
  } frames[] = {{false, true}, {true, false}, {false, true}};
  // The last frame unlocks the view again, which shows that the stick returns and is not hidden
  // for good. The other button stays throughout, so the lock touches only those that ask for a
  // free view.
  for (const auto& frame : frames) {
    hub->ViewLocked.Set(frame.locked);
    Step();
    EXPECT_EQ(stick.ActiveSelf(), frame.shown) << (frame.locked ? "locked" : "free");
    EXPECT_TRUE(build.ActiveSelf());
  }
}

TEST_F(PlayerInputButtonsTest, TheNewButtonsReachTheirHandlers) {
  Step();
  const hearth::TypeInfo& type = PlayerInputButtons::StaticType();
  std::string error;
  // Looks the handler up by its name in the type's table and calls it without arguments, so a
  // renamed or unregistered handler fails here. A failed ASSERT leaves only the lambda, and the
  // test goes on with its next line.
  auto press = [&](const char* handlerName) {
    const hearth::HandlerInfo* info = type.FindHandler(handlerName);
    ASSERT_NE(info, nullptr) << handlerName;
    ASSERT_TRUE(info->invoke(buttons, {}, error)) << error;
  };
  // Closing comes first because the task list starts out shown; opening it first would prove
  // nothing.
  press("CloseGameTask");
  EXPECT_FALSE(tasks->ActiveSelf());
  press("OpenGameTask");
  EXPECT_TRUE(tasks->ActiveSelf());

  hub->SelectBuildable.ForceStart();
  // The stop tryer agrees, so the button's request to end building goes through.
  hub->SelectBuildable.AddStopTryer(Activity::TryerDelegate([]() { return true; }));
  press("CloseBuild");
  EXPECT_FALSE(hub->SelectBuildable.Active());

  int placed = 0;
  // The tryer counts its calls, so the check below proves that one press places one object, not
  // two.
  hub->PlaceObject.SetTryer(Attempt<>::TryerDelegate([&placed]() {
    ++placed;
    return true;
  }));
  // Set before the press, so the placing is asked for while a preview may be shown.
  hub->CanShowObjectPreview.Set(true);
  press("PlaceBuilding");
  EXPECT_EQ(placed, 1);
}

}  // namespace
}  // namespace Emberwild
