/*
 * Works out how many pixels one canvas unit takes and sets root canvases on the screen by it.
 * ScreenArea gives the rectangle to cover, ScaleFactor compares its size with the reference
 * resolution, and CanvasSize and PlaceRoot build on both, so that the size in units times the
 * scale fills the area again. Nothing is cached here: a changed screen shows at the next call.
 * Changes to a canvas go to RectTransform::MarkChanged.
 */
#include "hearth/ui_canvas.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "hearth/game_object.h"
#include "hearth/screen.h"
#include "hearth/ui_rect_transform.h"
#include "hearth/world.h"

namespace hearth {

namespace {
// The numbers are the enumerators' values in ScreenMatchMode, so both must keep the same order.
constexpr std::array<std::pair<const char*, int>, 3> kMatchModes{
    {{"MatchWidthOrHeight", 0}, {"Expand", 1}, {"Shrink", 2}}};
}  // namespace

std::span<const std::pair<const char*, int>> EnumNames<ScreenMatchMode>::Get() { return kMatchModes; }

HEARTH_REGISTER(Canvas) {
  fields.Add("m_ReferenceResolution", &Canvas::m_ReferenceResolution);
  fields.Add("m_ScreenMatchMode", &Canvas::m_ScreenMatchMode);
  fields.Add("m_MatchWidthOrHeight", &Canvas::m_MatchWidthOrHeight);
  fields.Add("m_ReferenceDpi", &Canvas::m_ReferenceDpi);
  fields.Add("m_FitSafeArea", &Canvas::m_FitSafeArea);
  fields.Add("m_SortingOrder", &Canvas::m_SortingOrder);
}

// A canvas coming or going turns rectangles into roots or nested ones.
Canvas::Canvas() { RectTransform::MarkChanged(); }
Canvas::~Canvas() { RectTransform::MarkChanged(); }

void Canvas::WidgetsChanged() { RectTransform::MarkChanged(); }

void Canvas::Awake() {
  if (GetComponent<RectTransform>() == nullptr) GetGameObject().AddComponent<RectTransform>();
}

// Every frame, so that world positions read through Transforms follow what changed in it.
void Canvas::LateUpdate() {
  if (IsRootCanvas()) RectTransform::LayoutTree(GetGameObject());
}

float Canvas::ScaleFactor() const {
  const Vector2 screen = ScreenArea().Size();
  float scale = 1;
  if (m_ReferenceResolution.x > 0 && m_ReferenceResolution.y > 0) {
    // Logarithms make the blend below geometric. With a 2560x720 screen and a 1280x720 reference,
    // byWidth is 1 and byHeight 0: Expand gives 1, Shrink 2, and a match of 0.5 gives 2^0.5, about
    // 1.41.
    const float byWidth = std::log2(screen.x / m_ReferenceResolution.x);
    const float byHeight = std::log2(screen.y / m_ReferenceResolution.y);
    switch (m_ScreenMatchMode) {
      case ScreenMatchMode::Expand: scale = std::exp2(std::min(byWidth, byHeight)); break;
      case ScreenMatchMode::Shrink: scale = std::exp2(std::max(byWidth, byHeight)); break;
      case ScreenMatchMode::MatchWidthOrHeight: {
        const float match = std::isfinite(m_MatchWidthOrHeight) ? std::clamp(m_MatchWidthOrHeight, 0.0f, 1.0f) : 0.5f;
        scale = std::exp2(byWidth + (byHeight - byWidth) * match);
        break;
      }
    }
  }
  const float dpi = Screen::Dpi();
  // With 192 dots per inch and a reference of 96 the cap is 2: a scale of 3 drops to 2, one of 1.5
  // stays.
  if (dpi > 0 && std::isfinite(m_ReferenceDpi) && m_ReferenceDpi > 0) scale = std::min(scale, dpi / m_ReferenceDpi);
  // A screen of zero width or height can end here as 0 or NaN; falling back to 1 keeps divisions
  // by the scale valid.
  return std::isfinite(scale) && scale > 0 ? scale : 1;
}

Vector2 Canvas::CanvasSize() const {
  const float scale = ScaleFactor();
  const Vector2 area = ScreenArea().Size();
  return {area.x / scale, area.y / scale};
}

Rect Canvas::ScreenArea() const {
  if (m_FitSafeArea) return Screen::SafeArea();
  return Rect(0, 0, static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()));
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
  const Rect area = ScreenArea();
  const float scale = ScaleFactor();
  // The position is the pivot's: an area from 0 to 1920 with a pivot of 0.5 gives x 960.
  transform.SetPosition(
      {area.x + area.width * rect.Pivot().x, area.y + area.height * rect.Pivot().y, transform.Position().z});
  transform.SetRotation(Quaternion::Identity());
  Vector3 parentScale = transform.Parent() != nullptr ? transform.Parent()->LossyScale() : Vector3::One();
  // Cancels the parent's scale: a factor of 2 under a parent of 4 gives a local scale of 0.5.
  auto over = [scale](float by) { return by != 0 ? scale / by : scale; };
  transform.SetLocalScale({over(parentScale.x), over(parentScale.y), over(parentScale.z)});
}

}  // namespace hearth
