#pragma once
// Pointer and selection events of the widget toolkit: what they carry and who receives them.
//
// A component receives an event by deriving from its handler interface, e.g.
//   class Slot : public hearth::Selectable, public hearth::BeginDragHandler { ... };
// Only active and enabled behaviours receive events. Pointer events start at the object
// under the pointer and go to the nearest object, itself or above, with a handler of their
// kind; every handler on that object receives it. Enter and exit go to each object of the
// hovered chain that has a handler. Select, deselect and the drag events go to one object.

#include <string>
#include <utility>
#include <vector>

#include "hearth/field_codec.h"
#include "hearth/game_object.h"
#include "hearth/math.h"

namespace hearth {

class EventSystem;
class Graphic;

/// The pointer's buttons; a touch is the Left button.
enum class PointerButton { Left, Right, Middle };

template <>
struct EnumNames<PointerButton> {
  static std::span<const std::pair<const char*, int>> Get();
};

/// "left", "right", "middle".
const char* PointerButtonName(PointerButton button);
/// Reads "left", "right" or "middle"; false for anything else.
bool ParsePointerButton(std::string_view text, PointerButton& button);

/// One widget found under a screen point by the event system's raycast.
struct RaycastResult {
  Ref<GameObject> gameObject;
  Ref<Graphic> graphic;
  /// The sort order of the canvas it was found on.
  int sortingOrder = 0;
  /// Drawing order inside the canvases: a higher depth is drawn later, on top.
  int depth = 0;
  Vector2 screenPosition;
};

/// What every event carries.
struct BaseEventData {
  /// The event system that sent it.
  EventSystem* eventSystem = nullptr;
  /// Set by a handler that has dealt with the event.
  bool used = false;
  void Use() { used = true; }
};

/// What a pointer event carries: one record per pointer button, kept from press to release.
struct PointerEventData : BaseEventData {
  PointerButton button = PointerButton::Left;
  /// Screen position now, its change since the last pointer event, and where the press began.
  Vector2 position;
  Vector2 delta;
  Vector2 pressPosition;
  /// The topmost widget under the pointer now, and under it when the press began.
  RaycastResult pointerCurrentRaycast;
  RaycastResult pointerPressRaycast;
  /// The innermost hovered object.
  Ref<GameObject> pointerEnter;
  /// The object that took the press (its down or click handler), and the object hit by it.
  Ref<GameObject> pointerPress;
  Ref<GameObject> rawPointerPress;
  /// The object that takes the drag events of this press.
  Ref<GameObject> pointerDrag;
  /// The press may still become a click: it has not turned into a drag.
  bool eligibleForClick = false;
  bool dragging = false;
  /// A down handler may clear it so that the drag starts with the first move (a slider).
  bool useDragThreshold = true;
  /// Presses in quick succession on the same object, and the clock of the last one.
  int clickCount = 0;
  double clickTime = 0;
  /// Whether the pointer moved since the last event.
  bool IsPointerMoving() const { return delta.x != 0 || delta.y != 0; }
};

/// Receives the pointer entering the object or one of its children.
class PointerEnterHandler {
 public:
  virtual ~PointerEnterHandler() = default;
  virtual void OnPointerEnter(PointerEventData& eventData) = 0;
};
/// Receives the pointer leaving the object and its children.
class PointerExitHandler {
 public:
  virtual ~PointerExitHandler() = default;
  virtual void OnPointerExit(PointerEventData& eventData) = 0;
};
/// Receives a press.
class PointerDownHandler {
 public:
  virtual ~PointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& eventData) = 0;
};
/// Receives the release of a press it took, wherever the pointer is then.
class PointerUpHandler {
 public:
  virtual ~PointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& eventData) = 0;
};
/// Receives a press released over the same object without a drag in between.
class PointerClickHandler {
 public:
  virtual ~PointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& eventData) = 0;
};
/// Receives the start of a drag of a press it may drag.
class BeginDragHandler {
 public:
  virtual ~BeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData& eventData) = 0;
};
/// Makes an object draggable and receives every move of the drag.
class DragHandler {
 public:
  virtual ~DragHandler() = default;
  virtual void OnDrag(PointerEventData& eventData) = 0;
};
/// Receives the end of a drag, after any drop.
class EndDragHandler {
 public:
  virtual ~EndDragHandler() = default;
  virtual void OnEndDrag(PointerEventData& eventData) = 0;
};
/// Receives a drag released over it.
class DropHandler {
 public:
  virtual ~DropHandler() = default;
  virtual void OnDrop(PointerEventData& eventData) = 0;
};
/// Receives becoming the current selection.
class SelectHandler {
 public:
  virtual ~SelectHandler() = default;
  virtual void OnSelect(BaseEventData& eventData) = 0;
};
/// Receives losing the current selection.
class DeselectHandler {
 public:
  virtual ~DeselectHandler() = default;
  virtual void OnDeselect(BaseEventData& eventData) = 0;
};

namespace events {

/// Whether a component may receive events now: active and, for a behaviour, enabled.
bool CanReceive(const Component& component);

/// The components of an object that handle `H` and may receive events now.
template <class H>
std::vector<std::pair<Ref<Component>, H*>> Handlers(const GameObject& object) {
  std::vector<std::pair<Ref<Component>, H*>> found;
  if (!object.ActiveInHierarchy()) return found;
  for (const auto& component : object.Components()) {
    if (H* handler = dynamic_cast<H*>(component.get()); handler != nullptr && CanReceive(*component))
      found.emplace_back(component.get(), handler);
  }
  return found;
}

/// Calls `call(handler)` on every handler of `H` on the object; false when there was none.
/// A handler whose component dies during the call of another is skipped.
template <class H, class F>
bool Execute(GameObject* object, F&& call) {
  if (object == nullptr) return false;
  auto handlers = Handlers<H>(*object);
  for (auto& [component, handler] : handlers)
    if (component) call(*handler);
  return !handlers.empty();
}

/// The object itself or its nearest ancestor with a handler of `H`; null when none.
template <class H>
GameObject* HandlerObject(GameObject* start) {
  for (GameObject* object = start; object != nullptr;) {
    if (!Handlers<H>(*object).empty()) return object;
    Transform* parent = object->GetTransform().Parent();
    object = parent != nullptr ? &parent->GetGameObject() : nullptr;
  }
  return nullptr;
}

/// Sends the event to the nearest object with a handler, from `start` upwards; that object, or null.
template <class H, class F>
GameObject* ExecuteUpwards(GameObject* start, F&& call) {
  GameObject* target = HandlerObject<H>(start);
  Execute<H>(target, std::forward<F>(call));
  return target;
}

}  // namespace events
}  // namespace hearth
