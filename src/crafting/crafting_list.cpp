/*
 * Builds one recipe slot for each craftable item, once, and afterwards only shows or hides those
 * slots. They are kept in m_RecipesByCategory, grouped by database category. A change of the
 * menu's selected category switches whole groups on or off, lays out the grid again and scrolls
 * back to the top. Start generates the slots and then applies the current selection itself.
 */
#include "crafting/crafting_list.h"

#include <fmt/format.h>

#include "hearth/field_codec.h"
#include "hearth/log.h"
#include "hearth/transform.h"
#include "hearth/world.h"
#include "hub/game_controller.h"
#include "inventory/inventory_controller.h"
#include "inventory/slot_grid.h"
#include "items/item_database.h"

namespace Emberwild {

HEARTH_REGISTER(CraftingList) {
  fields.Add("m_CraftingMenu", &CraftingList::m_CraftingMenu);
  fields.Add("m_ListTransform", &CraftingList::m_ListTransform);
  fields.Add("m_RecipeTemplate", &CraftingList::m_RecipeTemplate);
}

namespace {

using ChangeCallback = Callback<void()>;

// The inventory controller's database wins; the game controller's is the fallback and may be null
// as well.
const ItemDatabase* FindDatabase() {
  if (const InventoryController* inventory = InventoryController::Instance())
    if (const ItemDatabase* database = inventory->Database()) return database;
  return GameController::ItemDatabase();
}

}  // namespace

void ObjectHolder::ActivateObjects(bool active) const {
  for (const hearth::Ref<hearth::GameObject>& object : Objects)
    if (object) object->SetActive(active);
}

// ---------------------------------------------------------------- creation

void CraftingList::Awake() {
  if (m_CraftingMenu)
    m_CraftingMenu->SelectedCategory.AddChangeListener(
        ChangeCallback::Bind<&CraftingList::OnChanged_SelectedCategory>(this));
}

void CraftingList::OnDestroy() {
  if (m_CraftingMenu)
    m_CraftingMenu->SelectedCategory.RemoveChangeListener(
        ChangeCallback::Bind<&CraftingList::OnChanged_SelectedCategory>(this));
}

// ---------------------------------------------------------------- first frame

void CraftingList::Start() {
  const ItemDatabase* database = FindDatabase();
  if (database == nullptr) {
    hearth::Log::Warning("[CraftingList] - No item database was found; the list shows no recipes.");
    return;
  }
  GenerateRecipes(*database);
  // The menu may have chosen its first category before the slots existed.
  OnChanged_SelectedCategory();
}

void CraftingList::GenerateRecipes(const ItemDatabase& database) {
  // A second run would duplicate every slot. The flag is set only once the template and the list
  // are both present, so a call without them can be repeated.
  if (m_Generated || !m_RecipeTemplate || !m_ListTransform) return;
  m_Generated = true;
  hearth::GameObject& slotTemplate = m_RecipeTemplate->GetGameObject();
  // Active only while it is being copied; it is switched off again below so that just the copies
  // serve as recipes.
  slotTemplate.SetActive(true);
  hearth::Transform& list = m_ListTransform->GetTransform();
  for (const ItemCategory& category : database.Categories()) {
    // A category without craftable items still gets a holder, with no objects in it.
    ObjectHolder holder{category.Name(), {}};
    for (const ItemData& item : category.Items()) {
      if (!item.IsCraftable()) continue;
      hearth::GameObject* copy = GetWorld().Instantiate(slotTemplate, &list);
      copy->GetTransform().SetPosition(list.Position());
      copy->GetTransform().SetRotation(list.Rotation());
      copy->SetName(fmt::format("Recipe Slot ({0})", item.Name()));
      if (RecipeSlot* slot = copy->GetComponent<RecipeSlot>()) slot->ShowRecipeForItem(item);
      // The copy is kept even if it has no RecipeSlot component; GeneratedSlots leaves such
      // objects out.
      holder.Objects.emplace_back(copy);
    }
    m_RecipesByCategory.push_back(std::move(holder));
  }
  slotTemplate.SetActive(false);
  // Sent when all holders are stored, so a listener can already call GeneratedSlots, but before
  // Start has applied the selected category.
  RecipesGenerated.Send();
}

std::vector<RecipeSlot*> CraftingList::GeneratedSlots() const {
  std::vector<RecipeSlot*> slots;
  for (const ObjectHolder& holder : m_RecipesByCategory)
    for (const hearth::Ref<hearth::GameObject>& object : holder.Objects)
      if (object)
        if (RecipeSlot* slot = object->GetComponent<RecipeSlot>()) slots.push_back(slot);
  return slots;
}

// ---------------------------------------------------------------- handlers

void CraftingList::OnChanged_SelectedCategory() {
  if (!m_CraftingMenu) return;
  // The first Get reads the observed value, the second the pointer inside the reference; null
  // means nothing is selected and hides every group.
  const CraftingCategory* selected = m_CraftingMenu->SelectedCategory.Get().Get();
  // One button can name several categories: if it lists Tools and Weapons, both groups are shown
  // and a Food group is hidden. This has to precede ArrangeSlots, which lays out the slots now
  // shown.
  for (const ObjectHolder& holder : m_RecipesByCategory)
    holder.ActivateObjects(selected != nullptr && selected->HasCategory(holder.Name));
  ArrangeSlots();
  ScrollToTop();
}

// A grid arranges again only when the number shown changes; another category of as many
// recipes would keep the old cells.
void CraftingList::ArrangeSlots() {
  if (!m_ListTransform) return;
  if (SlotGrid* grid = m_ListTransform->GetGameObject().GetComponent<SlotGrid>()) grid->Arrange();
}

void CraftingList::ScrollToTop() {
  // Only the vertical offset is reset; the horizontal one is kept.
  if (m_ListTransform) m_ListTransform->SetAnchoredPosition({m_ListTransform->AnchoredPosition().x, 0});
}

}  // namespace Emberwild
