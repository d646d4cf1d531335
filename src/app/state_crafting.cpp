// The "stations" state section: every smelting station of the level, numbered as the save numbers them;
// and the "crafting" section: the crafting menu, its recipes, the recipe inspector and the queue.
#include <nlohmann/json.hpp>

#include "app/state.h"
#include "crafting/crafting_list.h"
#include "crafting/crafting_menu.h"
#include "crafting/crafting_queue.h"
#include "crafting/queue_element.h"
#include "crafting/recipe_inspector.h"
#include "crafting/smelting_station.h"
#include "framework/window.h"
#include "hearth/ui_image.h"
#include "hearth/ui_text.h"
#include "items/item_data.h"
#include "hearth/game_object.h"
#include "hearth/world.h"
#include "items/savable_item.h"

namespace app {
namespace {

using Emberwild::ItemHolder;

// Null when the item does not have the property, so a reader can tell no clock from one that has
// run down to 0.
nlohmann::json Clock(const Emberwild::SavableItem& item, const char* property) {
  const Emberwild::ItemProperty::Value* value = item.GetPropertyValue(property);
  if (value == nullptr) return nullptr;
  return value->Float().Current();
}

// Describes a fuel or input place, with the item property that serves as its clock. An empty place
// keeps the same three keys, with a null name and a count of 0, so the soak's totals can read any
// station without checking first and simply add nothing.
nlohmann::json Place(const std::shared_ptr<ItemHolder>& holder, const char* clockProperty) {
  if (!holder || !holder->HasItem()) return {{"name", nullptr}, {"count", 0}, {"clock", nullptr}};
  const Emberwild::SavableItem& item = *holder->CurrentItem();
  return {{"name", item.Name()}, {"count", item.CurrentInStack()}, {"clock", Clock(item, clockProperty)}};
}

// Replaces the object that WriteState passes in with an array, one entry per station. A level
// without stations gives an empty array, so readers loop over the section directly and find no
// "present" key in it.
void WriteStations(hearth::World& world, nlohmann::json& section) {
  nlohmann::json list = nlohmann::json::array();
  for (Emberwild::SmeltingStation* station : Emberwild::FindSmeltingStations(world)) {
    nlohmann::json loot = nlohmann::json::array();
    for (const std::shared_ptr<ItemHolder>& holder : station->LootSlots()) {
      if (holder && holder->HasItem()) {
        loot.push_back({{"name", holder->CurrentItem()->Name()}, {"count", holder->CurrentItem()->CurrentInStack()}});
      } else {
        // An empty slot keeps its place in the list, so an index in "loot" is also the slot's
        // index: with items in slots 0 and 2 the list still has an entry 1, with a null name.
        loot.push_back({{"name", nullptr}, {"count", 0}});
      }
    }
    list.push_back({{"object", station->GetGameObject().Path()},
                    {"type", Emberwild::ToString(station->m_Type)},
                    {"burning", station->IsBurning.Get()},
                    {"progress", station->Progress.Get()},
                    {"result", station->ItemResult()},
                    {"fuel", Place(station->FuelSlot(), "Fuel Time")},
                    {"input", Place(station->InputSlot(), "Burn Time")},
                    {"loot", loot}});
  }
  section = std::move(list);
}

StateSection stations("stations", WriteStations);

// Null means that the label itself is missing; a label that shows nothing gives an empty string.
nlohmann::json Label(const hearth::Ref<hearth::Text>& text) {
  if (!text) return nullptr;
  return text->m_Text;
}

nlohmann::json ItemName(const Emberwild::ItemData* item) {
  if (item == nullptr) return nullptr;
  return item->Name();
}

// Reports the tabs and which one is selected, by comparing pointers. With no selection each tab
// has "selected" false and the outer "selected" is null.
nlohmann::json WriteMenu(const Emberwild::CraftingMenu& menu) {
  const Emberwild::CraftingCategory* selected = menu.SelectedCategory.Get().Get();
  nlohmann::json categories = nlohmann::json::array();
  for (const hearth::Ref<Emberwild::CraftingCategory>& category : menu.Categories()) {
    // The list may hold empty references. They are left out, so positions in the output can differ
    // from those in the menu.
    if (!category) continue;
    categories.push_back({{"path", category->GetGameObject().Path()},
                          {"displayName", category->m_DisplayName},
                          {"categories", category->m_CorrespondingCategories.List()},
                          {"selected", category.Get() == selected}});
  }
  return {{"categories", categories},
          {"selected", selected != nullptr ? nlohmann::json(selected->m_DisplayName) : nlohmann::json(nullptr)},
          {"title", Label(menu.m_CategoryName)}};
}

// Slots are counted whether shown or not, but only active ones are listed: 30 generated slots with
// 4 active give "generated" 30 and 4 entries in "visible". A slot's own flag decides, not that of
// its parents.
nlohmann::json WriteRecipes(const Emberwild::CraftingList& list) {
  nlohmann::json visible = nlohmann::json::array();
  int generated = 0;
  for (Emberwild::RecipeSlot* slot : list.GeneratedSlots()) {
    ++generated;
    if (!slot->GetGameObject().ActiveSelf()) continue;
    visible.push_back({{"item", ItemName(slot->Result())}, {"label", Label(slot->m_RecipeName)},
                       {"path", slot->GetGameObject().Path()}});
  }
  return {{"generated", generated}, {"visible", visible}};
}

// Reads the inspector as the player sees it, mostly from label texts, so "need", "have" and "eta"
// are strings and not numbers. "amount" comes from the inspector itself, beside the text in
// "amountLabel".
nlohmann::json WriteInspector(const Emberwild::RecipeInspector& inspector) {
  nlohmann::json rows = nlohmann::json::array();
  for (const Emberwild::RequiredItemRow& row : inspector.m_RequiredItemsTable) {
    // The table's rows are reused fields: one without a name label or with an empty name is taken
    // as unused and skipped.
    if (!row.m_ItemName || row.m_ItemName->m_Text.empty()) continue;
    // Judged by the colour of the label rather than by comparing counts, so it tells what the
    // screen says. A row without that label counts as enough.
    const bool enough = !row.m_HaveCount || row.m_HaveCount->m_Color == row.m_HaveEnoughColor;
    rows.push_back({{"each", Label(row.m_AmountPerUnit)}, {"item", Label(row.m_ItemName)},
                    {"need", Label(row.m_TotalRequired)}, {"have", Label(row.m_HaveCount)}, {"enough", enough}});
  }
  const Emberwild::RecipeSlot* slot = inspector.InspectedSlot.Get();
  return {{"open", inspector.m_Window ? nlohmann::json(inspector.m_Window->IsOpen()) : nlohmann::json(nullptr)},
          {"slot", slot != nullptr ? nlohmann::json(slot->GetGameObject().Path()) : nlohmann::json(nullptr)},
          {"item", ItemName(inspector.InspectedItem())},
          {"name", Label(inspector.m_ItemName)},
          {"description", Label(inspector.m_Description)},
          {"rows", rows},
          {"eta", Label(inspector.m_TotalTime)},
          {"amountLabel", Label(inspector.m_DesiredAmount)},
          {"amount", inspector.CurrentDesiredAmount()}};
}

// Gives three views of the queue: the elements in the queue's own order, the waiting ones in
// running order, and the ingredients held for unfinished orders.
nlohmann::json WriteQueue(const Emberwild::CraftingQueue& queue) {
  nlohmann::json elements = nlohmann::json::array();
  const Emberwild::QueueElement* active = queue.ActiveElement();
  for (const Emberwild::QueueElement* element : queue.Elements()) {
    // "amount" is the size of the whole order and "remaining" what is still to be made, so an
    // order of 5 with 2 made shows 5 and 3.
    elements.push_back({{"item", ItemName(element->Result())},
                        {"amount", element->Order().Amount},
                        {"remaining", element->AmountToCraftRemained()},
                        {"label", Label(element->m_RemainedTime)},
                        {"fill", element->m_ProgressBar ? nlohmann::json(element->m_ProgressBar->FillAmount())
                                                        : nlohmann::json(nullptr)},
                        {"active", element == active},
                        {"path", element->GetGameObject().Path()}});
  }
  // The queue keeps its newest element first, so the list is walked backwards. The two ends come
  // from separate calls to Waiting(), which therefore has to return the same container each time.
  nlohmann::json waiting = nlohmann::json::array();
  // Oldest first: the order they will run in.
  for (auto it = queue.Waiting().rbegin(); it != queue.Waiting().rend(); ++it)
    if (*it) waiting.push_back(ItemName((*it)->Result()));
  // The soak's ItemTotals adds these counts to the player's items. Without them, starting an order
  // would look like a loss of its ingredients.
  nlohmann::json pending = nlohmann::json::array();
  for (const Emberwild::PendingItems& entry : queue.PendingIngredients())
    pending.push_back({{"name", ItemName(entry.item)}, {"count", entry.amount}});
  return {{"max", queue.m_MaxElements},
          {"pending", pending},
          {"count", elements.size()},
          {"active", active != nullptr ? ItemName(active->Result()) : nlohmann::json(nullptr)},
          {"waiting", waiting},
          {"elements", elements}};
}

// The four parts are looked up separately and each writes its key only when found, so readers must
// test for a key before using it.
void WriteCrafting(hearth::World& world, nlohmann::json& section) {
  auto* menu = static_cast<Emberwild::CraftingMenu*>(world.FindObjectOfType(Emberwild::CraftingMenu::StaticType(), true));
  auto* list = static_cast<Emberwild::CraftingList*>(world.FindObjectOfType(Emberwild::CraftingList::StaticType(), true));
  auto* inspector =
      static_cast<Emberwild::RecipeInspector*>(world.FindObjectOfType(Emberwild::RecipeInspector::StaticType(), true));
  auto* queue = static_cast<Emberwild::CraftingQueue*>(world.FindObjectOfType(Emberwild::CraftingQueue::StaticType(), true));
  // "present" speaks for the queue alone: it can be false while the menu, recipes or inspector are
  // still written. The assignment replaces the whole section, so it has to come before the other
  // keys.
  section = {{"present", queue != nullptr}};
  if (menu != nullptr) section["menu"] = WriteMenu(*menu);
  if (list != nullptr) section["recipes"] = WriteRecipes(*list);
  if (inspector != nullptr) section["inspector"] = WriteInspector(*inspector);
  if (queue != nullptr) section["queue"] = WriteQueue(*queue);
}

StateSection crafting("crafting", WriteCrafting);

}  // namespace
}  // namespace app
