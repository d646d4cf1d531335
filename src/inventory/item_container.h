#pragma once
/// One panel of slots on screen (the inventory grid, the hotbar, an equipment place, the
/// loot, a station's places): it binds its slots to holders and relays their events.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/event_primitives.h"
#include "framework/reorderable_list.h"
#include "framework/window.h"
#include "hearth/transform.h"
#include "inventory/gui_behaviour.h"
#include "inventory/slot.h"
#include "items/item_data.h"
#include "items/item_holder.h"

namespace Emberwild {

class ItemContainer;

/// A drag event of a slot, with its container: (pointer data, slot, container).
using DragAction = Message<hearth::PointerEventData&, Slot&, ItemContainer&>;

/// A grid of slots bound to an ordered list of holders.
class ItemContainer : public GUIBehaviour {
  HEARTH_TYPE(ItemContainer, GUIBehaviour)
 public:
  Message<Slot&> Slot_Refreshed;
  PointerAction Slot_PointerDown;
  PointerAction Slot_PointerUp;
  BaseAction Slot_Select;
  DragAction Slot_BeginDrag;
  DragAction Slot_Drag;
  DragAction Slot_EndDrag;

  /// The container's name; the game looks containers up by it ("Inventory", "Hotbar", "Loot").
  std::string _Name;
  /// The panel's window; may be empty.
  hearth::Ref<Window> m_Window;
  /// The slot copied when there are more holders than slots; an inactive child of the slots parent.
  hearth::Ref<Slot> m_SlotTemplate;
  hearth::Ref<hearth::Transform> m_SlotsParent;
  /// Slots an editor preview would show; the game does not read it.
  int m_PreviewSize = 0;
  /// Copied into the slots by the slot template's content, not at run time.
  ReorderableStringList m_RequiredCategories;
  ReorderableStringList m_RequiredProperties;

  ~ItemContainer() override;

  const std::string& Name() const { return _Name; }
  /// The slots in screen order, those hidden by a set-up included.
  const std::vector<hearth::Ref<Slot>>& Slots() const { return m_Slots; }
  /// The holders of the last set-up.
  const std::vector<std::shared_ptr<ItemHolder>>& ItemHolders() const { return m_ItemHolders; }
  /// Set up, and without a window or with its window open.
  bool IsOpen() const;
  bool IsSetUp() const { return m_SetUp; }

  /// Binds slot i to holder i, making copies of the template when there are more holders than
  /// slots; slots beyond the holders are hidden and unbound. Logs an error without a template
  /// or a slots parent and changes nothing.
  void Setup(const std::vector<std::shared_ptr<ItemHolder>>& itemHolders);
  /// A set-up with a list of one.
  void Setup(std::shared_ptr<ItemHolder> itemHolder);

  /// Whether the container takes items of this kind at all: the hotbar refuses jewels and gene
  /// boxes (`HotbarRefuses`); every add below and the slots' `AllowsItem` ask it.
  bool Accepts(const ItemData& itemData) const;
  /// First-fit add over the slots; true when at least one was added, false when the container
  /// does not accept the item.
  bool TryAddItem(const ItemData& itemData, int amount, int& added);
  /// The same without the count.
  bool TryAddItem(const ItemData& itemData, int amount);
  /// The same with the item found by name in the inventory controller's database; nothing for an unknown name.
  bool TryAddItem(std::string_view itemName, int amount, int& added);
  /// The same without the count.
  bool TryAddItem(std::string_view itemName, int amount);
  /// Adds the item's whole stack with its property values; false for no item.
  bool TryAddItem(const std::shared_ptr<SavableItem>& item, int& added);
  /// The same without the count.
  bool TryAddItem(const std::shared_ptr<SavableItem>& item);
  /// Takes up to `amount` items of this name from the slots in order.
  void RemoveItems(std::string_view itemName, int amount, int& removed);
  /// The same without the count.
  void RemoveItems(std::string_view itemName, int amount);
  /// Empties the first slot that holds this very item; false when none does.
  bool TryRemoveItem(const std::shared_ptr<SavableItem>& item);
  /// Moves the item of every filled slot of `other` here; what does not fit stays in `other`.
  void AddAllFrom(ItemContainer& other);
  /// The sum of the counts of every held item with this id.
  int GetItemCount(int itemId) const;
  /// The same by exact name.
  int GetItemCount(std::string_view itemName) const;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void FillSlotList();
  void ListenToSlots();
  void StopListeningToSlots();
  bool MoveItemFrom(Slot& source, ItemContainer& target);

  void On_Slot_Refreshed(Slot& slot);
  void On_Slot_PointerDown(hearth::PointerEventData& data, Slot& slot);
  void On_Slot_PointerUp(hearth::PointerEventData& data, Slot& slot);
  void On_Slot_Select(hearth::BaseEventData& data, Slot& slot);
  void On_Slot_BeginDrag(hearth::PointerEventData& data, Slot& slot);
  void On_Slot_Drag(hearth::PointerEventData& data, Slot& slot);
  void On_Slot_EndDrag(hearth::PointerEventData& data, Slot& slot);

  std::vector<std::shared_ptr<ItemHolder>> m_ItemHolders;
  std::vector<hearth::Ref<Slot>> m_Slots;
  bool m_HasSlotList = false;
  bool m_SetUp = false;
};

}  // namespace Emberwild
