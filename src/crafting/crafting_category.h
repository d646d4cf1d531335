#pragma once
/// One category button of the crafting menu: pressing it selects the database categories
/// whose recipes the list shows.

#include <string>
#include <string_view>

#include "framework/event_primitives.h"
#include "framework/reorderable_list.h"
#include "hearth/ui_selectable.h"

namespace Emberwild {

/// A selectable button naming one or more item database categories.
class CraftingCategory : public hearth::Selectable {
  HEARTH_TYPE(CraftingCategory, hearth::Selectable)
 public:
  /// Sent with the category itself when the button is pressed (pointer down).
  Message<CraftingCategory&> Selected;
  /// The name the menu's title label shows.
  std::string m_DisplayName;
  /// The item database category names whose recipes this button shows.
  ReorderableStringList m_CorrespondingCategories;

  /// `name` equals one of the corresponding categories (exact, case-sensitive).
  bool HasCategory(std::string_view name) const;

  void OnPointerDown(hearth::PointerEventData& eventData) override;
};

}  // namespace Emberwild
