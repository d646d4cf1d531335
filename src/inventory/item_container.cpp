/*
 * Binds a panel's slots to item holders and adds, removes, counts and moves items through them. A
 * set-up stores the holders, grows the slot list from the template when it is too short, links
 * slot i to holder i and then listens to the slots. From there slot events reach the private
 * handlers, which pass them on through the container's own messages; a shift press also moves the
 * item to another container. Item operations walk the slot list, so they reach just the holders
 * linked by the latest set-up.
 */
#include "inventory/item_container.h"

#include <algorithm>

#include "hearth/field_codec.h"
#include "hearth/log.h"
#include "hearth/world.h"
#include "inventory/gui_controller.h"
#include "inventory/hotbar_rule.h"
#include "inventory/inventory_controller.h"
#include "inventory/inventory_keys.h"
#include "inventory/slot_grid.h"
#include "items/collection_utils.h"
#include "items/item_database.h"

namespace Emberwild {

namespace {
constexpr const char* kNoTemplate =
    "You tried to create slots for this container, but the slot template is null / not assigned in the inspector!";

using RefreshedCallback = Callback<void(Slot&)>;
using PointerCallback = Callback<void(hearth::PointerEventData&, Slot&)>;
using SelectCallback = Callback<void(hearth::BaseEventData&, Slot&)>;

// Takes `count` items out of a holder whose item moved elsewhere: not a removal from the
// player, so the jewel wallet is not told.
void TakeMoved(ItemHolder& holder, int count) {
  const std::shared_ptr<SavableItem> item = holder.CurrentItem();
  if (item == nullptr || count <= 0) return;
  // With 4 of 10 moved the stack keeps 6; with all 10 moved the holder is emptied, so no stack of
  // zero stays behind.
  if (count >= item->CurrentInStack()) {
    holder.SetItem(nullptr);
    return;
  }
  item->SetCurrentInStack(item->CurrentInStack() - count);
}
}  // namespace

// The slot list, the holders and the two flags are not registered: FillSlotList and Setup build
// them at run time.
HEARTH_REGISTER(ItemContainer) {
  fields.Add("_Name", &ItemContainer::_Name);
  fields.Add("m_Window", &ItemContainer::m_Window);
  fields.Add("m_SlotTemplate", &ItemContainer::m_SlotTemplate);
  fields.Add("m_SlotsParent", &ItemContainer::m_SlotsParent);
  fields.Add("m_PreviewSize", &ItemContainer::m_PreviewSize);
  fields.Add("m_RequiredCategories", &ItemContainer::m_RequiredCategories);
  fields.Add("m_RequiredProperties", &ItemContainer::m_RequiredProperties);
}

// ---------------------------------------------------------------- creation

void ItemContainer::Awake() { FillSlotList(); }

// The slots may outlive the container; they must not call it once it is gone.
ItemContainer::~ItemContainer() { StopListeningToSlots(); }

void ItemContainer::OnDestroy() { StopListeningToSlots(); }

// Once only: slots hidden by a set-up are still the container's.
void ItemContainer::FillSlotList() {
  // A flag marks the search as done because both Awake and Setup come here, in either order; a
  // second search would list the same slots twice.
  if (m_HasSlotList) return;
  m_HasSlotList = true;
  for (Slot* slot : GetGameObject().GetComponentsInChildren<Slot>())
    if (slot != m_SlotTemplate.Get()) m_Slots.emplace_back(slot);
}

bool ItemContainer::IsOpen() const { return m_SetUp && (!m_Window || m_Window->IsOpen()); }

// ---------------------------------------------------------------- set-up

void ItemContainer::Setup(std::shared_ptr<ItemHolder> itemHolder) {
  Setup(std::vector<std::shared_ptr<ItemHolder>>{std::move(itemHolder)});
}

void ItemContainer::Setup(const std::vector<std::shared_ptr<ItemHolder>>& itemHolders) {
  if (!m_SlotTemplate || !m_SlotsParent) {
    hearth::Log::Error(kNoTemplate);
    return;
  }
  FillSlotList();
  // References to slots destroyed since the last set-up go first: they would count as slots
  // against the holders, and the loops below use each entry without a null check.
  std::erase_if(m_Slots, [](const hearth::Ref<Slot>& slot) { return !slot; });
  m_ItemHolders = itemHolders;
  hearth::GameObject& templateObject = m_SlotTemplate->GetGameObject();
  // The template is switched on while it is copied and gets this earlier state back afterwards, so
  // a hidden template stays hidden.
  const bool templateShown = templateObject.ActiveSelf();
  templateObject.SetActive(true);
  // Listeners come off before slots are added and relinked, and go back on once at the end.
  // Otherwise a second set-up would subscribe the old slots twice and relay each of their events
  // twice.
  StopListeningToSlots();

  const std::size_t holders = itemHolders.size();
  // With 4 slots and 6 holders two copies are made; with 6 slots and 4 holders none, and the last
  // two slots are hidden below.
  while (m_Slots.size() < holders) {
    hearth::GameObject* copy = hearth::Instantiate(templateObject, m_SlotsParent.Get());
    copy->GetTransform().SetLocalPosition(hearth::Vector3::Zero());
    copy->GetTransform().SetLocalScale(hearth::Vector3::One());
    m_Slots.emplace_back(copy->GetComponent<Slot>());
  }
  // The first slots show the holders; the rest are hidden and unbound, so no operation over
  // the slots reaches a holder of an earlier set-up.
  for (std::size_t i = 0; i < m_Slots.size(); ++i) m_Slots[i]->GetGameObject().SetActive(i < holders);
  templateObject.SetActive(templateShown);
  for (std::size_t i = 0; i < m_Slots.size(); ++i) m_Slots[i]->LinkWithHolder(i < holders ? itemHolders[i] : nullptr);

  ListenToSlots();
  m_SetUp = true;
  // Arranging comes last, when it is settled which slots are shown.
  if (SlotGrid* grid = m_SlotsParent->GetGameObject().GetComponent<SlotGrid>()) grid->Arrange();
}

// Each listener added here needs its counterpart in StopListeningToSlots, or a slot could still
// call a container that no longer exists.
void ItemContainer::ListenToSlots() {
  for (const hearth::Ref<Slot>& ref : m_Slots) {
    Slot* slot = ref.Get();
    if (slot == nullptr) continue;
    slot->Refreshed.AddListener(RefreshedCallback::Bind<&ItemContainer::On_Slot_Refreshed>(this));
    slot->PointerDown.AddListener(PointerCallback::Bind<&ItemContainer::On_Slot_PointerDown>(this));
    slot->PointerUp.AddListener(PointerCallback::Bind<&ItemContainer::On_Slot_PointerUp>(this));
    slot->E_Select.AddListener(SelectCallback::Bind<&ItemContainer::On_Slot_Select>(this));
    slot->BeginDrag.AddListener(PointerCallback::Bind<&ItemContainer::On_Slot_BeginDrag>(this));
    slot->Drag.AddListener(PointerCallback::Bind<&ItemContainer::On_Slot_Drag>(this));
    slot->EndDrag.AddListener(PointerCallback::Bind<&ItemContainer::On_Slot_EndDrag>(this));
  }
}

// Removal passes newly bound callbacks, so a listener is found by its object and method; both must
// be the same as when it was added.
void ItemContainer::StopListeningToSlots() {
  for (const hearth::Ref<Slot>& ref : m_Slots) {
    Slot* slot = ref.Get();
    if (slot == nullptr) continue;
    slot->Refreshed.RemoveListener(RefreshedCallback::Bind<&ItemContainer::On_Slot_Refreshed>(this));
    slot->PointerDown.RemoveListener(PointerCallback::Bind<&ItemContainer::On_Slot_PointerDown>(this));
    slot->PointerUp.RemoveListener(PointerCallback::Bind<&ItemContainer::On_Slot_PointerUp>(this));
    slot->E_Select.RemoveListener(SelectCallback::Bind<&ItemContainer::On_Slot_Select>(this));
    slot->BeginDrag.RemoveListener(PointerCallback::Bind<&ItemContainer::On_Slot_BeginDrag>(this));
    slot->Drag.RemoveListener(PointerCallback::Bind<&ItemContainer::On_Slot_Drag>(this));
    slot->EndDrag.RemoveListener(PointerCallback::Bind<&ItemContainer::On_Slot_EndDrag>(this));
  }
}

// ---------------------------------------------------------------- item operations

bool ItemContainer::Accepts(const ItemData& itemData) const {
  // The rule hangs on the container's name alone: one not named as the hotbar accepts every item.
  return Name() != kHotbarContainer || !HotbarRefuses(itemData.m_Name);
}

bool ItemContainer::TryAddItem(const ItemData& itemData, int amount, int& added) {
  // Cleared before the refusal, so a caller never reads a count left from an earlier call.
  added = 0;
  if (!Accepts(itemData)) return false;
  CollectionUtils::AddItem(itemData, amount, m_Slots, added);
  // True covers a partial fit as well: asked for 10 with room for 4, the call gives true and
  // `added` is 4, so a caller that cares about the rest compares the two.
  return added > 0;
}

bool ItemContainer::TryAddItem(const ItemData& itemData, int amount) {
  int added = 0;
  return TryAddItem(itemData, amount, added);
}

bool ItemContainer::TryAddItem(std::string_view itemName, int amount, int& added) {
  added = 0;
  InventoryController* inventory = InventoryController::Instance();
  const ItemDatabase* database = inventory != nullptr ? inventory->Database() : nullptr;
  const ItemData* itemData = nullptr;
  // No controller, no database and an unknown name all end the same way: false, with `added` at
  // zero.
  if (database == nullptr || !database->FindItemByName(itemName, itemData)) return false;
  return TryAddItem(*itemData, amount, added);
}

bool ItemContainer::TryAddItem(std::string_view itemName, int amount) {
  int added = 0;
  return TryAddItem(itemName, amount, added);
}

bool ItemContainer::TryAddItem(const std::shared_ptr<SavableItem>& item, int& added) {
  added = 0;
  if (item == nullptr || !Accepts(item->ItemData())) return false;
  // The values are copied into a vector because the add takes a pointer to one. The source stack
  // is not reduced here; MoveItemFrom does that afterwards.
  const std::vector<ItemProperty::Value> values(item->CurrentPropertyValues().begin(),
                                                item->CurrentPropertyValues().end());
  CollectionUtils::AddItem(item->ItemData(), item->CurrentInStack(), m_Slots, added, &values);
  return added > 0;
}

bool ItemContainer::TryAddItem(const std::shared_ptr<SavableItem>& item) {
  int added = 0;
  return TryAddItem(item, added);
}

void ItemContainer::RemoveItems(std::string_view itemName, int amount, int& removed) {
  CollectionUtils::RemoveItems(itemName, amount, m_Slots, removed);
}

void ItemContainer::RemoveItems(std::string_view itemName, int amount) {
  int removed = 0;
  RemoveItems(itemName, amount, removed);
}

bool ItemContainer::TryRemoveItem(const std::shared_ptr<SavableItem>& item) {
  if (item == nullptr) return false;
  for (const hearth::Ref<Slot>& slot : m_Slots) {
    ItemHolder* holder = ItemHolderOf(slot);
    // Compares the pointers, so another stack of the same kind is passed over.
    if (holder == nullptr || holder->CurrentItem() != item) continue;
    holder->SetItem(nullptr);
    return true;
  }
  return false;
}

void ItemContainer::AddAllFrom(ItemContainer& other) {
  // Without this, the container would add its items to its own slots while walking them.
  if (&other == this) return;
  // Each slot is tried separately, so a stack that finds no room does not keep later ones from
  // moving.
  for (const hearth::Ref<Slot>& slot : other.m_Slots)
    if (slot && slot->HasItem()) other.MoveItemFrom(*slot, *this);
}

// Only what the target took leaves the source: a partial fit keeps the rest where it was.
bool ItemContainer::MoveItemFrom(Slot& source, ItemContainer& target) {
  int added = 0;
  // The target is filled before the source is touched, so a refused item stays whole. A slot
  // without an item also ends here, before its holder is used.
  if (!target.TryAddItem(source.CurrentItem(), added)) return false;
  // With 10 in the source and room for 7, the target gains 7 and the source keeps 3.
  TakeMoved(*source.ItemHolder(), added);
  return true;
}

// Unbound slots have no holder and add nothing; stacks of 20 and 5 give 25. The saturating sum
// keeps huge counts from wrapping around.
int ItemContainer::GetItemCount(int itemId) const {
  int count = 0;
  for (const hearth::Ref<Slot>& slot : m_Slots) {
    const ItemHolder* holder = ItemHolderOf(slot);
    if (holder != nullptr && holder->HasItem() && holder->CurrentItem()->Id() == itemId)
      count = SaturatingAdd(count, holder->CurrentItem()->CurrentInStack());
  }
  return count;
}

int ItemContainer::GetItemCount(std::string_view itemName) const {
  return CollectionUtils::GetItemCount(itemName, m_Slots);
}

// ---------------------------------------------------------------- relays

void ItemContainer::On_Slot_Refreshed(Slot& slot) { Slot_Refreshed.Send(slot); }

void ItemContainer::On_Slot_PointerDown(hearth::PointerEventData& data, Slot& slot) {
  // Listeners hear of the press while the item is still in its slot. The slot is checked for an
  // item after that, since a listener may have emptied it.
  Slot_PointerDown.Send(data, slot);
  if (!InventoryKeys::LeftShift || data.button != hearth::PointerButton::Left || !slot.HasItem()) return;
  // The container's own controller goes first; the global one is the fallback.
  GUIController* gui = Controller() != nullptr ? Controller() : GUIController::Instance();
  if (gui == nullptr) return;
  ItemContainer* target = nullptr;
  if (Name() == "Inventory") {
    ItemContainer* loot = gui->GetContainer("Loot");
    // An open loot panel takes precedence over the hotbar; a closed one must not receive items the
    // player cannot see. From any other container the item goes to the inventory.
    target = loot != nullptr && loot->IsOpen() ? loot : gui->GetContainer("Hotbar");
  } else {
    target = gui->GetContainer("Inventory");
  }
  // The target may refuse the item or take a part of it; what it leaves remains in the pressed
  // slot.
  if (target != nullptr && target != this) MoveItemFrom(slot, *target);
}

void ItemContainer::On_Slot_PointerUp(hearth::PointerEventData& data, Slot& slot) { Slot_PointerUp.Send(data, slot); }

void ItemContainer::On_Slot_Select(hearth::BaseEventData& data, Slot& slot) { Slot_Select.Send(data, slot); }

// The drag relays add this container, so one listener serving several panels can tell where the
// drag belongs; the press and select relays pass the slot alone.
void ItemContainer::On_Slot_BeginDrag(hearth::PointerEventData& data, Slot& slot) {
  Slot_BeginDrag.Send(data, slot, *this);
}

void ItemContainer::On_Slot_Drag(hearth::PointerEventData& data, Slot& slot) { Slot_Drag.Send(data, slot, *this); }

void ItemContainer::On_Slot_EndDrag(hearth::PointerEventData& data, Slot& slot) {
  Slot_EndDrag.Send(data, slot, *this);
}

}  // namespace Emberwild
