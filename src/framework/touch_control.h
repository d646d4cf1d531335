#pragma once
/// The base of the on-screen touch controls: a widget held by one finger (or the mouse) at a time.

#include "hearth/component.h"
#include "hearth/math.h"
#include "hearth/ui_events.h"

namespace Emberwild::InputSystem {

/// Takes a press on its rectangle and follows it until release. The event system's pointer
/// (mouse, first finger, the driver's drags) arrives through the pointer and drag events;
/// further fingers, which the event system does not track, are read from hearth::Input's
/// touches, so the joystick and the look pad work at the same time.
class TouchControl : public hearth::Behaviour,
                     public hearth::PointerDownHandler,
                     public hearth::PointerUpHandler,
                     public hearth::BeginDragHandler,
                     public hearth::DragHandler,
                     public hearth::EndDragHandler {
  HEARTH_TYPE(TouchControl, hearth::Behaviour)
 public:
  /// Whether a pointer or finger holds it now.
  bool IsHeld() const { return m_Held; }

  void OnPointerDown(hearth::PointerEventData& eventData) override;
  void OnPointerUp(hearth::PointerEventData& eventData) override;
  void OnBeginDrag(hearth::PointerEventData& eventData) override;
  void OnDrag(hearth::PointerEventData& eventData) override;
  void OnEndDrag(hearth::PointerEventData& eventData) override;

 protected:
  /// A press began at a screen position.
  virtual void OnPress(hearth::Vector2 screenPosition) = 0;
  /// The holding pointer moved.
  virtual void OnMove(hearth::Vector2 screenPosition, hearth::Vector2 screenDelta) = 0;
  /// The press ended (released, cancelled, or the control was switched off).
  virtual void OnRelease() = 0;

  void Update() override;
  void OnDisable() override;

 private:
  static constexpr int kPointer = -1;
  void Press(int finger, hearth::Vector2 position);
  void Release();

  bool m_Held = false;
  /// kPointer for the event system's pointer, else the finger's id.
  int m_Finger = kPointer;
  hearth::Vector2 m_Last;
};

}  // namespace Emberwild::InputSystem
