/*
 * Measures how far the canvas area falls short of each screen edge and enlarges the stretched
 * rectangle by those amounts, on Awake and on each Update.
 */
#include "hearth/ui_screen_fill.h"

#include "hearth/game_object.h"
#include "hearth/screen.h"
#include "hearth/ui_canvas.h"
#include "hearth/ui_rect_transform.h"

namespace hearth {

HEARTH_REGISTER(ScreenFill) {}

void ScreenFill::Fill() {
  auto* rect = GetComponent<RectTransform>();
  Canvas* canvas = rect != nullptr ? rect->RootCanvas() : nullptr;
  if (canvas == nullptr) return;
  const float scale = canvas->ScaleFactor();
  const Rect area = canvas->ScreenArea();
  // The insets in canvas units: how far each edge of the canvas lies inside the screen's.
  const float left = area.x / scale;
  const float bottom = area.y / scale;
  const float right = (static_cast<float>(Screen::Width()) - area.Max().x) / scale;
  const float top = (static_cast<float>(Screen::Height()) - area.Max().y) / scale;
  rect->SetAnchorMin({0, 0});
  rect->SetAnchorMax({1, 1});
  rect->SetPivot({0.5f, 0.5f});
  // The size delta adds to the stretched size around the centre. With left 40 and right 0 the
  // rectangle grows by 40 and shifts by -20, so only its left edge moves.
  rect->SetSizeDelta({left + right, bottom + top});
  rect->SetAnchoredPosition({(right - left) / 2, (top - bottom) / 2});
}

}  // namespace hearth
