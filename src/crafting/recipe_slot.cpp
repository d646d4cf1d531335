/*
 * Shows one craftable item as name and icon, and passes the slot's pointer release and deselection
 * on to listeners with the slot itself, so that one handler can serve many slots.
 */
#include "crafting/recipe_slot.h"

#include "framework/language.h"
#include "hearth/field_codec.h"
#include "hearth/world.h"
#include "inventory/slot.h"
#include "items/item_data.h"

namespace Emberwild {

HEARTH_REGISTER(RecipeSlot) {
  fields.Add("m_RecipeName", &RecipeSlot::m_RecipeName);
  fields.Add("m_Icon", &RecipeSlot::m_Icon);
}

void RecipeSlot::ShowRecipeForItem(const ItemData& item) {
  // Only the address is kept, so the item must outlive its use through `Result()`.
  m_Result = &item;
  if (m_RecipeName) m_RecipeName->m_Text = item.ShownName(PrefersEnglish(GetWorld().Prefs()));
  if (m_Icon) m_Icon->m_Sprite = IconSprite(item);
}

void RecipeSlot::OnPointerUp(hearth::PointerEventData& eventData) {
  hearth::Selectable::OnPointerUp(eventData);
  PointerUp.Send(eventData, *this);
}

void RecipeSlot::OnDeselect(hearth::BaseEventData& eventData) {
  hearth::Selectable::OnDeselect(eventData);
  E_Deselect.Send(eventData, *this);
}

}  // namespace Emberwild
