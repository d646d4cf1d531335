#pragma once
/// One place that holds one stack of one item: a cell of the inventory, the hotbar, an
/// equipment place, a station's fuel or input, a place of a loot container.

#include <memory>
#include <vector>

#include "framework/event_primitives.h"
#include "items/item_data.h"
#include "items/savable_item.h"

namespace Emberwild {

/// One stack place. Shared by reference (`std::shared_ptr`); neither copied nor moved. While it
/// holds an item it listens to that item's `StackChanged` and `PropertyChanged`, and to no
/// other item's; a holder that goes away stops listening.
class ItemHolder {
 public:
  /// Sent with the holder itself whenever its content or count changes.
  Message<ItemHolder&> Updated;

  ItemHolder() = default;
  ~ItemHolder();
  ItemHolder(const ItemHolder&) = delete;
  ItemHolder& operator=(const ItemHolder&) = delete;

  /// The item held, or null.
  const std::shared_ptr<SavableItem>& CurrentItem() const { return m_CurrentItem; }
  /// Whether an item is held (an item at count 0 counts).
  bool HasItem() const { return m_CurrentItem != nullptr; }

  /// Replaces the content (null empties the holder) and sends `Updated`, in every case.
  void SetItem(std::shared_ptr<SavableItem> item);
  /// Adds up to `amount` of `itemData` (stacking by id), at most up to the stack size. Refuses a
  /// holder with another item without a message; otherwise `Updated` is sent twice, added or not.
  /// True when `added` is above 0. `customPropertyValues` serve only a newly made item.
  bool TryAddItem(const Emberwild::ItemData& itemData, int amount, int& added,
                  const std::vector<ItemProperty::Value>* customPropertyValues = nullptr);
  /// Removes up to `amount`; taking the whole count empties the holder.
  void RemoveFromStack(int amount, int& removed);
  /// Lowers the count by `amount` (not below 0) and keeps the item, even at 0.
  void RemoveFromStack(int amount);

 private:
  void Listen(SavableItem& item);
  void StopListening(SavableItem& item);
  void On_StackChanged();
  void On_PropertyChanged(ItemProperty::Value& value);
  void ReportJewelsRemoved(const SavableItem& item, int count);

  std::shared_ptr<SavableItem> m_CurrentItem;
};

}  // namespace Emberwild
