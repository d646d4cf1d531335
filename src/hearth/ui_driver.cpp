/*
 * Works widgets by feeding pointer moves, presses and releases to the current EventSystem instead
 * of calling their handlers directly. ClickWidget and DragWidget first ask Reaches whether a press
 * at the widget's centre would arrive there, and send nothing if it would not; the plain pointer
 * functions skip that check. A true result means that the input was sent, not that the widget
 * reacted to it.
 */
#include "hearth/ui_driver.h"

#include <fmt/format.h>

#include "hearth/ui_event_system.h"
#include "hearth/ui_rect_transform.h"
#include "hearth/world.h"

namespace hearth {
namespace {

EventSystem* RequireEventSystem(std::string& error) {
  EventSystem* system = EventSystem::Current();
  if (system == nullptr) error = "no active event system in the scene";
  return system;
}

std::string Describe(Vector2 point) {
  return fmt::format("({}, {})", static_cast<int>(point.x), static_cast<int>(point.y));
}

// Whether a press at the widget's centre reaches the widget through handlers of `H`.
template <class H>
bool Reaches(EventSystem& system, GameObject& widget, Vector2& center, const char* what, std::string& error) {
  if (!widget.ActiveInHierarchy()) {
    error = fmt::format("'{}' is not active", widget.Path());
    return false;
  }
  if (events::Handlers<H>(widget).empty()) {
    error = fmt::format("'{}' is not {}", widget.Path(), what);
    return false;
  }
  // Also hands `center` to the caller, which then presses at the very point tested here.
  if (!WidgetScreenCenter(widget, center)) {
    error = fmt::format("'{}' has no RectTransform", widget.Path());
    return false;
  }
  GameObject* hit = system.ObjectAt(center);
  if (hit == nullptr) {
    error = fmt::format("nothing takes the pointer at the centre of '{}' {}: it is hidden, in a closed window or "
                        "not a raycast target",
                        widget.Path(), Describe(center));
    return false;
  }
  // The hit may be another object than the widget, such as a label inside a button, so the object
  // that would handle the event for it is compared, not the hit itself.
  GameObject* reached = events::HandlerObject<H>(hit);
  if (reached != &widget) {
    error = fmt::format("'{}' is covered at {} by '{}'", widget.Path(), Describe(center), hit->Path());
    return false;
  }
  return true;
}

}  // namespace

bool WidgetScreenCenter(GameObject& widget, Vector2& center) {
  RectTransform* rect = widget.GetComponent<RectTransform>();
  if (rect == nullptr) return false;
  center = rect->ScreenCenter();
  return true;
}

bool ClickWidget(GameObject& widget, std::string& error) {
  EventSystem* system = RequireEventSystem(error);
  if (system == nullptr) return false;
  Vector2 center;
  // A widget that only takes presses (a slot) is clicked too.
  const bool clickable = !events::Handlers<PointerClickHandler>(widget).empty();
  const bool reached = clickable ? Reaches<PointerClickHandler>(*system, widget, center, "a clickable widget", error)
                                 : Reaches<PointerDownHandler>(*system, widget, center, "a clickable widget", error);
  if (!reached) return false;
  // Outside a frame a button's scene load would free the button under the click.
  World::DeferSceneLoads defer(widget.GetWorld());
  system->PointerMove(center);
  system->PointerDown(center, PointerButton::Left);
  // Released where it was pressed, the pointer has not moved, so with a drag threshold above zero
  // no drag begins that would cancel the click.
  system->PointerUp(center, PointerButton::Left);
  return true;
}

// What lies under the position is not checked: a press on an empty part of the screen returns true
// as well.
bool PointerDownAt(Vector2 position, PointerButton button, std::string& error) {
  EventSystem* system = RequireEventSystem(error);
  if (system != nullptr) system->PointerDown(position, button);
  return system != nullptr;
}

bool PointerMoveTo(Vector2 position, std::string& error) {
  EventSystem* system = RequireEventSystem(error);
  if (system != nullptr) system->PointerMove(position);
  return system != nullptr;
}

bool PointerUpAt(Vector2 position, PointerButton button, std::string& error) {
  EventSystem* system = RequireEventSystem(error);
  if (system != nullptr) system->PointerUp(position, button);
  return system != nullptr;
}

bool DragWidget(GameObject& from, Vector2 to, PointerButton button, std::string& error) {
  EventSystem* system = RequireEventSystem(error);
  if (system == nullptr) return false;
  Vector2 start;
  if (!Reaches<DragHandler>(*system, from, start, "draggable", error)) return false;
  // First past the threshold (towards the target, or to the right when it is the start), so
  // that a drag back onto the widget itself is still a drag.
  Vector2 way = to - start;
  const float length = way.Magnitude();
  // From (100, 100) to (400, 500) the length is 500 and the direction (0.6, 0.8), so a threshold
  // of 10 puts the first move at (106, 108). A zero length has no direction and must not be
  // divided by.
  way = length > 0 ? way * (1 / length) : Vector2{1, 0};
  // At least one pixel, since a threshold of zero would leave the first move at the start.
  const float threshold = static_cast<float>(system->m_DragThreshold > 0 ? system->m_DragThreshold : 1);
  system->PointerMove(start);
  system->PointerDown(start, button);
  system->PointerMove(start + way * threshold);
  system->PointerMove(to);
  // The drop handler is looked up under this point, so the release has to happen at the target.
  system->PointerUp(to, button);
  return true;
}

bool DragWidget(GameObject& from, GameObject& to, PointerButton button, std::string& error) {
  Vector2 target;
  // The target's centre is read once, before the drag: if a handler moves that widget meanwhile,
  // the release still goes to the old point.
  if (!WidgetScreenCenter(to, target)) {
    error = fmt::format("'{}' has no RectTransform", to.Path());
    return false;
  }
  return DragWidget(from, target, button, error);
}

}  // namespace hearth
