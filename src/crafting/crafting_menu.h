#pragma once
/// The crafting menu: the row of category buttons above the recipe list, with a highlight
/// behind the selected one and a title naming it.

#include <vector>

#include "crafting/crafting_category.h"
#include "framework/event_primitives.h"
#include "hearth/component.h"
#include "hearth/game_object.h"
#include "hearth/ui_text.h"

namespace Emberwild {

/// Finds its category buttons among its children and keeps the selected one.
class CraftingMenu : public hearth::Behaviour {
  HEARTH_TYPE(CraftingMenu, hearth::Behaviour)
 public:
  /// The selected category; empty until one is chosen.
  Value<hearth::Ref<CraftingCategory>> SelectedCategory{hearth::Ref<CraftingCategory>()};
  /// Selected on the first frame; may be empty.
  hearth::Ref<CraftingCategory> m_FirstSelected;
  /// A scene object copied once and drawn behind the selected button; may be empty.
  hearth::Ref<hearth::GameObject> m_SelectionHighlight;
  /// Shows the selected category's display name; may be empty.
  hearth::Ref<hearth::Text> m_CategoryName;

  /// Every category button found among the children at creation.
  const std::vector<hearth::Ref<CraftingCategory>>& Categories() const { return m_Categories; }
  /// The highlight copy made on the first frame; null without a highlight.
  hearth::GameObject* SpawnedBackground() const { return m_SpawnedBackground.Get(); }

  /// Listener of every category's `Selected`: moves the highlight, names and selects `category`.
  void On_CategorySelected(CraftingCategory& category);

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  std::vector<hearth::Ref<CraftingCategory>> m_Categories;
  hearth::Ref<hearth::GameObject> m_SpawnedBackground;
};

}  // namespace Emberwild
