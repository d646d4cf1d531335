/*
 * Visits the enabled graphics under the active root canvases in tree order, laying out each tree
 * just before it is walked. One depth counter runs on through all the canvases of a walk, while
 * the sorting order is passed by value, so a nested canvas changes it for its own subtree alone.
 */
#include "hearth/ui_walk.h"

#include "hearth/game_object.h"
#include "hearth/transform.h"
#include "hearth/ui_canvas.h"
#include "hearth/ui_graphic.h"
#include "hearth/ui_rect_transform.h"
#include "hearth/world.h"

namespace hearth {
namespace {

void Walk(GameObject& object, int order, int& depth, const std::function<void(const WalkedGraphic&)>& visit) {
  if (!object.ActiveInHierarchy()) return;
  if (Canvas* nested = object.GetComponent<Canvas>()) {
    if (!nested->IsEnabled()) return;
    order = nested->m_SortingOrder;
  }
  for (Graphic* graphic : object.GetComponents<Graphic>()) {
    // The number is taken before the enabled test: when the first of two graphics is hidden, the
    // second still gets depth 1.
    const int drawn = depth++;
    if (graphic->IsEnabled()) visit({object, *graphic, order, drawn});
  }
  for (Transform* child : object.GetTransform().Children()) Walk(child->GetGameObject(), order, depth, visit);
}

}  // namespace

void WalkGraphics(World& world, const std::function<void(const WalkedGraphic&)>& visit) {
  int depth = 0;
  for (Component* component : world.FindObjectsOfType(Canvas::StaticType())) {
    auto* canvas = static_cast<Canvas*>(component);
    // A nested canvas is passed over here because the walk from its root reaches it.
    if (!canvas->IsActiveAndEnabled() || !canvas->IsRootCanvas()) continue;
    RectTransform::LayoutTree(canvas->GetGameObject());
    Walk(canvas->GetGameObject(), canvas->m_SortingOrder, depth, visit);
  }
}

}  // namespace hearth
