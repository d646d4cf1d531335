#pragma once
/// One stack of one item as the player holds it, with its own copies of the item's properties.

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "framework/event_primitives.h"
#include "items/item_data.h"
#include "items/item_property.h"

namespace Emberwild {

class ItemDatabase;

/// One stack of one definition. Shared by reference (`std::shared_ptr`) between the holder, the
/// slot and a dropped world object; neither copied nor moved.
class SavableItem {
 public:
  /// Re-sends every `Changed` of the item's own property values.
  Message<ItemProperty::Value&> PropertyChanged;
  /// Sent whenever the count is written.
  Message<> StackChanged;

  /// `currentInStack` clamped to 1..StackSize; clones of `customPropertyValues` when given,
  /// otherwise of the definition's templates.
  SavableItem(const Emberwild::ItemData& data, int currentInStack,
              const std::vector<ItemProperty::Value>* customPropertyValues = nullptr);
  /// An item as deserialisation leaves it: it knows its id, name, count and values but is not
  /// initialised until `OnLoad` binds it to a database.
  static std::shared_ptr<SavableItem> Restored(int id, std::string name, int currentInStack,
                                               std::vector<ItemProperty::Value> propertyValues);
  ~SavableItem();
  SavableItem(const SavableItem&) = delete;
  SavableItem& operator=(const SavableItem&) = delete;

  /// False for a restored item until `OnLoad` finds its definition.
  bool Initialized() const { return m_Initialized; }
  /// The definition.
  const Emberwild::ItemData& ItemData() const { return *m_ItemData; }
  int Id() const { return m_ItemData->m_Id; }
  const std::string& Name() const { return m_ItemData->m_Name; }
  int CurrentInStack() const { return m_CurrentInStack; }
  /// Stores the count unchanged (no clamping) and sends `StackChanged`, changed or not.
  void SetCurrentInStack(int count);
  /// The item's own values, in the order of the definition's templates.
  std::span<ItemProperty::Value> CurrentPropertyValues() { return m_CurrentPropertyValues; }
  std::span<const ItemProperty::Value> CurrentPropertyValues() const { return m_CurrentPropertyValues; }

  /// Whether a value of this exact name exists. Logs an error on an uninitialised item.
  bool HasProperty(std::string_view name) const;
  /// The item's own first value of this name (changing it changes this item), or null.
  ItemProperty::Value* GetPropertyValue(std::string_view name);
  const ItemProperty::Value* GetPropertyValue(std::string_view name) const;
  /// Like GetPropertyValue, answering whether it was found.
  bool FindPropertyValue(std::string_view name, ItemProperty::Value*& value);

  /// Description `index` with {0}, {1}, … replaced by the text forms of the property values;
  /// "" for an index outside the descriptions.
  std::string GetDescription(int index) const;
  /// The same from the descriptions of a language (the Chinese ones when English ones are missing).
  std::string GetDescription(int index, bool english) const;

  /// Re-binds a restored item: the definition with its id becomes `ItemData`. Logs an error and
  /// changes nothing when there is no database or no such id.
  void OnLoad(const ItemDatabase* itemDatabase);

 private:
  struct RestoredTag {};
  SavableItem(RestoredTag, int id, std::string name, int currentInStack,
              std::vector<ItemProperty::Value> propertyValues);

  bool CheckInitialized() const;
  void Forward(ItemProperty::Value& value);
  void ListenToValues();

  bool m_Initialized = false;
  const Emberwild::ItemData* m_ItemData = nullptr;
  // The stand-in definition of a restored item, until OnLoad finds the real one.
  std::unique_ptr<Emberwild::ItemData> m_RestoredData;
  int m_CurrentInStack = 0;
  std::vector<ItemProperty::Value> m_CurrentPropertyValues;
};

}  // namespace Emberwild
