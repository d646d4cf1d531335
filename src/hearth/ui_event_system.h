#pragma once
// The event system: the current selection, the pointer, and which widget the pointer is on.
//
// The front end (or the headless driver, or a test) feeds the pointer in screen pixels,
// origin at the lower-left corner: PointerDown, PointerMove, PointerUp. From them the event
// system sends enter and exit, down, up and click, and begin drag, drag, drop and end drag
// (see ui_events.h for who receives what). A press becomes a drag once the pointer has
// moved m_DragThreshold pixels from where it went down; a press that became a drag does not
// click. A press on anything that is not the current selection (or on nothing) clears the
// selection before the press is sent, so pressing a selectable moves the selection to it.

#include <array>
#include <vector>

#include "hearth/component.h"
#include "hearth/math.h"
#include "hearth/ui_events.h"

namespace hearth {

/// One per scene; every widget reaches it through EventSystem::Current().
class EventSystem : public Behaviour {
  HEARTH_TYPE(EventSystem, Behaviour)
 public:
  /// Pixels the pointer moves from the press before a drag begins.
  int m_DragThreshold = 10;
  /// Selected on the first frame.
  Ref<GameObject> m_FirstSelected;

  /// The first active and enabled event system of the current world; null when there is none.
  static EventSystem* Current();

  // ---- selection ----
  GameObject* CurrentSelectedGameObject() const { return m_Selected.Get(); }
  /// Sends deselect to the old selection, then select to the new one (null clears it). Asking
  /// again from inside those handlers is refused with a warning: select on the next frame instead.
  void SetSelectedGameObject(GameObject* selected, BaseEventData* eventData = nullptr);
  /// True while deselect and select are being sent.
  bool AlreadySelecting() const { return m_Selecting; }

  // ---- what is under the pointer ----
  /// Whether any pointer input has arrived yet.
  bool HasPointer() const { return m_HasPointer; }
  /// Where the pointer was last seen.
  Vector2 PointerPosition() const { return m_Position; }
  /// Whether a raycast-target widget lies under the pointer now.
  bool IsPointerOverGameObject() const;
  /// The topmost widget under the pointer now; null when none (or no pointer yet).
  GameObject* ObjectUnderPointer() const;
  /// Every raycast-target widget under a screen point, topmost first: higher canvas order,
  /// then later in drawing order. Widgets under a group that does not block raycasts are skipped.
  std::vector<RaycastResult> RaycastAll(Vector2 screenPosition) const;
  /// The topmost widget under a screen point, or null.
  GameObject* ObjectAt(Vector2 screenPosition) const;

  // ---- pointer input ----
  void PointerDown(Vector2 position, PointerButton button = PointerButton::Left);
  void PointerMove(Vector2 position);
  void PointerUp(Vector2 position, PointerButton button = PointerButton::Left);
  bool IsPressed(PointerButton button) const { return m_Pressed[Index(button)]; }
  /// The event data of a button, kept from its press to its release.
  const PointerEventData& PointerData(PointerButton button) const { return m_Pointers[Index(button)]; }

 protected:
  void OnDisable() override;
  void Start() override;
  /// Widgets whose canvas groups changed during the frame show it.
  void LateUpdate() override;

 private:
  static std::size_t Index(PointerButton button) { return static_cast<std::size_t>(button); }
  RaycastResult TopHit(Vector2 position) const;
  void Track(Vector2 position);
  void ProcessHover(GameObject* target);
  void ProcessDrags();
  void ProcessDrag(PointerEventData& data);
  void Press(PointerEventData& data);
  void Release(PointerEventData& data);

  std::array<PointerEventData, 3> m_Pointers;
  std::array<bool, 3> m_Pressed{};
  std::array<Ref<GameObject>, 3> m_LastPressed;
  std::vector<Ref<GameObject>> m_Hovered;  // innermost first
  Ref<GameObject> m_Selected;
  bool m_Selecting = false;
  bool m_HasPointer = false;
  Vector2 m_Position;
};

}  // namespace hearth
