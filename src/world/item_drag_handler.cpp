#include "world/item_drag_handler.h"

#include <algorithm>
#include <string>

#include "framework/language.h"
#include "framework/tipsys.h"
#include "framework/touch_control.h"
#include "hearth/canvas_group.h"
#include "hearth/game_object.h"
#include "hearth/log.h"
#include "hearth/transform.h"
#include "hearth/world.h"
#include "inventory/gui_controller.h"
#include "inventory/hotbar_rule.h"
#include "inventory/inventory_controller.h"
#include "inventory/inventory_keys.h"
#include "inventory/item_container.h"
#include "inventory/slot.h"
#include "items/collection_utils.h"
#include "items/item_data.h"
#include "items/jewel_observer.h"
#include "items/savable_item.h"
#include "rewards/game_tasks.h"
#include "rewards/gametask.h"

namespace Emberwild {

namespace {

using DragCallback = Callback<void(hearth::PointerEventData&, Slot&, ItemContainer&)>;

constexpr std::string_view kInventoryContainer = "Inventory";
constexpr const char* kNoHolder = "You tried to drop an item over a Slot which is not linked with any holder.";

std::vector<ItemProperty::Value> ValuesOf(const SavableItem& item) {
  return {item.CurrentPropertyValues().begin(), item.CurrentPropertyValues().end()};
}

// The slot of the widget under the pointer: the slot's background, or a picture inside it.
Slot* SlotUnder(const hearth::PointerEventData& data) {
  hearth::GameObject* hit = data.pointerCurrentRaycast.gameObject.Get();
  return hit != nullptr ? hit->GetComponentInParent<Slot>() : nullptr;
}

// A release over a widget (a panel between slots, a tip, a button) lands on the screens, not in
// the world: only where the world shows through (nothing, or the look pad and the joystick laid
// over the view) is the item dropped.
bool OverTheScreens(const hearth::PointerEventData& data) {
  const hearth::GameObject* hit = data.pointerCurrentRaycast.gameObject.Get();
  return hit != nullptr && hit->GetComponent<InputSystem::TouchControl>() == nullptr;
}

bool IsBag(const ItemContainer* container) { return container != nullptr && container->Name() == kInventoryContainer; }

// Offers `amount` to the slots of a container that takes such items; what was not placed.
int OfferTo(ItemContainer* container, const ItemData& itemData, int amount,
            const std::vector<ItemProperty::Value>& values) {
  if (container == nullptr || amount <= 0 || !container->Accepts(itemData)) return amount;
  int added = 0;
  CollectionUtils::AddItem(itemData, amount, container->Slots(), added, &values);
  return amount - added;
}

}  // namespace

HEARTH_REGISTER(ItemDragHandler) {
  fields.Add("m_DraggedItemScale", &ItemDragHandler::m_DraggedItemScale);
  fields.Add("m_DraggedItemAlpha", &ItemDragHandler::m_DraggedItemAlpha);
}

void ItemDragHandler::Start() {
  GUIController* gui = GUIController::Instance();
  if (gui == nullptr) {
    hearth::Log::Warning("[ItemDragHandler] - No GUI controller in the scene; items cannot be dragged.");
    return;
  }
  m_AllCollections = gui->Containers();
  m_Canvas = gui->Canvas();
  if (m_Canvas) m_ParentCanvasRT = m_Canvas->GetComponent<hearth::RectTransform>();
  for (const hearth::Ref<ItemContainer>& container : m_AllCollections) {
    if (!container) continue;
    container->Slot_BeginDrag.AddListener(DragCallback::Bind<&ItemDragHandler::On_Slot_BeginDrag>(this));
    container->Slot_Drag.AddListener(DragCallback::Bind<&ItemDragHandler::On_Slot_Drag>(this));
    container->Slot_EndDrag.AddListener(DragCallback::Bind<&ItemDragHandler::On_Slot_EndDrag>(this));
  }
}

void ItemDragHandler::OnDestroy() {
  for (const hearth::Ref<ItemContainer>& container : m_AllCollections) {
    if (!container) continue;
    container->Slot_BeginDrag.RemoveListener(DragCallback::Bind<&ItemDragHandler::On_Slot_BeginDrag>(this));
    container->Slot_Drag.RemoveListener(DragCallback::Bind<&ItemDragHandler::On_Slot_Drag>(this));
    container->Slot_EndDrag.RemoveListener(DragCallback::Bind<&ItemDragHandler::On_Slot_EndDrag>(this));
  }
}

// While a drag runs its item is in no holder; should its slot go away without a release (its
// window closed, the bag shut), the item goes back rather than staying in the hand unseen.
void ItemDragHandler::Update() {
  if (!m_Dragging) return;
  Slot* initial = m_InitialSlot.Get();
  const InventoryController* inventory = InventoryController::Instance();
  const bool closed = inventory == nullptr || inventory->IsClosed();
  if (initial != nullptr && initial->GetGameObject().ActiveInHierarchy() && !closed) return;
  if (initial != nullptr) {
    PutItemBack(*initial);
    initial->Refresh();
  } else {
    KeepInInventory(*m_DraggedItem);
  }
  CleanUp();
}

bool ItemDragHandler::SplitKeyHeld() const { return InventoryKeys::Split || hearth::Input::GetKey(m_SplitKey); }

// ---------------------------------------------------------------- drag start and move

void ItemDragHandler::On_Slot_BeginDrag(hearth::PointerEventData& data, Slot& slot, ItemContainer&) {
  const InventoryController* inventory = InventoryController::Instance();
  if (m_Dragging || !slot.HasItem() || inventory == nullptr || inventory->IsClosed()) return;
  m_Dragging = true;
  m_InitialSlot = &slot;
  const std::shared_ptr<SavableItem> item = slot.CurrentItem();
  const int count = item->CurrentInStack();
  // The jewel stack mirrors the wallet: halves would both be set to the wallet's count again.
  m_Split = SplitKeyHeld() && count >= 2 && item->Name() != kJewelItemName;
  if (m_Split) {
    const int half = count / 2;
    const std::vector<ItemProperty::Value> values = ValuesOf(*item);
    m_DraggedItem = std::make_shared<SavableItem>(item->ItemData(), half, &values);
    item->SetCurrentInStack(count - half);
    slot.Refresh();
  } else {
    m_DraggedItem = item;
    slot.ItemHolder()->SetItem(nullptr);
  }

  hearth::RectTransform* copy = slot.GetDragTemplate(*m_DraggedItem, m_DraggedItemAlpha);
  if (copy == nullptr) return;
  m_DraggedItemRT = copy;
  // The copy follows the pointer and must never stand between it and the slot it is over.
  if (auto* group = copy->GetComponent<hearth::CanvasGroup>()) group->m_BlocksRaycasts = false;
  if (m_ParentCanvasRT) {
    copy->GetTransform().SetParent(&m_ParentCanvasRT->GetTransform(), true);
    const hearth::Vector3 point = m_ParentCanvasRT->ScreenPointToWorld(data.position);
    const hearth::Vector3 slotPosition = slot.GetTransform().Position();
    m_DragOffset = {slotPosition.x - point.x, slotPosition.y - point.y};
  }
  copy->GetTransform().SetLocalScale(hearth::Vector3{1, 1, 1} * m_DraggedItemScale);
}

// Only the drag that lifted the item moves and ends it: a second button's drag on another slot
// (ignored at its start) must not carry this item off with it.
void ItemDragHandler::On_Slot_Drag(hearth::PointerEventData& data, Slot& slot, ItemContainer&) {
  if (!m_Dragging || &slot != m_InitialSlot.Get() || !m_DraggedItemRT || !m_ParentCanvasRT) return;
  hearth::Vector2 local;
  if (!m_ParentCanvasRT->ScreenPointToLocal(data.position, local)) return;
  const hearth::Vector3 point = m_ParentCanvasRT->ScreenPointToWorld(data.position);
  const hearth::Transform& canvas = m_ParentCanvasRT->GetTransform();
  const hearth::Vector3 at =
      canvas.InverseTransformPoint(point + hearth::Vector3{m_DragOffset.x, m_DragOffset.y, 0});
  m_DraggedItemRT->GetTransform().SetLocalPosition({at.x, at.y, 0});
}

// ---------------------------------------------------------------- drag end

void ItemDragHandler::On_Slot_EndDrag(hearth::PointerEventData& data, Slot& initialSlot, ItemContainer& container) {
  if (!m_Dragging || m_DraggedItem == nullptr || &initialSlot != m_InitialSlot.Get()) return;
  Slot* target = SlotUnder(data);

  if (target == nullptr) {
    if (OverTheScreens(data)) {
      PutItemBack(initialSlot);
      initialSlot.Refresh();
    } else {
      const std::shared_ptr<SavableItem> item = m_DraggedItem;
      PlayerDroppedItem.Send(container, initialSlot, item);
      InventoryController* inventory = InventoryController::Instance();
      if (inventory == nullptr || !inventory->Try_DropItem(item, nullptr)) Keep(item, initialSlot);
    }
    CleanUp();
    return;
  }

  const SavableItem& item = *m_DraggedItem;
  const ItemContainer* targetContainer = target->Parent();
  if (targetContainer != nullptr && targetContainer->Name() == kHotbarContainer && HotbarRefuses(item.Name())) {
    if (Tipsys* tips = Tipsys::Instance())
      tips->showtips(std::string(PrefersEnglish(GetWorld().Prefs()) ? kHotbarRefusedEnglish : kHotbarRefusedChinese));
    PutItemBack(initialSlot);
  } else if (!target->AllowsItem(&item) || (item.Name() == kJewelItemName && !IsBag(targetContainer))) {
    // Jewels stay in the bag, where the wallet's mirror lives; elsewhere they would be jewels
    // the wallet does not count, and the bag would get a second mirror beside them.
    PutItemBack(initialSlot);
  } else {
    PlaceOn(*target, initialSlot);
    CheckCollectionTask(*target);
  }
  initialSlot.Refresh();
  CleanUp();
}

void ItemDragHandler::PlaceOn(Slot& target, Slot& initialSlot) {
  const std::shared_ptr<ItemHolder>& holder = target.ItemHolder();
  if (!holder) {
    hearth::Log::Error(kNoHolder);
    // A scene set-up fault; the item is not lost to it.
    PutItemBack(initialSlot);
    return;
  }
  if (!holder->HasItem()) {
    holder->SetItem(m_DraggedItem);
    return;
  }
  const SavableItem& held = *holder->CurrentItem();
  const int stackSize = m_DraggedItem->ItemData().StackSize();
  if (held.Id() == m_DraggedItem->Id() && stackSize > 1 && held.CurrentInStack() < stackSize)
    OnItemsAreStackable(target, initialSlot);
  else
    On_ItemNotStackable(target, initialSlot);
}

void ItemDragHandler::OnItemsAreStackable(Slot& target, Slot& initialSlot) {
  const ItemData& itemData = m_DraggedItem->ItemData();
  const std::vector<ItemProperty::Value> values = ValuesOf(*m_DraggedItem);
  int taken = 0;
  target.ItemHolder()->TryAddItem(itemData, m_DraggedItem->CurrentInStack(), taken, &values);
  int left = m_DraggedItem->CurrentInStack() - taken;
  if (left < 1) return;
  if (m_Split) {
    left = OfferTo(target.Parent(), itemData, left, values);
    Keep(itemData, left, values, initialSlot);
  } else {
    Keep(std::make_shared<SavableItem>(itemData, left, &values), initialSlot);
  }
}

void ItemDragHandler::On_ItemNotStackable(Slot& target, Slot& initialSlot) {
  const std::shared_ptr<SavableItem> other = target.ItemHolder()->CurrentItem();
  if (!initialSlot.AllowsItem(other.get())) {
    PutItemBack(initialSlot);
    return;
  }
  if (m_Split) {
    // Into the initial container; what finds no place there is kept, not discarded.
    const std::vector<ItemProperty::Value> values = ValuesOf(*m_DraggedItem);
    const int left = OfferTo(initialSlot.Parent(), m_DraggedItem->ItemData(), m_DraggedItem->CurrentInStack(), values);
    Keep(m_DraggedItem->ItemData(), left, values, initialSlot);
    return;
  }
  target.ItemHolder()->SetItem(m_DraggedItem);
  Keep(other, initialSlot);
}

void ItemDragHandler::PutItemBack(Slot& initialSlot) {
  if (m_Split) {
    const std::vector<ItemProperty::Value> values = ValuesOf(*m_DraggedItem);
    const ItemData& itemData = m_DraggedItem->ItemData();
    int left = m_DraggedItem->CurrentInStack();
    if (ItemContainer* container = initialSlot.Parent()) {
      int added = 0;
      CollectionUtils::AddItem(itemData, left, container->Slots(), added, &values);
      left -= added;
    }
    Keep(itemData, left, values, initialSlot);
    return;
  }
  Keep(m_DraggedItem, initialSlot);
}

// The very item into the initial slot when it is still empty (the usual way back); otherwise its
// units go where they fit.
void ItemDragHandler::Keep(const std::shared_ptr<SavableItem>& item, Slot& initialSlot) {
  const std::shared_ptr<ItemHolder>& holder = initialSlot.ItemHolder();
  if (holder && !holder->HasItem() && initialSlot.AllowsItem(item.get())) {
    holder->SetItem(item);
    return;
  }
  Keep(item->ItemData(), item->CurrentInStack(), ValuesOf(*item), initialSlot);
}

// Units that must not vanish: into the initial slot, its container, the bag, and failing all of
// them onto the ground beside the player.
void ItemDragHandler::Keep(const ItemData& itemData, int amount, const std::vector<ItemProperty::Value>& values,
                           Slot& initialSlot) {
  if (amount < 1) return;
  const SavableItem probe(itemData, 1, &values);
  if (const std::shared_ptr<ItemHolder>& holder = initialSlot.ItemHolder(); holder && initialSlot.AllowsItem(&probe)) {
    int added = 0;
    holder->TryAddItem(itemData, amount, added, &values);
    amount -= added;
  }
  amount = OfferTo(initialSlot.Parent(), itemData, amount, values);
  GUIController* gui = GUIController::Instance();
  ItemContainer* bag = gui != nullptr ? gui->FindContainer(kInventoryContainer) : nullptr;
  if (bag != initialSlot.Parent()) amount = OfferTo(bag, itemData, amount, values);
  if (amount < 1) return;
  InventoryController* inventory = InventoryController::Instance();
  if (inventory != nullptr) amount -= inventory->DropBesidePlayer(itemData, amount, &values);
  if (amount > 0)
    hearth::Log::Error("[ItemDragHandler] - " + std::to_string(amount) + " " + itemData.m_Name +
                       " found no holder and cannot lie in the world.");
}

void ItemDragHandler::KeepInInventory(const SavableItem& item) {
  GUIController* gui = GUIController::Instance();
  ItemContainer* bag = gui != nullptr ? gui->FindContainer(kInventoryContainer) : nullptr;
  const std::vector<ItemProperty::Value> values = ValuesOf(item);
  int amount = OfferTo(bag, item.ItemData(), item.CurrentInStack(), values);
  InventoryController* inventory = InventoryController::Instance();
  if (amount > 0 && inventory != nullptr) amount -= inventory->DropBesidePlayer(item.ItemData(), amount, &values);
  if (amount > 0)
    hearth::Log::Error("[ItemDragHandler] - " + std::to_string(amount) + " " + item.Name() +
                       " found no holder and cannot lie in the world.");
}

// The snow level's rule: every pathogen dropped into the bag saves it, and holding enough of
// them completes the collection task once.
void ItemDragHandler::CheckCollectionTask(Slot& target) {
  InventoryController* inventory = InventoryController::Instance();
  const ItemContainer* container = target.Parent();
  if (inventory == nullptr || container == nullptr || container->Name() != kInventoryContainer) return;
  const std::string_view collectible = CollectibleOf(inventory->SceneName);
  if (collectible != "Pathogen" || m_DraggedItem->Name() != collectible) return;
  inventory->GetInventoryItem();
  Gametask* tasks = Gametask::Instance();
  if (tasks == nullptr) return;
  if (!tasks->IsComplete(GameTaskId::Collection) &&
      IsCollectionComplete(inventory->SceneName, inventory->GetItemCount(collectible)))
    tasks->CompleteTask(GameTaskId::Collection);
  tasks->RefleshTask();
}

void ItemDragHandler::CleanUp() {
  if (m_DraggedItemRT) hearth::Destroy(&m_DraggedItemRT->GetGameObject());
  m_DraggedItemRT.Reset();
  m_Dragging = false;
  m_DraggedItem.reset();
  m_InitialSlot.Reset();
  m_Split = false;
}

}  // namespace Emberwild
