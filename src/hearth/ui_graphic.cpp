/*
 * Combines a widget's colour with its tint and group alpha, and leaves the hit test to the
 * rectangle on the same object.
 */
#include "hearth/ui_graphic.h"

#include "hearth/canvas_group.h"
#include "hearth/game_object.h"
#include "hearth/ui_rect_transform.h"

namespace hearth {

HEARTH_REGISTER(Graphic) {
  fields.Add("m_Color", &Graphic::m_Color);
  fields.Add("m_RaycastTarget", &Graphic::m_RaycastTarget);
}

RectTransform* Graphic::GetRectTransform() const { return GetComponent<RectTransform>(); }

Color Graphic::DrawColor() const {
  float alpha = CanvasGroup::Of(GetGameObject()).alpha;
  // Groups fade only the alpha: own 0.8, tint 0.5 and group 0.5 give 0.2.
  return {m_Color.r * m_Tint.r, m_Color.g * m_Tint.g, m_Color.b * m_Tint.b, m_Color.a * m_Tint.a * alpha};
}

bool Graphic::ContainsScreenPoint(Vector2 screenPoint) const {
  RectTransform* rect = GetRectTransform();
  return rect != nullptr && rect->ContainsScreenPoint(screenPoint);
}

}  // namespace hearth
