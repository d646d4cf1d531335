#pragma once
/// Item definitions as the database holds them: recipes, definitions and categories.

#include <string>
#include <string_view>
#include <vector>

#include "hearth/resources.h"
#include "hearth/type_registry.h"
#include "items/item_property.h"

namespace Emberwild {

/// One ingredient of a recipe: an item name and how many of it one unit needs.
struct RequiredItem {
  HEARTH_STRUCT(RequiredItem)
  std::string m_Name;
  int m_Amount = 0;

  const std::string& Name() const { return m_Name; }
  int Amount() const { return m_Amount; }
};

/// How an item is crafted: seconds per unit and the ingredients of one unit.
struct Recipe {
  HEARTH_STRUCT(Recipe)
  int m_Duration = 1;
  std::vector<RequiredItem> m_RequiredItems;

  int Duration() const { return m_Duration; }
  const std::vector<RequiredItem>& RequiredItems() const { return m_RequiredItems; }
};

/// The unchanging description of one item. The display name and descriptions are the Chinese
/// texts; the `English` fields hold the English ones (empty: shown as the Chinese).
struct ItemData {
  HEARTH_STRUCT(ItemData)
  std::string m_Name;
  std::string m_DisplayName;
  std::string m_DisplayNameEnglish;
  int m_Id = 0;
  std::string m_Category;
  /// A PNG under the content folder ("textures/Icons/wood.png").
  std::string m_Icon;
  hearth::TemplateRef m_WorldObject;
  std::vector<std::string> m_Descriptions;
  std::vector<std::string> m_DescriptionsEnglish;
  int m_StackSize = 1;
  std::vector<ItemProperty::Value> m_PropertyValues;
  bool m_IsBuildable = false;
  bool m_IsCraftable = false;
  Emberwild::Recipe m_Recipe;

  const std::string& Name() const { return m_Name; }
  const std::string& DisplayName() const { return m_DisplayName; }
  const std::string& DisplayNameEnglish() const { return m_DisplayNameEnglish; }
  int Id() const { return m_Id; }
  void SetId(int id) { m_Id = id; }
  const std::string& Category() const { return m_Category; }
  void SetCategory(std::string category) { m_Category = std::move(category); }
  const std::string& Icon() const { return m_Icon; }
  const hearth::TemplateRef& WorldObject() const { return m_WorldObject; }
  const std::vector<std::string>& Descriptions() const { return m_Descriptions; }
  const std::vector<std::string>& DescriptionsEnglish() const { return m_DescriptionsEnglish; }
  int StackSize() const { return m_StackSize; }
  const std::vector<ItemProperty::Value>& PropertyValues() const { return m_PropertyValues; }
  bool IsBuildable() const { return m_IsBuildable; }
  bool IsCraftable() const { return m_IsCraftable; }
  const Emberwild::Recipe& Recipe() const { return m_Recipe; }

  /// The name shown in a language: its display name, else the other language's, else `m_Name`.
  const std::string& ShownName(bool english) const;
  /// The descriptions of a language; the Chinese ones when the English ones are missing.
  const std::vector<std::string>& DescriptionsIn(bool english) const;
};

/// Formats a description: {0}, {1}, … become `arguments` by position. On a bad placeholder the
/// answer is false, `result` is the text unchanged and `error` (when given) says why.
bool FormatDescription(std::string_view text, const std::vector<std::string>& arguments, std::string& result,
                       std::string* error = nullptr);

/// A named group of items, in authoring order.
struct ItemCategory {
  HEARTH_STRUCT(ItemCategory)
  std::string m_Name;
  std::vector<ItemData> m_Items;

  const std::string& Name() const { return m_Name; }
  const std::vector<ItemData>& Items() const { return m_Items; }
};

}  // namespace Emberwild
