/*
 * Translates each SDL event into calls on Input and, for the mouse and one finger, on the world's
 * event system. FeedEvent is the way in: it brings the cursor lock up to date, fills in a missing
 * window size, then maps key codes or positions for the event's type. Whatever is fed is told to
 * the listener first and applied second, with the same values, so the order told is the order
 * applied. The listener and the pointer finger are file-wide state with no lock around them,
 * shared by every world fed here.
 */
#include "hearth/sdl/sdl_input.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include "hearth/input.h"
#include "hearth/screen.h"
#include "hearth/ui_event_system.h"
#include "hearth/world.h"

namespace hearth::sdl {
namespace {

// The finger that drives the event system's pointer; none while no finger is down.
constexpr SDL_FingerID kNoFinger = -1;
// Claimed by a touch down while it is free, and given back only when that same finger lifts.
SDL_FingerID g_PointerFinger = kNoFinger;
FeedListener g_Listener;

// ---- what is fed, told to the listener first ----

void Tell(FedInput fed) {
  // Calling an empty std::function throws, so no listener has to mean no call.
  if (g_Listener) g_Listener(fed);
}

// Keyboard, mouse buttons and gamepad buttons all end here. The lookups answer None for what they
// do not map, and that stops here, so neither the listener nor Input hears of it.
void FeedKey(KeyCode key, bool down) {
  if (key == KeyCode::None) return;
  Tell({.kind = FedInput::Kind::Key, .key = key, .down = down});
  Input::SetKey(key, down);
}

// Hides the event system's own call behind the telling; a direct events.PointerDown elsewhere in
// this file would go unreported to the listener.
void PointerDown(EventSystem& events, Vector2 at, PointerButton button) {
  Tell({.kind = FedInput::Kind::PointerDown, .position = at, .button = button});
  events.PointerDown(at, button);
}

void PointerMove(EventSystem& events, Vector2 at) {
  Tell({.kind = FedInput::Kind::PointerMove, .position = at});
  events.PointerMove(at);
}

void PointerUp(EventSystem& events, Vector2 at, PointerButton button) {
  Tell({.kind = FedInput::Kind::PointerUp, .position = at, .button = button});
  events.PointerUp(at, button);
}

// Scancodes name a key's place on the keyboard, not its letter, so the result does not change with
// the layout. The three ranges are mapped by offset, which needs KeyCode to keep A to Z, Alpha1 to
// Alpha9 and F1 to F12 consecutive: SDL_SCANCODE_C is two past A and gives KeyCode::A plus 2.
KeyCode FromScancode(SDL_Scancode code) {
  if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (code - SDL_SCANCODE_A));
  if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha1) + (code - SDL_SCANCODE_1));
  if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F12)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (code - SDL_SCANCODE_F1));
  switch (code) {
    // SDL puts 0 after 9, outside the range from 1 to 9 above.
    case SDL_SCANCODE_0: return KeyCode::Alpha0;
    case SDL_SCANCODE_SPACE: return KeyCode::Space;
    case SDL_SCANCODE_TAB: return KeyCode::Tab;
    case SDL_SCANCODE_ESCAPE: return KeyCode::Escape;
    // A phone's back key is the game's Escape: it closes what is open and pauses.
    case SDL_SCANCODE_AC_BACK: return KeyCode::Escape;
    case SDL_SCANCODE_RETURN: return KeyCode::Return;
    case SDL_SCANCODE_BACKSPACE: return KeyCode::Backspace;
    case SDL_SCANCODE_DELETE: return KeyCode::Delete;
    case SDL_SCANCODE_LSHIFT: return KeyCode::LeftShift;
    case SDL_SCANCODE_RSHIFT: return KeyCode::RightShift;
    case SDL_SCANCODE_LCTRL: return KeyCode::LeftControl;
    case SDL_SCANCODE_RCTRL: return KeyCode::RightControl;
    case SDL_SCANCODE_LALT: return KeyCode::LeftAlt;
    case SDL_SCANCODE_RALT: return KeyCode::RightAlt;
    case SDL_SCANCODE_UP: return KeyCode::UpArrow;
    case SDL_SCANCODE_DOWN: return KeyCode::DownArrow;
    case SDL_SCANCODE_LEFT: return KeyCode::LeftArrow;
    case SDL_SCANCODE_RIGHT: return KeyCode::RightArrow;
    default: return KeyCode::None;
  }
}

