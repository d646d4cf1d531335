/*
 * Turns presses from two sources into one stream of OnPress, OnMove and OnRelease calls for a
 * derived control. Pointer events carry the event system's pointer, while Update polls the touches
 * for other fingers. Both start in Press and end in Release, and m_Held with m_Finger makes
 * whoever pressed first keep the control until it lets go.
 */
#include "framework/touch_control.h"

#include "hearth/game_object.h"
#include "hearth/input.h"
#include "hearth/ui_event_system.h"
#include "hearth/ui_rect_transform.h"

namespace Emberwild::InputSystem {

using hearth::Vector2;

HEARTH_REGISTER(TouchControl) {}

// ---------------------------------------------------------------- the event system's pointer

void TouchControl::OnPointerDown(hearth::PointerEventData& eventData) {
  // The m_Held test keeps the pointer from taking over a control that another finger holds.
  if (eventData.button != hearth::PointerButton::Left || m_Held) return;
  // The control follows the finger from its first move, not after the drag threshold.
  eventData.useDragThreshold = false;
  Press(kPointer, eventData.position);
}

void TouchControl::OnBeginDrag(hearth::PointerEventData& eventData) { OnDrag(eventData); }

void TouchControl::OnDrag(hearth::PointerEventData& eventData) {
  if (!m_Held || m_Finger != kPointer || eventData.button != hearth::PointerButton::Left) return;
  // Measured from the last position seen here, so the deltas of a drag add up to the whole
  // movement since the press.
  const Vector2 delta = eventData.position - m_Last;
  m_Last = eventData.position;
  OnMove(eventData.position, delta);
}

void TouchControl::OnPointerUp(hearth::PointerEventData& eventData) {
  if (m_Held && m_Finger == kPointer && eventData.button == hearth::PointerButton::Left) Release();
}

// Whichever of pointer-up and end-drag comes first releases; the other then finds m_Held false and
// does nothing.
void TouchControl::OnEndDrag(hearth::PointerEventData& eventData) { OnPointerUp(eventData); }

// ---------------------------------------------------------------- further fingers

void TouchControl::Update() {
  const std::vector<hearth::Touch> touches = hearth::Input::Touches();
  if (m_Held && m_Finger != kPointer) {
    for (const hearth::Touch& touch : touches) {
      if (touch.fingerId != m_Finger) continue;
      if (touch.phase == hearth::TouchPhase::Ended || touch.phase == hearth::TouchPhase::Canceled) {
        Release();
      } else if (touch.phase == hearth::TouchPhase::Moved) {
        m_Last = touch.position;
        OnMove(touch.position, touch.deltaPosition);
      }
      // Also reached when the finger rests, so leaving the loop without returning means that its
      // id is no longer listed.
      return;
    }
    Release();  // the finger is gone without an end
    return;
  }
  if (m_Held) return;
  hearth::EventSystem* events = hearth::EventSystem::Current();
  if (events == nullptr) return;
  for (const hearth::Touch& touch : touches) {
    // A touch that is also the pointer is left to OnPointerDown.
    if (touch.pointer || touch.phase != hearth::TouchPhase::Began) continue;
    // Only where a press would reach this control: not through a window above it.
    hearth::GameObject* hit = events->ObjectAt(touch.position);
    if (hearth::events::HandlerObject<hearth::PointerDownHandler>(hit) != &GetGameObject()) continue;
    Press(touch.fingerId, touch.position);
    return;
  }
}

void TouchControl::OnDisable() { Release(); }

void TouchControl::Press(int finger, Vector2 position) {
  m_Held = true;
  m_Finger = finger;
  m_Last = position;
  OnPress(position);
}

void TouchControl::Release() {
  if (!m_Held) return;
  // Cleared before OnRelease, so IsHeld already reads false inside it.
  m_Held = false;
  m_Finger = kPointer;
  OnRelease();
}

}  // namespace Emberwild::InputSystem
