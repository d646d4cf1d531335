#pragma once
// Using widgets the way a player does, for the headless driver and tests: every function
// goes through the current event system, so selection, visual states and drags follow.

#include <string>

#include "hearth/game_object.h"
#include "hearth/math.h"
#include "hearth/ui_events.h"

namespace hearth {

/// The screen centre of an object's rectangle; false when it has no RectTransform.
bool WidgetScreenCenter(GameObject& widget, Vector2& center);

/// Moves the pointer to the widget's centre and presses and releases the left button there.
/// Refused (false, with `error`) without an event system, for an inactive object, for one with
/// no click or press handler, and when the press there would reach another object (the widget
/// is covered, or hidden from the pointer by a closed window or a group that lets it through).
/// A widget that cannot be used is still clicked: it just does nothing.
bool ClickWidget(GameObject& widget, std::string& error);

/// Presses, moves and releases the pointer at a screen position; false without an event system.
bool PointerDownAt(Vector2 position, PointerButton button, std::string& error);
bool PointerMoveTo(Vector2 position, std::string& error);
bool PointerUpAt(Vector2 position, PointerButton button, std::string& error);

/// Presses the widget's centre, moves past the drag threshold, moves to `to` and releases
/// there. Refused like ClickWidget when the press would not reach a drag handler of the widget.
bool DragWidget(GameObject& from, Vector2 to, PointerButton button, std::string& error);
/// The same, released at the centre of another widget (which needs a RectTransform).
bool DragWidget(GameObject& from, GameObject& to, PointerButton button, std::string& error);

}  // namespace hearth
