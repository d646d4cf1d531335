#pragma once
// SDL's keyboard, mouse, touch and gamepad events into hearth::Input and the event system.

#include <functional>
#include <string>

#include "hearth/input.h"
#include "hearth/math.h"
#include "hearth/ui_events.h"

union SDL_Event;

namespace hearth {
class World;
}  // namespace hearth

namespace hearth::sdl {

/// What the input code must know of the window the events come from.
struct ViewInfo {
  /// The window's size in the units of its mouse events (points on a high-density display);
  /// left at 0, the size of the event's window is asked from SDL.
  int windowWidth = 0;
  int windowHeight = 0;
};

/// Feeds one event. Keys, buttons, wheel, typed text, sticks and fingers go to hearth::Input;
/// the mouse (unless the cursor is held for mouse look) and the first finger down also go to
/// the world's event system as its pointer, in screen units with the origin at the lower left.
void FeedEvent(const SDL_Event& event, World& world, const ViewInfo& view);

/// One thing FeedEvent gave hearth::Input or the event system, in the order it gave them.
struct FedInput {
  enum class Kind {
    Key, Text, MouseTo, MouseBy, Scroll, DeviceAxis, TouchDown, TouchMove, TouchUp, ReleaseAll,
    PointerDown, PointerMove, PointerUp
  };
  Kind kind = Kind::Key;
  KeyCode key = KeyCode::None;  ///< Key
  bool down = false;            ///< Key
  Vector2 position;             ///< MouseTo, Touch*, Pointer*; the movement for MouseBy
  float value = 0;              ///< Scroll (steps), DeviceAxis
  std::string text;             ///< Text; the axis name for DeviceAxis
  int finger = 0;               ///< Touch*
  bool pointer = false;         ///< TouchDown: the finger also drives the event system's pointer
  PointerButton button = PointerButton::Left;  ///< PointerDown, PointerUp
};

/// Told of every FedInput before it takes effect (a session recorder); empty for none. What
/// game code feeds on its own (an on-screen stick moved by the pointer) is not told, so a
/// replay of what was told feeds it once.
using FeedListener = std::function<void(const FedInput& fed)>;
void SetFeedListener(FeedListener listener);

/// Holds and hides the cursor while the game asks for it (hearth::Input::CursorLocked);
/// FeedEvent does it too, so a loop that feeds every event needs no call of its own.
void ApplyCursorLock();

}  // namespace hearth::sdl
