#pragma once
/// The crafting queue: it serves the inventory controller's `CraftItem`, shows one element per
/// order (at most `m_MaxElements`), and crafts the orders one after another, oldest first.

#include <vector>

#include "crafting/queue_element.h"
#include "hearth/component.h"
#include "hearth/transform.h"
#include "inventory/craft_data.h"
#include "inventory/inventory_controller.h"

namespace Emberwild {

class ItemContainer;

/// One in the inventory screen.
class CraftingQueue : public hearth::Behaviour {
  HEARTH_TYPE(CraftingQueue, hearth::Behaviour)
 public:
  /// The container that gives the ingredients and receives the crafted items.
  hearth::Ref<ItemContainer> m_Inventory;
  /// The element copied once per order; hidden on the first frame.
  hearth::Ref<QueueElement> m_QueueElementTemplate;
  /// The parent of the element copies.
  hearth::Ref<hearth::Transform> m_QueueParent;
  /// The most orders, running and waiting, at one time.
  int m_MaxElements = 8;

  /// The waiting elements, newest first.
  const std::vector<hearth::Ref<QueueElement>>& Waiting() const { return m_Queue; }
  /// The element being crafted; null when none.
  QueueElement* ActiveElement() const { return m_ActiveElement.Get(); }
  /// Every order on screen, running and waiting, in the order they are shown (newest first).
  std::vector<QueueElement*> Elements() const;

  /// What the unfinished units of every order took from the bag, jewels aside: still the player's.
  std::vector<PendingItems> PendingIngredients() const;

  /// The tryer of `CraftItem`: queues an order whose ingredients the inventory holds, taking
  /// them; false, with nothing taken, when the queue is full or the order cannot be made.
  bool Try_CraftItem(const CraftData& craftData);

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  int CountElements() const;
  bool CanCraft(const CraftData& craftData) const;
  void StartNext();
  void On_CraftingCanceled(QueueElement& element);
  void Activate(QueueElement& element);
  void On_CollectPendingItems(std::vector<PendingItems>& pending);

  std::vector<hearth::Ref<QueueElement>> m_Queue;
  hearth::Ref<QueueElement> m_ActiveElement;
  hearth::Ref<InventoryController> m_Controller;
  int m_OrdersPlaced = 0;
};

}  // namespace Emberwild
