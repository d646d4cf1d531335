#pragma once
/// The recipe list: one slot per craftable item of the item database, grouped by the
/// database's categories and filtered by the crafting menu's selected category.

#include <string>
#include <vector>

#include "crafting/crafting_menu.h"
#include "crafting/recipe_slot.h"
#include "framework/event_primitives.h"
#include "hearth/component.h"
#include "hearth/game_object.h"
#include "hearth/ui_rect_transform.h"

namespace Emberwild {

class ItemDatabase;

/// A name and the scene objects shown or hidden together.
struct ObjectHolder {
  std::string Name;
  std::vector<hearth::Ref<hearth::GameObject>> Objects;
  /// Shows or hides every object still alive.
  void ActivateObjects(bool active) const;
};

/// Generates the recipe slots on its first frame and shows those of the selected category.
class CraftingList : public hearth::Behaviour {
  HEARTH_TYPE(CraftingList, hearth::Behaviour)
 public:
  /// Sent once the recipe slots exist.
  Message<> RecipesGenerated;
  hearth::Ref<CraftingMenu> m_CraftingMenu;
  /// The scrolling list's rectangle: the slots' parent.
  hearth::Ref<hearth::RectTransform> m_ListTransform;
  /// The slot copied once per craftable item; hidden after the generation.
  hearth::Ref<RecipeSlot> m_RecipeTemplate;

  /// One holder per database category, in the database's order.
  const std::vector<ObjectHolder>& RecipesByCategory() const { return m_RecipesByCategory; }
  /// Every generated slot, in generation order.
  std::vector<RecipeSlot*> GeneratedSlots() const;
  /// Makes the slots (once) for every craftable item of `database`, then sends `RecipesGenerated`.
  void GenerateRecipes(const ItemDatabase& database);
  /// Shows the slots of the selected category only and scrolls to the top.
  void OnChanged_SelectedCategory();

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void ScrollToTop();
  void ArrangeSlots();

  std::vector<ObjectHolder> m_RecipesByCategory;
  bool m_Generated = false;
};

}  // namespace Emberwild
