#pragma once
/// A touchable place on screen that shows one item holder: its icon, stack count and
/// durability, which items it accepts, and the player's touches on it.

#include <memory>

#include "framework/event_primitives.h"
#include "framework/reorderable_list.h"
#include "hearth/routine.h"
#include "hearth/ui_image.h"
#include "hearth/ui_rect_transform.h"
#include "hearth/ui_selectable.h"
#include "hearth/ui_text.h"
#include "inventory/durability_bar.h"
#include "items/item_holder.h"

namespace Emberwild {

class ItemContainer;
class Slot;

/// A selection event of a slot: (event data, slot).
using BaseAction = Message<hearth::BaseEventData&, Slot&>;
/// A pointer event of a slot: (pointer data, slot).
using PointerAction = Message<hearth::PointerEventData&, Slot&>;

/// One slot of an item container, bound to at most one holder at a time.
class Slot : public hearth::Selectable,
             public hearth::BeginDragHandler,
             public hearth::DragHandler,
             public hearth::EndDragHandler {
  HEARTH_TYPE(Slot, hearth::Selectable)
 public:
  /// Sent with the slot at the end of every refresh.
  Message<Slot&> Refreshed;
  BaseAction E_Select;
  BaseAction E_Deselect;
  PointerAction PointerDown;
  PointerAction PointerUp;
  PointerAction BeginDrag;
  PointerAction Drag;
  PointerAction EndDrag;

  hearth::Ref<hearth::Image> m_ItemIcon;
  hearth::Ref<hearth::Text> m_StackDisplayer;
  /// The dark plate the count sits on in the slot's corner, as wide as the count; shown with it.
  hearth::Ref<hearth::Image> m_StackShadow;
  DurabilityBar m_DurabilityBar;
  ReorderableStringList m_RequiredCategories;
  ReorderableStringList m_RequiredProperties;

  ~Slot() override;

  /// The bound holder; null when none.
  const std::shared_ptr<Emberwild::ItemHolder>& ItemHolder() const { return m_ItemHolder; }
  /// The container among the slot's ancestors, found when the slot is created; null when none.
  ItemContainer* Parent() const { return m_Parent.Get(); }
  /// A holder is bound and holds an item.
  bool HasItem() const { return m_ItemHolder && m_ItemHolder->HasItem(); }
  /// The bound holder's item; null when none or unbound.
  std::shared_ptr<SavableItem> CurrentItem() const;

  /// Category names accepted; empty accepts any.
  const ReorderableStringList& RequiredCategories() const { return m_RequiredCategories; }
  void SetRequiredCategories(const ReorderableStringList& categories) { m_RequiredCategories = categories; }
  /// Property names an item must all have; empty requires none.
  const ReorderableStringList& RequiredProperties() const { return m_RequiredProperties; }
  void SetRequiredProperties(const ReorderableStringList& properties) { m_RequiredProperties = properties; }

  /// The item has every required property and, when categories are required, one of them, and
  /// the slot's container accepts it (the hotbar refuses jewels and gene boxes).
  bool AllowsItem(const SavableItem* item) const;
  /// Binds the slot to `holder` (null unbinds it), refreshes it and follows the holder's changes.
  void LinkWithHolder(std::shared_ptr<Emberwild::ItemHolder> holder);
  /// Shows the holder's item; sends `Refreshed` whatever it shows.
  void Refresh();
  /// A translucent copy of the slot showing `forItem`, at the root of the scene, for a drag.
  hearth::RectTransform* GetDragTemplate(const SavableItem& forItem, float alpha);
  /// Moves the local scale to `localScale` over `duration` seconds of game clock; 0 changes nothing.
  void SetScale(hearth::Vector3 localScale, float duration);

  /// The toolkit's handlers: the base widget's handling, then the slot's own event.
  void OnPointerDown(hearth::PointerEventData& eventData) override;
  void OnPointerUp(hearth::PointerEventData& eventData) override;
  void OnSelect(hearth::BaseEventData& eventData) override;
  void OnDeselect(hearth::BaseEventData& eventData) override;
  void OnBeginDrag(hearth::PointerEventData& eventData) override;
  void OnDrag(hearth::PointerEventData& eventData) override;
  /// Raises EndDrag; then, released away from this slot, clears the selection and shows the
  /// normal state when the slot holds an item, the disabled one when it is empty.
  void OnEndDrag(hearth::PointerEventData& eventData) override;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void On_HolderUpdated(Emberwild::ItemHolder& holder);
  void Unlink();
  bool IsUnderPointer(const hearth::PointerEventData& eventData) const;
  hearth::Routine C_SetScale(hearth::Vector3 localScale, float duration);
  hearth::Routine C_SelectAgain();

  std::shared_ptr<Emberwild::ItemHolder> m_ItemHolder;
  hearth::Ref<ItemContainer> m_Parent;
  hearth::RoutineHandle m_ScaleSetter;
};

/// The holder a slot shows, for the collection operations; null for an unbound slot.
ItemHolder* ItemHolderOf(const Slot* slot);
ItemHolder* ItemHolderOf(const hearth::Ref<Slot>& slot);

/// "x{0}" with the stack count.
std::string StackText(int count);
/// The icon of an item definition as a sprite.
hearth::Sprite IconSprite(const ItemData& itemData);

}  // namespace Emberwild
