/*
 * Turns the second tap on a slot into a swap between the bag and an equipment place. Start
 * collects the places and the bag and listens to their pointer releases; the handlers filter these
 * and pass the slot to Wear or TakeOff, which look for a partner slot and exchange the contents of
 * the two holders. The slots redraw themselves through their holders, so nothing here touches the
 * display.
 */
#include "inventory/quick_equip.h"

#include "hearth/game_object.h"
#include "inventory/gui_controller.h"
#include "inventory/inventory_controller.h"
#include "inventory/item_container.h"
#include "inventory/slot.h"

namespace Emberwild {

namespace {
using PointerCallback = Callback<void(hearth::PointerEventData&, Slot&)>;

// The second tap of a pair; a third starts a new pair, so fast tapping does not undo itself.
bool IsDoubleTap(const hearth::PointerEventData& data) {
  // Counts 2 and 4 pass, 1 and 3 do not; the test against 0 is needed because 0 is even too.
  return data.button == hearth::PointerButton::Left && data.clickCount > 0 && data.clickCount % 2 == 0;
}

bool InventoryOpen() {
  InventoryController* inventory = InventoryController::Instance();
  return inventory != nullptr && !inventory->IsClosed();
}

// Both items are read before either holder is written, as the first SetItem replaces what a held.
// With b empty this is a plain move, since a then receives null. Both slots must have a holder.
void Swap(Slot& a, Slot& b) {
  std::shared_ptr<SavableItem> itemOfA = a.CurrentItem();
  std::shared_ptr<SavableItem> itemOfB = b.CurrentItem();
  a.ItemHolder()->SetItem(itemOfB);
  b.ItemHolder()->SetItem(itemOfA);
}
}  // namespace

HEARTH_REGISTER(QuickEquip) {}

// ---------------------------------------------------------------- first frame

void QuickEquip::Start() {
  for (ItemContainer* place : GetGameObject().GetComponentsInChildren<ItemContainer>(true)) {
    place->Slot_PointerUp.AddListener(PointerCallback::Bind<&QuickEquip::On_PlacePointerUp>(this));
    // The order found here is the order in which Wear tries the places.
    m_Places.emplace_back(place);
  }
  GUIController* gui = GUIController::Instance();
  // Without a bag TakeOff returns false, as it has nowhere to put the item.
  m_Bag = gui != nullptr ? gui->GetContainer("Inventory") : nullptr;
  if (m_Bag) m_Bag->Slot_PointerUp.AddListener(PointerCallback::Bind<&QuickEquip::On_BagPointerUp>(this));
}

void QuickEquip::OnDestroy() {
  for (const hearth::Ref<ItemContainer>& place : m_Places)
    if (place) place->Slot_PointerUp.RemoveListener(PointerCallback::Bind<&QuickEquip::On_PlacePointerUp>(this));
  if (m_Bag) m_Bag->Slot_PointerUp.RemoveListener(PointerCallback::Bind<&QuickEquip::On_BagPointerUp>(this));
}

// ---------------------------------------------------------------- handlers

void QuickEquip::On_BagPointerUp(hearth::PointerEventData& data, Slot& slot) {
  if (IsDoubleTap(data) && InventoryOpen()) Wear(slot);
}

void QuickEquip::On_PlacePointerUp(hearth::PointerEventData& data, Slot& slot) {
  if (IsDoubleTap(data) && InventoryOpen()) TakeOff(slot);
}

bool QuickEquip::Wear(Slot& fromBag) {
  const std::shared_ptr<SavableItem> item = fromBag.CurrentItem();
  if (item == nullptr) return false;
  for (const hearth::Ref<ItemContainer>& place : m_Places) {
    if (!place) continue;
    for (const hearth::Ref<Slot>& slot : place->Slots()) {
      // The first slot that allows the item decides, even when it is occupied and a later one is
      // empty.
      if (!slot || !slot->ItemHolder() || !slot->AllowsItem(item.get())) continue;
      // What was worn goes back only where the bag's slot takes it.
      if (slot->HasItem() && !fromBag.AllowsItem(slot->CurrentItem().get())) return false;
      Swap(fromBag, *slot);
      return true;
    }
  }
  return false;
}

bool QuickEquip::TakeOff(Slot& worn) {
  const std::shared_ptr<SavableItem> item = worn.CurrentItem();
  if (item == nullptr || !m_Bag) return false;
  for (const hearth::Ref<Slot>& slot : m_Bag->Slots()) {
    // Only empty slots count, so the swap leaves the worn slot empty; a bag with no free slot that
    // allows the item keeps it worn.
    if (!slot || !slot->ItemHolder() || slot->HasItem() || !slot->AllowsItem(item.get())) continue;
    Swap(worn, *slot);
    return true;
  }
  return false;
}

}  // namespace Emberwild
