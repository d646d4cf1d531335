#include "hearth/ui_canvas.h"

#include <algorithm>
#include <cmath>

#include "hearth/game_object.h"
#include "hearth/screen.h"
#include "hearth/ui_rect_transform.h"
#include "hearth/world.h"

namespace hearth {

HEARTH_REGISTER(Canvas) {
  fields.Add("m_ReferenceResolution", &Canvas::m_ReferenceResolution);
  fields.Add("m_MatchWidthOrHeight", &Canvas::m_MatchWidthOrHeight);
  fields.Add("m_SortingOrder", &Canvas::m_SortingOrder);
}

void Canvas::Awake() {
  if (GetComponent<RectTransform>() == nullptr) GetGameObject().AddComponent<RectTransform>();
}

// Every frame, so that world positions read through Transforms follow a new screen size.
void Canvas::LateUpdate() {
  if (IsRootCanvas()) RectTransform::LayoutTree(GetGameObject());
}

float Canvas::ScaleFactor() const {
  Vector2 screen = Screen::Size();
  if (m_ReferenceResolution.x <= 0 || m_ReferenceResolution.y <= 0) return 1;
  float byWidth = std::log2(screen.x / m_ReferenceResolution.x);
  float byHeight = std::log2(screen.y / m_ReferenceResolution.y);
  float match = std::clamp(m_MatchWidthOrHeight, 0.0f, 1.0f);
  return std::exp2(byWidth + (byHeight - byWidth) * match);
}

Vector2 Canvas::CanvasSize() const {
  float scale = ScaleFactor();
  Vector2 screen = Screen::Size();
  return {screen.x / scale, screen.y / scale};
}

bool Canvas::IsRootCanvas() const {
  Transform* parent = GetTransform().Parent();
  return parent == nullptr || parent->GetGameObject().GetComponentInParent<Canvas>(true) == nullptr;
}

std::vector<Canvas*> Canvas::RootCanvases() {
  std::vector<Canvas*> roots;
  for (Canvas* canvas : FindObjectsOfType<Canvas>())
    if (canvas->IsActiveAndEnabled() && canvas->IsRootCanvas()) roots.push_back(canvas);
  return roots;
}

void Canvas::PlaceRoot(RectTransform& rect) {
  Transform& transform = GetTransform();
  Vector2 screen = Screen::Size();
  float scale = ScaleFactor();
  transform.SetPosition({screen.x * rect.m_Pivot.x, screen.y * rect.m_Pivot.y, transform.Position().z});
  transform.SetRotation(Quaternion::Identity());
  Vector3 parentScale = transform.Parent() != nullptr ? transform.Parent()->LossyScale() : Vector3::One();
  auto over = [scale](float by) { return by != 0 ? scale / by : scale; };
  transform.SetLocalScale({over(parentScale.x), over(parentScale.y), over(parentScale.z)});
}

}  // namespace hearth
