#include "hearth/canvas_group.h"

#include "hearth/field_codec.h"

namespace hearth {

HEARTH_REGISTER(CanvasGroup) {
  fields.Add("m_Alpha", &CanvasGroup::m_Alpha);
  fields.Add("m_Interactable", &CanvasGroup::m_Interactable);
  fields.Add("m_BlocksRaycasts", &CanvasGroup::m_BlocksRaycasts);
}

}  // namespace hearth
