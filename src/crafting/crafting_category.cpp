/*
 * Matches a menu button to item categories by name and announces a press by sending the button
 * itself, so listeners can read its categories.
 */
#include "crafting/crafting_category.h"

#include <algorithm>

#include "hearth/field_codec.h"

namespace Emberwild {

HEARTH_REGISTER(CraftingCategory) {
  fields.Add("m_DisplayName", &CraftingCategory::m_DisplayName);
  fields.Add("m_CorrespondingCategories", &CraftingCategory::m_CorrespondingCategories);
}

bool CraftingCategory::HasCategory(std::string_view name) const {
  return std::any_of(m_CorrespondingCategories.begin(), m_CorrespondingCategories.end(),
                     [name](const std::string& category) { return category == name; });
}

void CraftingCategory::OnPointerDown(hearth::PointerEventData& eventData) {
  // The base class handles the press before listeners hear of it.
  hearth::Selectable::OnPointerDown(eventData);
  Selected.Send(*this);
}

}  // namespace Emberwild
