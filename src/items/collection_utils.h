#pragma once
/// First-fit adds and removals over an ordered list of holders or slots.
///
/// A list is any range whose elements lead to a holder through `ItemHolderOf(element)`:
/// holders, pointers and shared pointers to holders work as they are; a slot type adds an
/// overload in its own namespace (found by argument-dependent lookup) that answers its bound
/// holder, or null for a slot that is bound to none (such a slot is skipped).

#include <algorithm>
#include <memory>
#include <string_view>
#include <vector>

#include "framework/saturating.h"
#include "items/item_data.h"
#include "items/item_holder.h"

namespace Emberwild {

/// The holder itself.
inline ItemHolder* ItemHolderOf(ItemHolder& holder) { return &holder; }
/// A holder by pointer; null is skipped.
inline ItemHolder* ItemHolderOf(ItemHolder* holder) { return holder; }
/// A shared holder; null is skipped.
inline ItemHolder* ItemHolderOf(const std::shared_ptr<ItemHolder>& holder) { return holder.get(); }

/// Class-wide operations over ordered lists of holders or slots.
struct CollectionUtils {
  /// Offers `amount` to each element in order (the first is always tried) until all of it is
  /// placed or the list ends; `added` tells how many were placed. An empty holder before one
  /// that holds the same item gets a new stack: there is no top-up pass.
  template <class Slots>
  static void AddItem(const ItemData& itemData, int amount, Slots&& slots, int& added,
                      const std::vector<ItemProperty::Value>* customPropertyValues = nullptr) {
    added = 0;
    amount = std::max(amount, 0);
    for (auto&& element : slots) {
      ItemHolder* holder = ItemHolderOf(element);
      if (holder == nullptr) continue;
      int placed = 0;
      holder->TryAddItem(itemData, amount, placed, customPropertyValues);
      amount -= placed;
      added += placed;
      if (amount <= 0) return;
    }
  }

  /// The same without the count of added items.
  template <class Holders>
  static void AddItem(const ItemData& itemData, int amount, Holders&& holders,
                      const std::vector<ItemProperty::Value>* customPropertyValues = nullptr) {
    int added = 0;
    AddItem(itemData, amount, holders, added, customPropertyValues);
  }

  /// Takes up to `amount` items named `itemName` (exact) from the elements in order; `removed`
  /// tells how many were taken.
  template <class Slots>
  static void RemoveItems(std::string_view itemName, int amount, Slots&& slots, int& removed) {
    removed = 0;
    for (auto&& element : slots) {
      ItemHolder* holder = ItemHolderOf(element);
      if (holder == nullptr || !holder->HasItem() || holder->CurrentItem()->Name() != itemName) continue;
      int taken = 0;
      holder->RemoveFromStack(amount - removed, taken);
      removed += taken;
      if (removed >= amount) return;
    }
  }

  /// The sum of the counts of every held item named `itemName` (exact), held at the largest int.
  template <class Slots>
  static int GetItemCount(std::string_view itemName, Slots&& slots) {
    int count = 0;
    for (auto&& element : slots) {
      ItemHolder* holder = ItemHolderOf(element);
      if (holder != nullptr && holder->HasItem() && holder->CurrentItem()->Name() == itemName)
        count = SaturatingAdd(count, holder->CurrentItem()->CurrentInStack());
    }
    return count;
  }
};

}  // namespace Emberwild
