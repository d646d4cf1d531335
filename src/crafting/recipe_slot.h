#pragma once
/// One recipe of the crafting list: a touchable slot showing a craftable item's name and icon.

#include "framework/event_primitives.h"
#include "hearth/ui_image.h"
#include "hearth/ui_selectable.h"
#include "hearth/ui_text.h"

namespace Emberwild {

struct ItemData;
class RecipeSlot;

/// A selection event of a recipe slot: (event data, slot).
using RecipeSlotEvent = Message<hearth::BaseEventData&, RecipeSlot&>;
/// A pointer event of a recipe slot: (pointer data, slot).
using RecipeSlotPointerEvent = Message<hearth::PointerEventData&, RecipeSlot&>;

/// A selectable slot of the crafting list; the inspector listens to its release.
class RecipeSlot : public hearth::Selectable {
  HEARTH_TYPE(RecipeSlot, hearth::Selectable)
 public:
  RecipeSlotEvent E_Deselect;
  RecipeSlotPointerEvent PointerUp;
  hearth::Ref<hearth::Text> m_RecipeName;
  hearth::Ref<hearth::Image> m_Icon;

  /// The item whose recipe the slot shows; null before `ShowRecipeForItem`.
  const ItemData* Result() const { return m_Result; }
  /// Keeps the item and shows its name (in the player's language) and icon.
  void ShowRecipeForItem(const ItemData& item);

  void OnPointerUp(hearth::PointerEventData& eventData) override;
  void OnDeselect(hearth::BaseEventData& eventData) override;

 private:
  const ItemData* m_Result = nullptr;
};

}  // namespace Emberwild
