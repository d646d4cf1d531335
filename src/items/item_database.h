#pragma once
/// The item database asset: every item definition of the game, its categories and the
/// property names offered to item authors.

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "hearth/resources.h"
#include "items/item_data.h"
#include "items/item_property.h"

namespace Emberwild {

class ItemDatabase;

/// The mark of content fields that hold item names (`fields.Add(...).Names(kItemNames)`):
/// `emberwild check` looks each name up in the item database.
inline constexpr const char* kItemNames = "item";

namespace detail {
/// The asset's "m_Categories" field: reading it fills the owner (see item_database_loader.h).
struct ItemDatabaseCategoriesField {
  ItemDatabase* owner = nullptr;
};
/// The asset's "m_ItemProperties" field.
struct ItemDatabasePropertiesField {
  ItemDatabase* owner = nullptr;
};
}  // namespace detail

/// Every item definition of the game, authored as one data asset ("ItemDatabase").
/// Look-ups walk the categories in order and, within each, the items in order; the first match
/// wins. Indexes built when the content is set answer them without a walk.
class ItemDatabase : public hearth::DataAsset {
  HEARTH_TYPE(ItemDatabase, hearth::DataAsset)
 public:
  ItemDatabase();

  /// The first item whose name equals `name` exactly; false with `itemData` null when none.
  bool FindItemByName(std::string_view name, const ItemData*& itemData) const;
  /// The first item with this id; false with `itemData` null when none.
  bool FindItemById(int id, const ItemData*& itemData) const;
  /// The recipe of the item found by id; true whenever the item exists, recipe or not.
  bool FindRecipeById(int id, const Recipe*& recipe) const;
  /// The recipe of the item found by name; true whenever the item exists.
  bool FindRecipeByName(std::string_view name, const Recipe*& recipe) const;
  /// Every item name in walk order.
  std::vector<std::string> GetAllItemNames() const;
  /// The number of items over all categories.
  int GetItemCount() const { return m_ItemCount; }
  /// The categories in authoring order.
  const std::vector<ItemCategory>& Categories() const { return m_Categories; }
  /// The property names and kinds offered to item authors.
  const std::vector<ItemProperty::Definition>& ItemProperties() const { return m_ItemProperties; }

  /// Replaces the whole content, unchecked (tools, tests); ids and categories are left as given.
  void SetContent(std::vector<ItemCategory> categories, std::vector<ItemProperty::Definition> itemProperties);

 private:
  friend class ItemDatabaseLoader;

  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
  };

  void RebuildIndex();

  std::vector<ItemCategory> m_Categories;
  std::vector<ItemProperty::Definition> m_ItemProperties;
  std::unordered_map<std::string, const ItemData*, NameHash, std::equal_to<>> m_ByName;
  std::unordered_map<int, const ItemData*> m_ById;
  int m_ItemCount = 0;

  // What the loader has read so far, so the part read second can check the two together.
  detail::ItemDatabaseCategoriesField m_CategoriesField;
  detail::ItemDatabasePropertiesField m_PropertiesField;
  bool m_CategoriesRead = false;
  bool m_PropertiesRead = false;
};

}  // namespace Emberwild
