/*
 * Keeps the items inside their categories and answers look-ups through two maps whose values point
 * into m_Categories. Whoever replaces or resizes those vectors, here SetContent, must call
 * RebuildIndex before the next look-up, because the old pointers no longer lead to the current
 * items.
 */
#include "items/item_database.h"

#include "items/item_database_loader.h"

namespace Emberwild {

HEARTH_REGISTER(ItemDatabase) {
  fields.Add("m_Categories", &ItemDatabase::m_CategoriesField);
  fields.Add("m_ItemProperties", &ItemDatabase::m_PropertiesField);
}

// Each field object carries the way back to its database, so code handed only the field can fill
// the owner.
ItemDatabase::ItemDatabase() {
  m_CategoriesField.owner = this;
  m_PropertiesField.owner = this;
}

bool ItemDatabase::FindItemByName(std::string_view name, const ItemData*& itemData) const {
  auto found = m_ByName.find(name);
  itemData = found != m_ByName.end() ? found->second : nullptr;
  return itemData != nullptr;
}

bool ItemDatabase::FindItemById(int id, const ItemData*& itemData) const {
  auto found = m_ById.find(id);
  itemData = found != m_ById.end() ? found->second : nullptr;
  return itemData != nullptr;
}

// The recipe pointer leads into the item itself, so it is good only until the content is replaced.
bool ItemDatabase::FindRecipeById(int id, const Recipe*& recipe) const {
  const ItemData* item = nullptr;
  recipe = FindItemById(id, item) ? &item->m_Recipe : nullptr;
  return item != nullptr;
}

bool ItemDatabase::FindRecipeByName(std::string_view name, const Recipe*& recipe) const {
  const ItemData* item = nullptr;
  recipe = FindItemByName(name, item) ? &item->m_Recipe : nullptr;
  return item != nullptr;
}

std::vector<std::string> ItemDatabase::GetAllItemNames() const {
  std::vector<std::string> names;
  names.reserve(static_cast<std::size_t>(m_ItemCount));
  for (const ItemCategory& category : m_Categories)
    for (const ItemData& item : category.m_Items) names.push_back(item.m_Name);
  return names;
}

void ItemDatabase::SetContent(std::vector<ItemCategory> categories,
                              std::vector<ItemProperty::Definition> itemProperties) {
  m_Categories = std::move(categories);
  m_ItemProperties = std::move(itemProperties);
  // Must come after both moves: the maps still point at the items of the former content.
  RebuildIndex();
}

void ItemDatabase::RebuildIndex() {
  m_ByName.clear();
  m_ById.clear();
  m_ItemCount = 0;
  for (const ItemCategory& category : m_Categories) {
    for (const ItemData& item : category.m_Items) {
      // emplace keeps an existing key: the first item in walk order stays the answer.
      m_ByName.emplace(item.m_Name, &item);
      m_ById.emplace(item.m_Id, &item);
      // Counts items with a repeated name or id too, so the total matches GetAllItemNames and can
      // exceed the size of either map.
      ++m_ItemCount;
    }
  }
}

}  // namespace Emberwild
