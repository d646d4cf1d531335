#pragma once
/// The recipe inspector: the panel that shows the recipe of the recipe slot last touched, its
/// ingredients with what the inventory holds, the time and the amount to order, and sends the
/// order to the crafting queue.

#include <vector>

#include "crafting/crafting_list.h"
#include "crafting/recipe_slot.h"
#include "framework/window.h"
#include "hearth/component.h"
#include "hearth/field_codec.h"
#include "hearth/ui_image.h"
#include "hearth/ui_text.h"

namespace Emberwild {

class ItemContainer;
struct ItemData;

/// One ingredient row of the inspector's table.
struct RequiredItemRow {
  HEARTH_STRUCT(RequiredItemRow)
  hearth::Ref<hearth::Text> m_AmountPerUnit;
  hearth::Ref<hearth::Text> m_ItemName;
  hearth::Ref<hearth::Text> m_TotalRequired;
  hearth::Ref<hearth::Text> m_HaveCount;
  hearth::Color m_HaveEnoughColor{0.55f, 0.86f, 0.36f, 1};
  hearth::Color m_DontHaveEnoughColor{0.9f, 0.25f, 0.2f, 1};

  /// Shows one ingredient; an empty name blanks all four labels.
  void Set(int amountPerUnit, const std::string& name, int total, int have);
};

/// The inspector of the crafting panel.
class RecipeInspector : public hearth::Behaviour {
  HEARTH_TYPE(RecipeInspector, hearth::Behaviour)
 public:
  /// The recipe slot last touched; cleared when the window closes.
  hearth::Ref<RecipeSlot> InspectedSlot;
  /// The inventory's container, where ingredients are counted.
  hearth::Ref<ItemContainer> m_Inventory;
  hearth::Ref<CraftingList> m_CraftingList;
  /// The inspector's window; may be empty.
  hearth::Ref<Window> m_Window;
  /// Only the minus button holds the amount to this.
  int m_MaxCraftAmount = 999;
  hearth::Ref<hearth::Text> m_ItemName;
  hearth::Ref<hearth::Text> m_Description;
  hearth::Ref<hearth::Image> m_Icon;
  std::vector<RequiredItemRow> m_RequiredItemsTable;
  /// "ETA: {0}s".
  hearth::Ref<hearth::Text> m_TotalTime;
  hearth::Ref<hearth::Text> m_DesiredAmount;

  /// The item whose recipe is shown; null before the first touch.
  const ItemData* InspectedItem() const { return m_InspectedItem; }
  /// The number of units to order.
  int CurrentDesiredAmount() const { return m_CurrentDesiredAmount; }

  /// Bound to the craft button: orders the desired amount when the inventory holds enough.
  void Try_StartCrafting();
  /// Bound to the plus button.
  void TryIncreaseAmount();
  /// Bound to the minus button: one less, held within 1 and `m_MaxCraftAmount`.
  void TryDecreaseAmount();
  /// Bound to the close button.
  void CloseWindow();
  /// Shows the recipe of `item` with the current amount.
  void ShowRecipe(const ItemData& item);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void On_RecipesGenerated();
  void On_SlotPointerUp(hearth::PointerEventData& eventData, RecipeSlot& slot);
  void On_SlotDeselect(hearth::BaseEventData& eventData, RecipeSlot& slot);
  void Refresh();

  const ItemData* m_InspectedItem = nullptr;
  int m_CurrentDesiredAmount = 1;
  std::vector<hearth::Ref<RecipeSlot>> m_ListenedSlots;
};

/// "ETA: {0}s" with the seconds.
std::string EtaText(long long seconds);
/// "x" and the amount when above 0, else the amount alone.
std::string DesiredAmountText(int amount);

}  // namespace Emberwild
