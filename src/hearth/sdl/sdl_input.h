#pragma once
// SDL's keyboard, mouse, touch and gamepad events into hearth::Input and the event system.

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

/// Holds and hides the cursor while the game asks for it (hearth::Input::CursorLocked);
/// FeedEvent does it too, so a loop that feeds every event needs no call of its own.
void ApplyCursorLock();

}  // namespace hearth::sdl