KeyCode FromGamepad(Uint8 button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A: return KeyCode::GamepadSouth;
    case SDL_CONTROLLER_BUTTON_B: return KeyCode::GamepadEast;
    case SDL_CONTROLLER_BUTTON_X: return KeyCode::GamepadWest;
    case SDL_CONTROLLER_BUTTON_Y: return KeyCode::GamepadNorth;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return KeyCode::GamepadLeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return KeyCode::GamepadRightShoulder;
    case SDL_CONTROLLER_BUTTON_BACK: return KeyCode::GamepadBack;
    case SDL_CONTROLLER_BUTTON_START: return KeyCode::GamepadStart;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK: return KeyCode::GamepadLeftStick;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return KeyCode::GamepadRightStick;
    default: return KeyCode::None;
  }
}

// Null for an axis without a name here; FeedEvent then drops the event.
const char* GamepadAxis(Uint8 axis) {
  switch (axis) {
    case SDL_CONTROLLER_AXIS_LEFTX: return DeviceAxes::kGamepadLeftX;
    case SDL_CONTROLLER_AXIS_LEFTY: return DeviceAxes::kGamepadLeftY;
    case SDL_CONTROLLER_AXIS_RIGHTX: return DeviceAxes::kGamepadRightX;
    case SDL_CONTROLLER_AXIS_RIGHTY: return DeviceAxes::kGamepadRightY;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT: return DeviceAxes::kGamepadLeftTrigger;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: return DeviceAxes::kGamepadRightTrigger;
    default: return nullptr;
  }
}

// Window points (origin upper-left) to screen units (origin lower-left).
Vector2 ToScreen(float x, float y, const ViewInfo& view) {
  // At least 1, so an unknown size cannot divide by zero.
  const float width = static_cast<float>(std::max(view.windowWidth, 1));
  const float height = static_cast<float>(std::max(view.windowHeight, 1));
  // With a 640 x 360 window and a 1280 x 720 screen, the point (160, 90) gives x = 160 * 1280 /
  // 640 = 320 and y = 720 * (1 - 0.25) = 540.
  return {x * static_cast<float>(Screen::Width()) / width, static_cast<float>(Screen::Height()) * (1 - y / height)};
}

// A movement has no origin, so it is only scaled and its y negated: 10 points down in a window 360
// high is -20 on a screen 720 high.
Vector2 MotionToScreen(float dx, float dy, const ViewInfo& view) {
  const float width = static_cast<float>(std::max(view.windowWidth, 1));
  const float height = static_cast<float>(std::max(view.windowHeight, 1));
  return {dx * static_cast<float>(Screen::Width()) / width, -dy * static_cast<float>(Screen::Height()) / height};
}

// False for further buttons, such as the side ones, and `out` is then left as it was.
bool PointerButtonOf(Uint8 button, PointerButton& out) {
  if (button == SDL_BUTTON_LEFT) out = PointerButton::Left;
  else if (button == SDL_BUTTON_RIGHT) out = PointerButton::Right;
  else if (button == SDL_BUTTON_MIDDLE) out = PointerButton::Middle;
  else return false;
  return true;
}

// Null unless `world` is the current one, because EventSystem::Current() takes no world to look
// in. Callers still feed Input in that case and skip just the pointer.
EventSystem* Events(World& world) { return World::CurrentOrNull() == &world ? EventSystem::Current() : nullptr; }

