// SDL's events fed into hearth::Input and the event system, as the window's loop does.
#include "hearth/sdl/sdl_input.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "hearth/input.h"
#include "hearth/ui_button.h"
#include "hearth/ui_fixture.h"

namespace {

using hearth::Input;
using hearth::KeyCode;

// A window of half the screen's size in points, as on a display of double density.
constexpr hearth::sdl::ViewInfo kView{640, 360};

// Input is reached through static calls, so a key left down by one test would still be down in the
// next. It is reset both before and after each test.
class SdlInputTest : public ::testing::Test {
 protected:
  SdlInputTest() {
    Input::Reset();
    scene.canvas->SetReferenceResolution({0, 0});
  }
  ~SdlInputTest() override { Input::Reset(); }

  void Feed(const SDL_Event& event) { hearth::sdl::FeedEvent(event, scene.world, kView); }
  // Feeding an event does not advance a frame. Tests that ask about keys or buttons going down or
  // up in a frame call this first; clicks and the pointer's state are checked straight after Feed.
  void Step() { scene.world.Step(1.0 / 60); }

  // The position is in window points counted from the upper left, as SDL reports the mouse.
  SDL_Event MouseButton(Uint32 type, Uint8 button, int x, int y) {
    SDL_Event event{};
    event.type = type;
    event.button.button = button;
    event.button.x = x;
    event.button.y = y;
    return event;
  }
  // SDL gives a finger's place as fractions of the window from 0 to 1, with y growing downwards,
  // not as points.
  SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event event{};
    event.type = type;
    event.tfinger.fingerId = id;
    event.tfinger.x = x;
    event.tfinger.y = y;
    return event;
  }

  hearth_test::UiScene scene;
};

// Only the scancode is filled in, so a lookup by the key's symbol would find nothing here. That
// keeps W in the same place on every keyboard layout.
TEST_F(SdlInputTest, KeysArriveByTheirPlaceOnTheKeyboard) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.keysym.scancode = SDL_SCANCODE_W;
  Feed(event);
  event.key.keysym.scancode = SDL_SCANCODE_1;
  Feed(event);
  event.key.keysym.scancode = SDL_SCANCODE_LSHIFT;
  Feed(event);
  Step();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::W));
  EXPECT_TRUE(Input::GetKey(KeyCode::Alpha1));
  EXPECT_TRUE(Input::GetKey(KeyCode::LeftShift));
}

TEST_F(SdlInputTest, MouseClicksReachWidgetsInScreenUnitsFromTheLowerLeft) {
  hearth::GameObject& widget = scene.Widget("Button", 80, 80, 40, 40);
  auto& button = scene.Add<hearth::Button>(widget);
  int clicks = 0;
  button.m_OnClick.AddListener([&clicks]() { ++clicks; });
  // Window point (50, 310) of a 640 x 360 window is screen (100, 100) of 1280 x 720.
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.x = 50;
  motion.motion.y = 310;
  Feed(motion);
  Feed(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 50, 310));
  Feed(MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 50, 310));
  EXPECT_EQ(clicks, 1);
  // Both axes double and y turns over: x is 50 * 2 = 100, y is (360 - 310) * 2 = 100.
  EXPECT_NEAR(Input::MousePosition().x, 100, 1e-3);
  EXPECT_NEAR(Input::MousePosition().y, 100, 1e-3);
  Feed(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 50, 310));
  Step();
  EXPECT_TRUE(Input::GetMouseButtonDown(1));
  // The left button went down and up before this single step, and its release must still be seen
  // in it, so a click shorter than a frame is not lost.
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
}

TEST_F(SdlInputTest, TheFirstFingerIsThePointerAndTheOthersAreTouchesOnly) {
  Feed(Finger(SDL_FINGERDOWN, 11, 0.25f, 0.75f));
  Feed(Finger(SDL_FINGERDOWN, 12, 0.75f, 0.5f));
  Step();
  ASSERT_EQ(Input::TouchCount(), 2);
  EXPECT_TRUE(Input::Touches()[0].pointer);
  // 0.25 of 1280 is 320, and 0.75 down from the top leaves 0.25 of 720, which is 180. The second
  // finger would be at (960, 360).
  EXPECT_EQ(Input::Touches()[0].position, hearth::Vector2(320, 180));
  EXPECT_FALSE(Input::Touches()[1].pointer);
  EXPECT_TRUE(scene.events->IsPressed(hearth::PointerButton::Left));
  EXPECT_EQ(scene.events->PointerPosition(), hearth::Vector2(320, 180)) << "the second finger did not move the pointer";
  Feed(Finger(SDL_FINGERUP, 11, 0.25f, 0.75f));
  // The first finger's release lets go of the pointer although the second finger is still down.
  EXPECT_FALSE(scene.events->IsPressed(hearth::PointerButton::Left));
}

TEST_F(SdlInputTest, SticksCountUpwardsLikeTheScreen) {
  SDL_Event event{};
  event.type = SDL_CONTROLLERAXISMOTION;
  event.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
  // SDL's axis is negative when the stick is pushed up, and its lowest value lies one further from
  // zero than its highest, 32767. Dividing by 32767 without a clamp would give about 1.00003,
  // which the check refuses.
  event.caxis.value = -32768;
  Feed(event);
  EXPECT_FLOAT_EQ(Input::DeviceAxis(hearth::DeviceAxes::kGamepadLeftY), 1);
}

TEST_F(SdlInputTest, LosingTheFocusReleasesHeldKeys) {
  Input::SetKey(KeyCode::W, true);
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  Feed(event);
  EXPECT_FALSE(Input::GetKey(KeyCode::W));
}

TEST_F(SdlInputTest, TheListenerHearsWhatReachesTheInputInOrderAndNoKeyRepeats) {
  std::vector<hearth::sdl::FedInput> heard;
  hearth::sdl::SetFeedListener([&](const hearth::sdl::FedInput& fed) { heard.push_back(fed); });
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.scancode = SDL_SCANCODE_W;
  Feed(key);
  // SDL sends a held key as further key-down events with this field set; the listener must hear
  // none of them.
  key.key.repeat = 1;
  Feed(key);
  Feed(key);
  Feed(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20));
  key.type = SDL_KEYUP;
  key.key.repeat = 0;
  Feed(key);
  // The listener holds a reference to the local vector, so it is taken off before the test ends.
  // The key fed after that must not be heard.
  hearth::sdl::SetFeedListener({});
  Feed(key);
  using Kind = hearth::sdl::FedInput::Kind;
  // One entry for the key going down, none for the two repeats, two for the mouse button (a key,
  // then the pointer) and one for the key going up.
  ASSERT_EQ(heard.size(), 4u);
  EXPECT_TRUE(heard[0].kind == Kind::Key && heard[0].key == KeyCode::W && heard[0].down);
  EXPECT_TRUE(heard[1].kind == Kind::Key && heard[1].key == KeyCode::Mouse0 && heard[1].down);
  EXPECT_EQ(heard[2].kind, Kind::PointerDown);
  EXPECT_TRUE(heard[3].kind == Kind::Key && heard[3].key == KeyCode::W && !heard[3].down);
}

}  // namespace
