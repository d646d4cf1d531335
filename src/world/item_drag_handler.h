#pragma once
/// Dragging items between slots: the scene's one handler of the drags every item container
/// relays. It lifts the item (or half the stack) out of its slot, shows a translucent copy
/// under the pointer, and on release puts it into the slot under the pointer, puts it back, or
/// drops it into the world when no slot is there.

#include <memory>
#include <vector>

#include "framework/event_primitives.h"
#include "framework/singleton_behaviour.h"
#include "hearth/input.h"
#include "hearth/math.h"
#include "hearth/object.h"
#include "hearth/ui_canvas.h"
#include "hearth/ui_events.h"
#include "hearth/ui_rect_transform.h"
#include "items/item_property.h"

namespace Emberwild {

class ItemContainer;
class ItemData;
class SavableItem;
class Slot;

/// A dragged item released outside every slot: (initial container, initial slot, item).
using DropAction = Message<ItemContainer&, Slot&, const std::shared_ptr<SavableItem>&>;

/// The scene's drag handler; it sits on the canvas beside the GUI controller.
class ItemDragHandler : public SingletonBehaviour<ItemDragHandler> {
  HEARTH_TYPE(ItemDragHandler, hearth::Behaviour)
 public:
  /// Raised when a dragged item is released outside any slot, before the world drop.
  DropAction PlayerDroppedItem;
  float m_DraggedItemScale = 0.85f;
  float m_DraggedItemAlpha = 0.75f;
  /// Held at drag start, it lifts half the stack (the driver's `split` flag does the same).
  hearth::KeyCode m_SplitKey = hearth::KeyCode::LeftShift;

  bool IsDragging() const { return m_Dragging; }
  /// The item being dragged; null when idle.
  const std::shared_ptr<SavableItem>& DraggedItem() const { return m_DraggedItem; }
  /// The copy under the pointer; null when idle.
  hearth::RectTransform* DraggedCopy() const { return m_DraggedItemRT.Get(); }

 protected:
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void On_Slot_BeginDrag(hearth::PointerEventData& data, Slot& slot, ItemContainer& container);
  void On_Slot_Drag(hearth::PointerEventData& data, Slot& slot, ItemContainer& container);
  void On_Slot_EndDrag(hearth::PointerEventData& data, Slot& initialSlot, ItemContainer& container);

  bool SplitKeyHeld() const;
  void PlaceOn(Slot& target, Slot& initialSlot);
  void OnItemsAreStackable(Slot& target, Slot& initialSlot);
  void On_ItemNotStackable(Slot& target, Slot& initialSlot);
  void PutItemBack(Slot& initialSlot);
  void Keep(const ItemData& itemData, int amount, const std::vector<ItemProperty::Value>& values, Slot& initialSlot);
  void Keep(const std::shared_ptr<SavableItem>& item, Slot& initialSlot);
  void KeepInInventory(const SavableItem& item);
  void CheckCollectionTask(Slot& target);
  void CleanUp();

  std::vector<hearth::Ref<ItemContainer>> m_AllCollections;
  bool m_Dragging = false;
  std::shared_ptr<SavableItem> m_DraggedItem;
  hearth::Ref<Slot> m_InitialSlot;
  hearth::Ref<hearth::RectTransform> m_DraggedItemRT;
  hearth::Ref<hearth::Canvas> m_Canvas;
  hearth::Ref<hearth::RectTransform> m_ParentCanvasRT;
  hearth::Vector2 m_DragOffset;
  /// The drag is a split: the initial slot kept the other half.
  bool m_Split = false;
};

}  // namespace Emberwild