void FeedMouseButton(const SDL_MouseButtonEvent& button, bool down, World& world, const ViewInfo& view) {
  if (button.which == SDL_TOUCH_MOUSEID) return;  // the finger events say it already
  // Fed before the widget checks below, so a button counts as a key even with the cursor held or
  // no event system.
  if (button.button >= SDL_BUTTON_LEFT && button.button <= SDL_BUTTON_RIGHT) {
    // SDL counts left, middle, right from 1, while the keys number right before middle: the right
    // button is 3, index 2, and gives Mouse1.
    static constexpr KeyCode kKeys[] = {KeyCode::Mouse0, KeyCode::Mouse2, KeyCode::Mouse1};
    FeedKey(kKeys[button.button - SDL_BUTTON_LEFT], down);
  }
  PointerButton pointer = PointerButton::Left;
  EventSystem* events = Events(world);
  // A held cursor is for looking around; the widgets do not see it.
  if (events == nullptr || SDL_GetRelativeMouseMode() || !PointerButtonOf(button.button, pointer)) return;
  const Vector2 at = ToScreen(static_cast<float>(button.x), static_cast<float>(button.y), view);
  if (down)
    PointerDown(*events, at, pointer);
  else
    PointerUp(*events, at, pointer);
}

void FeedFinger(const SDL_TouchFingerEvent& finger, World& world) {
  // SDL gives finger positions as fractions of the window from its upper left, so no window size
  // is needed: y = 0.25 on a screen 720 high becomes 540.
  const Vector2 at{finger.x * static_cast<float>(Screen::Width()), (1 - finger.y) * static_cast<float>(Screen::Height())};
  const int id = static_cast<int>(finger.fingerId);
  EventSystem* events = Events(world);
  if (finger.type == SDL_FINGERDOWN) {
    const bool pointer = g_PointerFinger == kNoFinger;
    // Claimed even without an event system, so Input and the listener still learn which finger is
    // the pointer.
    if (pointer) g_PointerFinger = finger.fingerId;
    Tell({.kind = FedInput::Kind::TouchDown, .position = at, .finger = id, .pointer = pointer});
    Input::TouchDown(id, at, pointer);
    if (pointer && events != nullptr) {
      // A finger lands with no motion before it, so the pointer is brought to the spot ahead of
      // the press.
      PointerMove(*events, at);
      PointerDown(*events, at, PointerButton::Left);
    }
    return;
  }
  const bool pointer = finger.fingerId == g_PointerFinger;
  if (finger.type == SDL_FINGERMOTION) {
    Tell({.kind = FedInput::Kind::TouchMove, .position = at, .finger = id});
    Input::TouchMove(id, at);
    if (pointer && events != nullptr) PointerMove(*events, at);
    return;
  }
  Tell({.kind = FedInput::Kind::TouchUp, .position = at, .finger = id});
  Input::TouchUp(id, at);
  if (!pointer) return;
  // Freed before looking at the event system, so the next touch can claim it either way. Fingers
  // already down are not promoted; their later moves reach Input alone.
  g_PointerFinger = kNoFinger;
  if (events != nullptr) PointerUp(*events, at, PointerButton::Left);
}

// A view without a size takes the size of the window the event came from.
ViewInfo Completed(const SDL_Event& event, const ViewInfo& given) {
  // One missing dimension is enough to ask SDL, and the answer then replaces both.
  if (given.windowWidth > 0 && given.windowHeight > 0) return given;
  ViewInfo view = given;
  Uint32 id = 0;
  if (event.type == SDL_MOUSEMOTION) id = event.motion.windowID;
  else if (event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP) id = event.button.windowID;
  // Events other than mouse motion and buttons leave the id at 0 and fall back to the window under
  // the mouse. If no window is found the size stays as given, and the conversions take anything
  // below 1 as 1.
  SDL_Window* window = id != 0 ? SDL_GetWindowFromID(id) : SDL_GetMouseFocus();
  if (window != nullptr) SDL_GetWindowSize(window, &view.windowWidth, &view.windowHeight);
  return view;
}

}  // namespace

