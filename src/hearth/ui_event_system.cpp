/*
 * Turns pointer positions and button presses into handler calls on scene objects, and keeps the
 * one selected object. PointerDown, PointerMove and PointerUp first run Track, which raycasts,
 * updates the event data of every button and sends hover changes, and then ProcessDrags; only
 * after that does a press or release act. Each button's record in m_Pointers lives on from press
 * to release, so Release tells a click from a drop by what Press and ProcessDrag left in it.
 */
#include "hearth/ui_event_system.h"

#include <algorithm>

#include "hearth/canvas_group.h"
#include "hearth/log.h"
#include "hearth/ui_canvas.h"
#include "hearth/ui_graphic.h"
#include "hearth/ui_rect_transform.h"
#include "hearth/ui_selectable.h"
#include "hearth/ui_walk.h"
#include "hearth/world.h"

namespace hearth {
namespace {

// Presses on the same object closer together than this count as one multiple click.
constexpr double kMultiClickSeconds = 0.3;

Ref<EventSystem> g_Current;

GameObject* ParentObject(GameObject* object) {
  Transform* parent = object->GetTransform().Parent();
  return parent != nullptr ? &parent->GetGameObject() : nullptr;
}

}  // namespace

HEARTH_REGISTER(EventSystem) {
  fields.Add("m_DragThreshold", &EventSystem::m_DragThreshold);
  fields.Add("m_FirstSelected", &EventSystem::m_FirstSelected);
}

EventSystem* EventSystem::Current() {
  World* world = World::CurrentOrNull();
  if (world == nullptr) return nullptr;
  EventSystem* current = g_Current.Get();
  // The cached system stays current while it is usable, so a second one enabled later does not
  // take over. One that is disabled or belongs to another world is replaced by the first usable
  // system found.
  if (current != nullptr && &current->GetWorld() == world && current->IsActiveAndEnabled()) return current;
  g_Current.Reset();
  for (EventSystem* system : FindObjectsOfType<EventSystem>()) {
    if (!system->IsActiveAndEnabled()) continue;
    g_Current = system;
    return system;
  }
  return nullptr;
}

// ---- lifecycle ----

void EventSystem::OnDisable() {
  if (g_Current == this) g_Current.Reset();
}

void EventSystem::Start() {
  if (m_FirstSelected) SetSelectedGameObject(m_FirstSelected.Get());
}

void EventSystem::LateUpdate() {
  // With several event systems in the scene, only the current one refreshes the selectables, so
  // the work is not repeated.
  if (Current() != this) return;
  for (Selectable* selectable : FindObjectsOfType<Selectable>())
    if (selectable->IsActiveAndEnabled()) selectable->RefreshInteractable();
}

// ---- selection ----

void EventSystem::SetSelectedGameObject(GameObject* selected, BaseEventData* eventData) {
  // Reached when a select or deselect handler asks for a selection itself. The request is dropped,
  // not queued, because the outer call is still halfway through its change.
  if (m_Selecting) {
    Log::Warning("[EventSystem] - A selection was asked for while one was being made; it is ignored.");
    return;
  }
  if (selected == m_Selected.Get()) return;
  BaseEventData own;
  own.eventSystem = this;
  BaseEventData& data = eventData != nullptr ? *eventData : own;
  m_Selecting = true;
  // The old object is told while m_Selected still names it, and the new one after m_Selected has
  // changed, so each handler finds its own object there.
  events::Execute<DeselectHandler>(m_Selected.Get(), [&data](DeselectHandler& h) { h.OnDeselect(data); });
  m_Selected = selected;
  events::Execute<SelectHandler>(selected, [&data](SelectHandler& h) { h.OnSelect(data); });
  m_Selecting = false;
}

// ---- raycast ----

std::vector<RaycastResult> EventSystem::RaycastAll(Vector2 screenPosition) const {
  std::vector<RaycastResult> hits;
  WalkGraphics(World::Current(), [&hits, screenPosition](const WalkedGraphic& walked) {
    if (!walked.graphic.m_RaycastTarget || !walked.graphic.ContainsScreenPoint(screenPosition)) return;
    if (!CanvasGroup::Of(walked.object).blocksRaycasts) return;
    hits.push_back({&walked.object, &walked.graphic, walked.sortingOrder, walked.depth, screenPosition});
  });
  // Sorting order outranks depth: a hit with order 5 and depth 1 comes before one with order 0 and
  // depth 9. Being stable, the sort leaves full ties in the order of the walk.
  std::stable_sort(hits.begin(), hits.end(), [](const RaycastResult& a, const RaycastResult& b) {
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
    return a.depth > b.depth;
  });
  return hits;
}

RaycastResult EventSystem::TopHit(Vector2 position) const {
  std::vector<RaycastResult> hits = RaycastAll(position);
  // A miss still carries the position, with no object, so callers need no test for an empty list.
  if (hits.empty()) return RaycastResult{{}, {}, 0, 0, position};
  return hits.front();
}

GameObject* EventSystem::ObjectAt(Vector2 screenPosition) const { return TopHit(screenPosition).gameObject.Get(); }

bool EventSystem::IsPointerOverGameObject() const { return ObjectUnderPointer() != nullptr; }

// Before the first pointer input m_Position means nothing, so no object is reported.
GameObject* EventSystem::ObjectUnderPointer() const { return m_HasPointer ? ObjectAt(m_Position) : nullptr; }

// ---- pointer input ----

void EventSystem::PointerDown(Vector2 position, PointerButton button) {
  if (!IsActiveAndEnabled()) return;
  // A second press without a release in between releases the first one.
  if (m_Pressed[Index(button)]) PointerUp(position, button);
  Track(position);
  // Serves drags held by other buttons; this one does not count as pressed until Press.
  ProcessDrags();
  Press(m_Pointers[Index(button)]);
}

void EventSystem::PointerMove(Vector2 position) {
  if (!IsActiveAndEnabled()) return;
  Track(position);
  ProcessDrags();
}

void EventSystem::PointerUp(Vector2 position, PointerButton button) {
  if (!IsActiveAndEnabled()) return;
  Track(position);
  // The drag sees the final position before the button is let go, so on a draggable object a
  // release beyond the threshold begins a drag even without a move in between, and is no click.
  ProcessDrags();
  if (m_Pressed[Index(button)]) Release(m_Pointers[Index(button)]);
}

void EventSystem::Track(Vector2 position) {
  // The first position has no earlier one to compare with, so it counts as no movement.
  const Vector2 delta = m_HasPointer ? position - m_Position : Vector2{};
  m_Position = position;
  m_HasPointer = true;
  const RaycastResult hit = TopHit(position);
  // There is one pointer for all buttons, so every record gets the position and the hit, pressed
  // or not.
  for (std::size_t i = 0; i < m_Pointers.size(); ++i) {
    PointerEventData& data = m_Pointers[i];
    data.eventSystem = this;
    data.button = static_cast<PointerButton>(i);
    data.position = position;
    data.delta = delta;
    data.pointerCurrentRaycast = hit;
  }
  ProcessHover(hit.gameObject.Get());
}

void EventSystem::ProcessHover(GameObject* target) {
  std::vector<GameObject*> chain;
  for (GameObject* object = target; object != nullptr; object = ParentObject(object)) chain.push_back(object);
  const std::vector<Ref<GameObject>> old = m_Hovered;
  // Replaced before any handler runs, so a handler that sends more pointer input starts from the
  // new state, while this call works on its copies. Going from A to its sibling B under a panel, A
  // exits, B enters and the panel, being in both chains, hears nothing.
  m_Hovered.assign(chain.begin(), chain.end());
  for (PointerEventData& data : m_Pointers) data.pointerEnter = target;
  // Hovering belongs to no button; its events carry the left button's record.
  PointerEventData& data = m_Pointers[Index(PointerButton::Left)];
  auto inChain = [&chain](GameObject* object) { return std::find(chain.begin(), chain.end(), object) != chain.end(); };
  for (const Ref<GameObject>& left : old) {
    if (left && !inChain(left.Get()))
      events::Execute<PointerExitHandler>(left.Get(), [&data](PointerExitHandler& h) { h.OnPointerExit(data); });
  }
  auto wasHovered = [&old](GameObject* object) { return std::find(old.begin(), old.end(), object) != old.end(); };
  // Entered from the outermost object inwards, as the pointer crosses their edges.
  for (auto object = chain.rbegin(); object != chain.rend(); ++object) {
    if (!wasHovered(*object))
      events::Execute<PointerEnterHandler>(*object, [&data](PointerEnterHandler& h) { h.OnPointerEnter(data); });
  }
}

void EventSystem::ProcessDrags() {
  for (std::size_t i = 0; i < m_Pointers.size(); ++i)
    if (m_Pressed[i]) ProcessDrag(m_Pointers[i]);
}

void EventSystem::ProcessDrag(PointerEventData& data) {
  GameObject* dragged = data.pointerDrag.Get();
  if (dragged == nullptr) return;
  if (!data.dragging) {
    const float moved = (data.position - data.pressPosition).Magnitude();
    // With a threshold of 10 and a press at (0, 0), the pointer at (6, 8) has moved exactly 10 and
    // begins the drag; at (6, 7), about 9.2, it does not.
    const bool begins = data.useDragThreshold ? moved >= static_cast<float>(m_DragThreshold) : moved > 0;
    if (!begins) return;
    events::Execute<BeginDragHandler>(dragged, [&data](BeginDragHandler& h) { h.OnBeginDrag(data); });
    data.dragging = true;
    // From here on the release is a drop and not a click, even back over the pressed object.
    data.eligibleForClick = false;
  }
  if (!data.IsPointerMoving()) return;
  // A press taken by another object than the drag ends here: that object is released.
  if (data.pointerPress && data.pointerPress != dragged) {
    events::Execute<PointerUpHandler>(data.pointerPress.Get(), [&data](PointerUpHandler& h) { h.OnPointerUp(data); });
    data.pointerPress.Reset();
    data.rawPointerPress.Reset();
  }
  // Read from the record again, because a handler called above may have cleared it.
  events::Execute<DragHandler>(data.pointerDrag.Get(), [&data](DragHandler& h) { h.OnDrag(data); });
}

void EventSystem::Press(PointerEventData& data) {
  const std::size_t index = Index(data.button);
  // The record is reused, so what the last press left is cleared first; clickCount and clickTime
  // stay, as the multiple-click test below needs them.
  data.used = false;
  data.eligibleForClick = true;
  data.dragging = false;
  data.useDragThreshold = true;
  data.delta = {};
  data.pressPosition = data.position;
  data.pointerPressRaycast = data.pointerCurrentRaycast;
  data.pointerPress.Reset();
  data.pointerDrag.Reset();
  m_Pressed[index] = true;
  GameObject* hit = data.pointerCurrentRaycast.gameObject.Get();

  // Done before OnPointerDown, so that a selection made by that handler is not cleared again.
  // Nothing here selects the object pressed.
  if (events::HandlerObject<SelectHandler>(hit) != CurrentSelectedGameObject()) SetSelectedGameObject(nullptr, &data);
  GameObject* pressed =
      events::ExecuteUpwards<PointerDownHandler>(hit, [&data](PointerDownHandler& h) { h.OnPointerDown(data); });
  // Without a press handler the object that would take the click counts as pressed, so that
  // Release can match the two.
  if (pressed == nullptr) pressed = events::HandlerObject<PointerClickHandler>(hit);

  const double now = GetWorld().GetClock().realtime;
  // Each press is measured from the one before: presses at 1.0, 1.2 and 1.4 seconds count 1, 2 and
  // 3, and one at 1.8 starts again at 1. A press on nothing counts 1.
  const bool again = pressed != nullptr && m_LastPressed[index] == pressed && now - data.clickTime < kMultiClickSeconds;
  data.clickCount = again ? data.clickCount + 1 : 1;
  data.clickTime = now;
  m_LastPressed[index] = pressed;
  data.pointerPress = pressed;
  data.rawPointerPress = hit;
  data.pointerDrag = events::HandlerObject<DragHandler>(hit);
}

void EventSystem::Release(PointerEventData& data) {
  // Cleared before any handler runs, so that one which sends pointer input does not find the
  // button still held.
  m_Pressed[Index(data.button)] = false;
  GameObject* hit = data.pointerCurrentRaycast.gameObject.Get();
  events::Execute<PointerUpHandler>(data.pointerPress.Get(), [&data](PointerUpHandler& h) { h.OnPointerUp(data); });

  GameObject* clicked = events::HandlerObject<PointerClickHandler>(hit);
  // A click needs the object that took the press to be the click handler under the release, with
  // no drag begun in between.
  if (data.pointerPress && data.pointerPress == clicked && data.eligibleForClick) {
    events::Execute<PointerClickHandler>(clicked, [&data](PointerClickHandler& h) { h.OnPointerClick(data); });
  } else if (data.pointerDrag && data.dragging) {
    // The drop goes to whatever is under the pointer now. The record still names the dragged
    // object, so OnDrop can read what is being dropped.
    events::ExecuteUpwards<DropHandler>(hit, [&data](DropHandler& h) { h.OnDrop(data); });
  }
  data.eligibleForClick = false;
  data.pointerPress.Reset();
  data.rawPointerPress.Reset();

  // Sent after OnDrop, so the dragged object can act on what the drop did, and also when nothing
  // took the drop.
  if (data.pointerDrag && data.dragging)
    events::Execute<EndDragHandler>(data.pointerDrag.Get(), [&data](EndDragHandler& h) { h.OnEndDrag(data); });
  data.dragging = false;
  data.pointerDrag.Reset();
}

}  // namespace hearth
