/*
 * Turns the finger's screen position into a knob offset and a value. Press and move share Follow,
 * and release sends zeros straight to Show, so the knob, the stored value and both device axes
 * change together.
 */
#include "framework/touch_joystick.h"

#include <cmath>

#include "hearth/game_object.h"
#include "hearth/input.h"

namespace Emberwild::InputSystem {

using hearth::Vector2;

HEARTH_REGISTER(TouchJoystick) {
  fields.Add("m_Knob", &TouchJoystick::m_Knob);
  fields.Add("m_Radius", &TouchJoystick::m_Radius);
  fields.Add("m_DeadZone", &TouchJoystick::m_DeadZone);
  fields.Add("m_HorizontalAxis", &TouchJoystick::m_HorizontalAxis);
  fields.Add("m_VerticalAxis", &TouchJoystick::m_VerticalAxis);
}

void TouchJoystick::OnPress(Vector2 screenPosition) { Follow(screenPosition); }

void TouchJoystick::OnMove(Vector2 screenPosition, Vector2) { Follow(screenPosition); }

void TouchJoystick::OnRelease() { Show({}, {}); }

// The knob goes where the finger is, held inside the radius.
void TouchJoystick::Follow(Vector2 screenPosition) {
  auto* base = GetComponent<hearth::RectTransform>();
  Vector2 local;
  if (base == nullptr || !base->ScreenPointToLocal(screenPosition, local) || !(m_Radius > 0)) return;
  Vector2 offset = local - base->LocalRect().Center();
  const float length = offset.Magnitude();
  // With a radius of 60, an offset of (90, 120) is 150 long and shrinks to (36, 48); the value
  // becomes (0.6, 0.8).
  if (length > m_Radius) offset = offset * (m_Radius / length);
  Vector2 value = offset * (1 / m_Radius);
  // Only the value is zeroed: at the defaults a 5-unit offset gives 0.083 and reads as 0, yet the
  // knob still moves.
  if (value.Magnitude() < m_DeadZone) value = Vector2();
  Show(offset, value);
}

void TouchJoystick::Show(Vector2 offset, Vector2 value) {
  m_Value = value;
  if (m_Knob) m_Knob->SetAnchoredPosition(offset);
  hearth::Input::SetDeviceAxis(m_HorizontalAxis, value.x);
  hearth::Input::SetDeviceAxis(m_VerticalAxis, value.y);
}

}  // namespace Emberwild::InputSystem
