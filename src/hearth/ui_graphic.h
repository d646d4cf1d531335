#pragma once
// The base of everything the widget toolkit draws: a colour on a rectangle.

#include "hearth/component.h"
#include "hearth/math.h"

namespace hearth {

class RectTransform;

/// A drawn widget (an image, a text). Its enable flag shows or hides it; a hidden one
/// takes no pointer either.
class Graphic : public Behaviour {
  HEARTH_TYPE(Graphic, Behaviour)
 public:
  Color m_Color = Color::White();
  /// Whether it catches the pointer: the event system's raycast sees only such widgets.
  bool m_RaycastTarget = true;

  /// The RectTransform on the same object; null when it has none.
  RectTransform* GetRectTransform() const;
  /// The colour to draw: its own, times its selectable's tint, with the alpha of its groups.
  Color DrawColor() const;
  /// The multiplier a selectable sets for its visual state; white by default.
  Color Tint() const { return m_Tint; }
  void SetTint(Color tint) { m_Tint = tint; }
  /// Whether a screen point falls on it; ignores the enable flag and raycastTarget.
  bool ContainsScreenPoint(Vector2 screenPoint) const;

 protected:
  Graphic() = default;

 private:
  Color m_Tint = Color::White();
};

}  // namespace hearth
