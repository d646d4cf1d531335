/*
 * Works out what the canvas groups on an object and its ancestors add up to, walking from the
 * object to the root on each call.
 */
#include "hearth/canvas_group.h"

#include <algorithm>

#include "hearth/field_codec.h"
#include "hearth/game_object.h"

namespace hearth {

HEARTH_REGISTER(CanvasGroup) {
  fields.Add("m_Alpha", &CanvasGroup::m_Alpha);
  fields.Add("m_Interactable", &CanvasGroup::m_Interactable);
  fields.Add("m_BlocksRaycasts", &CanvasGroup::m_BlocksRaycasts);
  fields.Add("m_IgnoreParentGroups", &CanvasGroup::m_IgnoreParentGroups);
}

CanvasGroup::Combined CanvasGroup::Of(const GameObject& object) {
  Combined combined;
  for (const Transform* t = &object.GetTransform(); t != nullptr; t = t->Parent()) {
    bool stop = false;
    for (CanvasGroup* group : t->GetGameObject().GetComponents<CanvasGroup>()) {
      // A disabled group is skipped whole, including its wish to ignore parents.
      if (!group->IsActiveAndEnabled()) continue;
      // Alphas multiply, so 0.5 inside 0.5 shows at 0.25.
      combined.alpha *= std::clamp(group->m_Alpha, 0.0f, 1.0f);
      combined.interactable = combined.interactable && group->m_Interactable;
      combined.blocksRaycasts = combined.blocksRaycasts && group->m_BlocksRaycasts;
      stop = stop || group->m_IgnoreParentGroups;
    }
    // Tested after the inner loop, so all groups on this object still count before the parents are
    // cut off.
    if (stop) break;
  }
  return combined;
}

}  // namespace hearth
