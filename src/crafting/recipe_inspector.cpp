/*
 * Shows the recipe of the last slot tapped, scaled to the amount the player wants, and places the
 * craft order. Slots can be listened to only after the crafting list has generated them, so the
 * wiring runs from RecipesGenerated to each slot's PointerUp. A tap sets m_InspectedItem and
 * m_CurrentDesiredAmount; the amount buttons change the latter and redraw through ShowRecipe.
 * Nothing is taken from the inventory here: the order goes to the controller's CraftItem, and
 * whoever serves that takes the ingredients.
 */
#include "crafting/recipe_inspector.h"

#include <fmt/format.h>

#include <algorithm>
#include <climits>

#include "framework/language.h"
#include "framework/tipsys.h"
#include "hearth/log.h"
#include "hearth/ui_event_system.h"
#include "hearth/world.h"
#include "inventory/craft_data.h"
#include "inventory/inventory_controller.h"
#include "inventory/item_container.h"
#include "inventory/slot.h"
#include "items/item_database.h"
#include "rewards/rewarded_ads_script.h"

namespace Emberwild {

HEARTH_STRUCT_FIELDS(RequiredItemRow) {
  fields.Add("m_AmountPerUnit", &RequiredItemRow::m_AmountPerUnit);
  fields.Add("m_ItemName", &RequiredItemRow::m_ItemName);
  fields.Add("m_TotalRequired", &RequiredItemRow::m_TotalRequired);
  fields.Add("m_HaveCount", &RequiredItemRow::m_HaveCount);
  fields.Add("m_HaveEnoughColor", &RequiredItemRow::m_HaveEnoughColor);
  fields.Add("m_DontHaveEnoughColor", &RequiredItemRow::m_DontHaveEnoughColor);
}

HEARTH_REGISTER(RecipeInspector) {
  fields.Add("m_Inventory", &RecipeInspector::m_Inventory);
  fields.Add("m_CraftingList", &RecipeInspector::m_CraftingList);
  fields.Add("m_Window", &RecipeInspector::m_Window);
  fields.Add("m_MaxCraftAmount", &RecipeInspector::m_MaxCraftAmount);
  fields.Add("m_ItemName", &RecipeInspector::m_ItemName);
  fields.Add("m_Description", &RecipeInspector::m_Description);
  fields.Add("m_Icon", &RecipeInspector::m_Icon);
  fields.Add("m_RequiredItemsTable", &RecipeInspector::m_RequiredItemsTable);
  fields.Add("m_TotalTime", &RecipeInspector::m_TotalTime);
  fields.Add("m_DesiredAmount", &RecipeInspector::m_DesiredAmount);
  fields.Handler("Try_StartCrafting", &RecipeInspector::Try_StartCrafting);
  fields.Handler("TryIncreaseAmount", &RecipeInspector::TryIncreaseAmount);
  fields.Handler("TryDecreaseAmount", &RecipeInspector::TryDecreaseAmount);
  fields.Handler("CloseWindow", &RecipeInspector::CloseWindow);
}

namespace {

using GeneratedCallback = Callback<void()>;
using PointerCallback = Callback<void(hearth::PointerEventData&, RecipeSlot&)>;
using DeselectCallback = Callback<void(hearth::BaseEventData&, RecipeSlot&)>;

// This tip exists in Chinese only, so both languages show it.
constexpr const char* kNotEnoughMaterials = "材料不足";

void SetText(const hearth::Ref<hearth::Text>& label, std::string text) {
  if (label) label->m_Text = std::move(text);
}

std::string NumberText(long long number) { return std::to_string(number); }

// An amount pressed far past the bound must not wrap the totals around.
long long Needed(int perUnit, int units) {
  // Widened before multiplying: 5 per unit times 1,000,000,000 units is 5,000,000,000, too large
  // for an int. Negative units count as zero.
  return static_cast<long long>(perUnit) * static_cast<long long>(std::max(units, 0));
}

const ItemDatabase* Database() {
  const InventoryController* inventory = InventoryController::Instance();
  return inventory != nullptr ? inventory->Database() : nullptr;
}

void ShowTip(std::string text) {
  if (Tipsys* tips = Tipsys::Instance()) tips->showtips(text);
}

}  // namespace

std::string EtaText(long long seconds) { return fmt::format("ETA: {0}s", seconds); }

// A positive amount gets a prefix, so 3 reads "x3" while 0 reads "0".
std::string DesiredAmountText(int amount) { return amount > 0 ? "x" + std::to_string(amount) : std::to_string(amount); }

// An empty name marks an unused row, whose labels are emptied instead of showing zeros. Otherwise
// the colour compares stock with the total: at 3 per unit and 2 units the total is 6, so 5 held
// gives the "don't have" colour and 6 the "have" one.
void RequiredItemRow::Set(int amountPerUnit, const std::string& name, int total, int have) {
  const bool blank = name.empty();
  SetText(m_AmountPerUnit, blank ? std::string() : NumberText(amountPerUnit));
  SetText(m_ItemName, name);
  SetText(m_TotalRequired, blank ? std::string() : NumberText(total));
  SetText(m_HaveCount, blank ? std::string() : NumberText(have));
  if (m_HaveCount) m_HaveCount->m_Color = have < total ? m_DontHaveEnoughColor : m_HaveEnoughColor;
}

// ---------------------------------------------------------------- creation

void RecipeInspector::Awake() {
  if (!m_CraftingList) {
    hearth::Log::Error("[RecipeInspector] - Please assign the Crafting List in the inspector!");
  } else {
    // Subscribed at creation because the list generates its slots on its first frame and sends
    // this message only once.
    m_CraftingList->RecipesGenerated.AddListener(GeneratedCallback::Bind<&RecipeInspector::On_RecipesGenerated>(this));
  }
  SetText(m_TotalTime, "");
}

void RecipeInspector::OnDestroy() {
  if (m_CraftingList)
    m_CraftingList->RecipesGenerated.RemoveListener(
        GeneratedCallback::Bind<&RecipeInspector::On_RecipesGenerated>(this));
  // Works from the inspector's own record of slots, so it does not need the list to be alive. The
  // deselect listener is removed from slots that may never have had it.
  for (const hearth::Ref<RecipeSlot>& slot : m_ListenedSlots) {
    if (!slot) continue;
    slot->PointerUp.RemoveListener(PointerCallback::Bind<&RecipeInspector::On_SlotPointerUp>(this));
    slot->E_Deselect.RemoveListener(DeselectCallback::Bind<&RecipeInspector::On_SlotDeselect>(this));
  }
}

void RecipeInspector::On_RecipesGenerated() {
  for (RecipeSlot* slot : m_CraftingList->GeneratedSlots()) {
    slot->PointerUp.AddListener(PointerCallback::Bind<&RecipeInspector::On_SlotPointerUp>(this));
    m_ListenedSlots.emplace_back(slot);
  }
}

// ---------------------------------------------------------------- showing

void RecipeInspector::On_SlotPointerUp(hearth::PointerEventData&, RecipeSlot& slot) {
  const InventoryController* inventory = InventoryController::Instance();
  const hearth::EventSystem* system = hearth::EventSystem::Current();
  if (inventory == nullptr || inventory->IsClosed() || slot.Result() == nullptr) return;
  // A release counts only if the slot is still the selected object; a press that ended with
  // something else selected shows nothing.
  if (system == nullptr || system->CurrentSelectedGameObject() != &slot.GetGameObject()) return;
  if (m_Window) m_Window->Open();
  InspectedSlot = &slot;
  m_InspectedItem = slot.Result();
  // Set before ShowRecipe, which reads it for the totals, time and amount label. An amount chosen
  // for the previous item does not carry over.
  m_CurrentDesiredAmount = 1;
  ShowRecipe(*m_InspectedItem);
  // Added once per slot however often it is touched.
  slot.E_Deselect.RemoveListener(DeselectCallback::Bind<&RecipeInspector::On_SlotDeselect>(this));
  slot.E_Deselect.AddListener(DeselectCallback::Bind<&RecipeInspector::On_SlotDeselect>(this));
}

// The recipe stays shown while the player uses the inspector's buttons, which takes the
// selection from the slot; only the close button and the screen's closing hide it.
void RecipeInspector::On_SlotDeselect(hearth::BaseEventData&, RecipeSlot& slot) {
  slot.E_Deselect.RemoveListener(DeselectCallback::Bind<&RecipeInspector::On_SlotDeselect>(this));
}

void RecipeInspector::ShowRecipe(const ItemData& item) {
  // Read at each redraw, so a language change appears with the next refresh.
  const bool english = PrefersEnglish(GetWorld().Prefs());
  SetText(m_ItemName, item.ShownName(english));
  const std::vector<std::string>& descriptions = item.DescriptionsIn(english);
  // Stays empty for an item without descriptions, which clears the text left by the item shown
  // before.
  std::string description;
  if (!descriptions.empty()) {
    std::vector<std::string> arguments;
    for (const ItemProperty::Value& value : item.PropertyValues()) arguments.push_back(value.ToString());
    FormatDescription(descriptions.front(), arguments, description);
  }
  SetText(m_Description, description);
  if (m_Icon) m_Icon->m_Sprite = IconSprite(item);

  const std::vector<RequiredItem>& required = item.Recipe().RequiredItems();
  const ItemDatabase* database = Database();
  const int units = std::max(1, m_CurrentDesiredAmount);
  // Runs over the table's rows, not the ingredients, so leftovers of a longer recipe are blanked:
  // with 4 rows and 2 ingredients, the last two are cleared. Ingredients beyond the table are not
  // shown, though Try_StartCrafting still checks them.
  for (std::size_t i = 0; i < m_RequiredItemsTable.size(); ++i) {
    RequiredItemRow& row = m_RequiredItemsTable[i];
    if (i >= required.size()) {
      row.Set(0, "", 0, 0);
      continue;
    }
    const RequiredItem& ingredient = required[i];
    const ItemData* data = nullptr;
    // The database supplies the name in the player's language, with the recipe's own name as
    // fallback. Stock is counted by the recipe's name, never by the translated one.
    const std::string& name =
        database != nullptr && database->FindItemByName(ingredient.Name(), data) ? data->ShownName(english) : ingredient.Name();
    const long long total = Needed(ingredient.Amount(), units);
    const int have = m_Inventory ? m_Inventory->GetItemCount(ingredient.Name()) : 0;
    // The row takes an int, so a larger total is held at INT_MAX instead of being cut to a wrong
    // number.
    row.Set(ingredient.Amount(), name, static_cast<int>(std::min<long long>(total, INT_MAX)), have);
  }
  // Total for the whole order: a 5 second recipe at amount 3 reads "ETA: 15s".
  SetText(m_TotalTime, EtaText(Needed(item.Recipe().Duration(), m_CurrentDesiredAmount)));
  SetText(m_DesiredAmount, DesiredAmountText(m_CurrentDesiredAmount));
}

// Recounts the stock as well as redrawing the amount; does nothing until a slot has been
// inspected.
void RecipeInspector::Refresh() {
  if (m_InspectedItem != nullptr) ShowRecipe(*m_InspectedItem);
}

// ---------------------------------------------------------------- buttons

void RecipeInspector::TryIncreaseAmount() {
  if (m_InspectedItem == nullptr) return;
  // Incrementing an int beyond INT_MAX is undefined behaviour, so the amount stops there.
  if (m_CurrentDesiredAmount < INT_MAX) ++m_CurrentDesiredAmount;
  Refresh();
}

void RecipeInspector::TryDecreaseAmount() {
  if (m_InspectedItem == nullptr) return;
  // At amount 1 the result 0 is raised back to 1. The inner max keeps the upper bound from falling
  // below the lower one, which std::clamp does not allow, should the configured maximum be 0.
  m_CurrentDesiredAmount = std::clamp(m_CurrentDesiredAmount - 1, 1, std::max(1, m_MaxCraftAmount));
  Refresh();
}

void RecipeInspector::Try_StartCrafting() {
  if (m_InspectedItem == nullptr) return;
  for (const RequiredItem& ingredient : m_InspectedItem->Recipe().RequiredItems()) {
    const int have = m_Inventory ? m_Inventory->GetItemCount(ingredient.Name()) : 0;
    // Checked for the full amount: 2 per unit for 3 units needs 6, so holding 5 shows the tip and
    // places no order. With no inventory assigned the stock counts as zero.
    if (have < Needed(ingredient.Amount(), m_CurrentDesiredAmount)) return ShowTip(kNotEnoughMaterials);
  }
  // An amount below 1 needs zero of everything and would pass the loop above, so it is turned away
  // here.
  if (m_CurrentDesiredAmount < 1) return ShowTip(kNotEnoughMaterials);
  if (InventoryController* inventory = InventoryController::Instance()) {
    // The crafting queue can still refuse, for instance when it is full; the chosen amount then
    // stays as it was. On success the ingredients are already gone, so the refresh shows the
    // reduced stock.
    if (inventory->CraftItem.Try(CraftData{m_InspectedItem, m_CurrentDesiredAmount})) {
      m_CurrentDesiredAmount = 1;
      Refresh();
    }
  }
  // Reached whether or not the order was accepted; only the early returns above skip it.
  if (auto* ads = hearth::FindObjectOfType<RewardedAdsScript>()) ads->ShowRandomAd();
}

void RecipeInspector::CloseWindow() {
  if (m_Window) m_Window->Close();
  // Only the slot is forgotten; the inspected item stays set until another slot is tapped.
  InspectedSlot = nullptr;
}

}  // namespace Emberwild
