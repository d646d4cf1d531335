/*
 * Covers a window that is never deactivated to close it: opening and closing work through the
 * alpha, interactable and raycast settings of its group and through its scale. Input changes at
 * once while the look follows over game frames, so the tests step the world by hand to see the
 * fade. A window can be driven by direct calls, by a state value it follows or by conditions
 * polled each frame. The later tests also destroy the window and the state's owner in either
 * order, since the two are linked while following.
 */
#include "framework/window.h"

#include <gtest/gtest.h>

#include "hearth/type_registry.h"
#include "hearth/ui_button.h"
#include "hearth/ui_driver.h"
#include "hearth/ui_fixture.h"

namespace {

using Emberwild::Window;
using hearth_test::UiScene;

constexpr double kFrame = 1.0 / 60;

// The numbers matter, because a window keeps the state it waits for as a plain int in
// m_TriggerState.
enum class Screen { Closed = 0, Normal = 1, Loot = 2, Furnace = 3 };

// Holds a followed state, as the inventory controller will.
class StateHolder : public hearth::Behaviour {
  HEARTH_TYPE(StateHolder, hearth::Behaviour)
 public:
  // Lives and dies with this component, which the lifetime tests below rely on.
  Emberwild::Value<Screen> State{Screen::Closed};
};
HEARTH_REGISTER(StateHolder) {}

// The scale of 2 is deliberate: it shows that the window multiplies the scale it was given instead
// of setting a fixed one.
Window& MakeWindow(UiScene& scene, const std::string& name = "Window") {
  hearth::GameObject& object = scene.Widget(name, 0, 0, 1280, 720, nullptr, false);
  object.GetTransform().SetLocalScale({2, 2, 2});
  return *object.AddComponent<Window>();
}

// Reading x is enough, as MakeWindow gives the three axes the same scale.
float Scale(const Window& window) { return window.GetTransform().LocalScale().x; }

TEST(WindowOpening, AWindowClosedAtCreationIsInvisibleAndTakesNoPointer) {
  UiScene scene;
  Window& window = MakeWindow(scene);
  EXPECT_FALSE(window.IsOpen());
  EXPECT_EQ(window.Group().m_Alpha, 0);
  EXPECT_FALSE(window.Group().m_Interactable);
  EXPECT_FALSE(window.Group().m_BlocksRaycasts);
  EXPECT_FLOAT_EQ(Scale(window), 2 * window.m_ClosedScale);
}

TEST(WindowOpening, AWindowOpenOnStartIsOpenFromItsCreation) {
  UiScene scene;
  hearth::GameObject& object = scene.Widget("Window", 0, 0, 100, 100, nullptr, false);
  // Switched off while the component is added, so that m_OpenOnStart is already set when the
  // window first becomes active.
  object.SetActive(false);
  Window* window = object.AddComponent<Window>();
  window->m_OpenOnStart = true;
  object.SetActive(true);
  EXPECT_TRUE(window->IsOpen());
  EXPECT_EQ(window->Group().m_Alpha, 1);
  EXPECT_TRUE(window->Group().m_BlocksRaycasts);
  EXPECT_FLOAT_EQ(Scale(*window), 1);
}

TEST(WindowOpening, OpeningIsInteractiveAtOnceAndFadesInOverTheDuration) {
  UiScene scene;
  Window& window = MakeWindow(scene);
  std::vector<bool> told;
  // Collects the notifications, to show at the end that opening an open window sends no second
  // one.
  window.OpenChanged.AddListener([&told](bool open) { told.push_back(open); });
  window.Open();
  EXPECT_TRUE(window.IsOpen());
  EXPECT_TRUE(window.Group().m_Interactable);
  EXPECT_TRUE(window.Group().m_BlocksRaycasts);
  float last = window.Group().m_Alpha;
  int frames = 0;
  // The limit of 100 frames ends the loop even if the fade never reaches 1.
  while (window.Group().m_Alpha < 1 && frames < 100) {
    scene.world.Step(kFrame);
    ++frames;
    EXPECT_GT(window.Group().m_Alpha, last) << "frame " << frames;
    last = window.Group().m_Alpha;
  }
  // Game frames, not wall time: 0.15 s at 60 frames a second.
  EXPECT_GE(frames, 9);
  // 0.15 s times 60 is 9 frames; one more is allowed for rounding in the summed time.
  EXPECT_LE(frames, 10);
  EXPECT_EQ(window.Group().m_Alpha, 1);
  EXPECT_FLOAT_EQ(Scale(window), 2);
  window.Open();
  EXPECT_EQ(told, std::vector<bool>{true});
}

// The same click is tried before and after closing. It must fail straight after Close(), before a
// single frame has passed, so a fading window cannot be used by accident.
TEST(WindowOpening, AClosedWindowStaysActiveButItsWidgetsCannotBeUsed) {
  UiScene scene;
  Window& window = MakeWindow(scene);
  window.SetOpen(true, true);
  hearth::GameObject& object = scene.Widget("Close", 100, 100, 80, 40, &window.GetGameObject());
  auto& button = *object.AddComponent<hearth::Button>();
  int clicks = 0;
  button.m_OnClick.AddListener([&clicks] { ++clicks; });
  std::string error;
  ASSERT_TRUE(hearth::ClickWidget(object, error)) << error;

  window.Close();
  EXPECT_FALSE(hearth::ClickWidget(object, error));
  EXPECT_FALSE(button.Click());
  // Half a second, well past the fade; the object is still active then, and only its alpha has
  // gone to 0.
  for (int i = 0; i < 30; ++i) scene.world.Step(kFrame);
  EXPECT_TRUE(window.GetGameObject().ActiveInHierarchy());
  EXPECT_EQ(window.Group().m_Alpha, 0);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(button.VisualState(), hearth::SelectionState::Disabled);
}

// An inactive object gets no more frames to finish its fade, so switching it off after one frame
// must jump to the end values: alpha 1 and the full scale of 2.
TEST(WindowOpening, AWindowSwitchedOffWhileAnimatingEndsAsItWasAsked) {
  UiScene scene;
  Window& window = MakeWindow(scene);
  window.Open();
  scene.world.Step(kFrame);
  window.GetGameObject().SetActive(false);
  EXPECT_EQ(window.Group().m_Alpha, 1);
  EXPECT_FLOAT_EQ(Scale(window), 2);
}

TEST(WindowOpening, OpenCloseAndToggleAreBoundHandlers) {
  UiScene scene;
  Window& window = MakeWindow(scene);
  const hearth::TypeInfo* owner = nullptr;
  const hearth::HandlerInfo* toggle = window.GetType().FindHandler("Toggle", &owner);
  ASSERT_NE(toggle, nullptr);
  std::string error;
  // A handler expects a pointer to the type that declares it, which FindHandler reports through
  // owner; the window is cast to that type before the call.
  ASSERT_TRUE(toggle->invoke(owner->Cast(&window), {}, error)) << error;
  EXPECT_TRUE(window.IsOpen());
  ASSERT_NE(window.GetType().FindHandler("Close"), nullptr);
  ASSERT_NE(window.GetType().FindHandler("Open"), nullptr);
}

// ---- triggers ----

TEST(WindowTriggers, AFollowedStateOpensTheWindowAsItsOpenTriggerSays) {
  // For InventoryOpened any state tried other than Closed opens the window; for SpecificState only
  // Furnace, the value put in m_TriggerState, does. A Manual window ends up closed in both of its
  // cases.
  struct Case {
    Window::OpenTrigger trigger;
    Screen state;
    bool open;
  } cases[] = {
      {Window::OpenTrigger::InventoryOpened, Screen::Normal, true},
      {Window::OpenTrigger::InventoryOpened, Screen::Furnace, true},
      {Window::OpenTrigger::InventoryOpened, Screen::Closed, false},
      {Window::OpenTrigger::SpecificState, Screen::Furnace, true},
      {Window::OpenTrigger::SpecificState, Screen::Loot, false},
      {Window::OpenTrigger::SpecificState, Screen::Closed, false},
      {Window::OpenTrigger::Manual, Screen::Normal, false},
      {Window::OpenTrigger::Manual, Screen::Closed, false},
  };
  for (const Case& c : cases) {
    UiScene scene;
    StateHolder& holder = *hearth::GameObject::Create("Inventory").AddComponent<StateHolder>();
    // Starts on a different value, so the Set further down is a real change.
    holder.State.Set(c.state == Screen::Closed ? Screen::Normal : Screen::Closed);
    Window& window = MakeWindow(scene);
    window.m_OpenTrigger = c.trigger;
    window.m_TriggerState = static_cast<int>(Screen::Furnace);
    // Starts as the opposite of the expected result; a window that ignored the state would fail
    // every case.
    window.SetOpen(!c.open, true);
    window.FollowState(holder.State, &holder);
    holder.State.Set(c.state);
    EXPECT_EQ(window.IsOpen(), c.open) << static_cast<int>(c.trigger) << " on " << static_cast<int>(c.state);
  }
}

// Two ways to end the link: StopFollowing keeps the window alive but deaf to the state, and
// destroying the window must remove its listener from a state that lives on.
TEST(WindowTriggers, AWindowStopsFollowingWhenToldOrDestroyed) {
  UiScene scene;
  StateHolder& holder = *hearth::GameObject::Create("Inventory").AddComponent<StateHolder>();
  Window& window = MakeWindow(scene);
  window.m_OpenTrigger = Window::OpenTrigger::InventoryOpened;
  window.FollowState(holder.State, &holder);
  window.StopFollowing();
  holder.State.Set(Screen::Normal);
  EXPECT_FALSE(window.IsOpen());

  window.FollowState(holder.State, &holder);
  hearth::DestroyImmediate(&window.GetGameObject());
  holder.State.Set(Screen::Closed);  // must not reach the destroyed window
  SUCCEED();
}

// The reverse order: the state goes first with its holder, and the window's own clean-up must then
// not reach back into it. Getting to the end without a crash is the whole check.
TEST(WindowTriggers, AWindowOutlivingItsStateLeavesItAlone) {
  UiScene scene;
  StateHolder& holder = *hearth::GameObject::Create("Inventory").AddComponent<StateHolder>();
  Window& window = MakeWindow(scene);
  window.FollowState(holder.State, &holder);
  hearth::DestroyImmediate(&holder.GetGameObject());
  hearth::DestroyImmediate(&window.GetGameObject());
  SUCCEED();
}

// The conditions are polled as the world steps. With held going true, true, false, true, false,
// the follower copies it, while the toggler acts only on steps 1 and 4, where it turns true: it
// opens on the first and closes on the second.
TEST(WindowTriggers, PolledConditionsOpenWhileTheyHoldOrToggleWhenTheyRise) {
  UiScene scene;
  Window& follower = MakeWindow(scene, "Follower");
  Window& toggler = MakeWindow(scene, "Toggler");
  // Both conditions capture this by reference, so it has to stay alive for as long as the world is
  // stepped.
  bool held = false;
  follower.AddTrigger([&held] { return held; }, Window::TriggerAction::OpenWhile);
  toggler.AddTrigger([&held] { return held; }, Window::TriggerAction::ToggleOnRise);
  struct Step {
    bool held;
    bool follower, toggler;
  } steps[] = {
      {true, true, true}, {true, true, true}, {false, false, true}, {true, true, false}, {false, false, false}};
  for (const Step& step : steps) {
    held = step.held;
    scene.world.Step(kFrame);
    EXPECT_EQ(follower.IsOpen(), step.follower) << "held " << step.held;
    EXPECT_EQ(toggler.IsOpen(), step.toggler) << "held " << step.held;
  }
}

}  // namespace