void FeedEvent(const SDL_Event& event, World& world, const ViewInfo& given) {
  // Must come before the event is read: the mouse branches ask SDL whether relative mode is on, so
  // a lock the game has just changed already decides how this event is treated.
  ApplyCursorLock();
  const ViewInfo view = Completed(event, given);
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      // A held key's repeats change nothing: a recording need not carry them.
      if (event.key.repeat != 0) break;
      FeedKey(FromScancode(event.key.keysym.scancode), event.type == SDL_KEYDOWN);
      break;
    case SDL_TEXTINPUT:
      Tell({.kind = FedInput::Kind::Text, .text = event.text.text});
      Input::AddText(event.text.text);
      break;
    case SDL_MOUSEMOTION: {
      if (event.motion.which == SDL_TOUCH_MOUSEID) break;
      if (SDL_GetRelativeMouseMode()) {
        // While the cursor is held its position means nothing, so just the movement is fed, and
        // the event system gets no pointer move.
        const Vector2 by = MotionToScreen(static_cast<float>(event.motion.xrel), static_cast<float>(event.motion.yrel), view);
        Tell({.kind = FedInput::Kind::MouseBy, .position = by});
        Input::MoveMouseBy(by);
        break;
      }
      const Vector2 at = ToScreen(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y), view);
      Tell({.kind = FedInput::Kind::MouseTo, .position = at});
      Input::MoveMouseTo(at);
      if (EventSystem* events = Events(world)) PointerMove(*events, at);
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      FeedMouseButton(event.button, event.type == SDL_MOUSEBUTTONDOWN, world, view);
      break;
    case SDL_MOUSEWHEEL: {
      if (event.wheel.which == SDL_TOUCH_MOUSEID) break;
      float steps = static_cast<float>(event.wheel.y);
      // SDL marks a wheel whose direction the system has reversed; negating it gives the same sign
      // for the same turn on each setup.
      if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) steps = -steps;
      Tell({.kind = FedInput::Kind::Scroll, .value = steps});
      Input::Scroll(steps);
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
      FeedFinger(event.tfinger, world);
      break;
    case SDL_CONTROLLERDEVICEADDED:
      // SDL reports buttons and axes only for opened controllers. The handle is not kept, since
      // removal finds it again by instance id; here `which` is a device index instead.
      SDL_GameControllerOpen(event.cdevice.which);
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (SDL_GameController* pad = SDL_GameControllerFromInstanceID(event.cdevice.which)) SDL_GameControllerClose(pad);
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      FeedKey(FromGamepad(event.cbutton.button), event.type == SDL_CONTROLLERBUTTONDOWN);
      break;
    case SDL_CONTROLLERAXISMOTION:
      if (const char* axis = GamepadAxis(event.caxis.axis)) {
        // The raw range is -32768 to 32767, so the lowest value divides to just under -1 and is
        // clamped. Triggers start at 0 and give 0 to 1.
        float value = std::max(static_cast<float>(event.caxis.value) / 32767.0f, -1.0f);
        // SDL's sticks count downwards; ours count up, like the screen.
        if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY || event.caxis.axis == SDL_CONTROLLER_AXIS_RIGHTY) value = -value;
        Tell({.kind = FedInput::Kind::DeviceAxis, .value = value, .text = axis});
        Input::SetDeviceAxis(axis, value);
      }
      break;
    case SDL_WINDOWEVENT:
      // Keys released while another window had the focus would stay held otherwise.
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        Tell({.kind = FedInput::Kind::ReleaseAll});
        Input::ReleaseAll();
      }
      break;
    default:
      break;
  }
}

// Replaces the listener before it; an empty function turns the telling off.
void SetFeedListener(FeedListener listener) { g_Listener = std::move(listener); }

void ApplyCursorLock() {
  const SDL_bool wanted = Input::CursorLocked() ? SDL_TRUE : SDL_FALSE;
  // Runs for every event fed, so SDL is called just when the mode has to change.
  if (SDL_GetRelativeMouseMode() != wanted) SDL_SetRelativeMouseMode(wanted);
}

}  // namespace hearth::sdl
