/*
 * Keeps a character model's clothes in step with the equipment holders. Each change event brings
 * one holder: pieces naming its item are shown and linked to it, and pieces linked to it but
 * naming another item are hidden. Those links are then read to decide whether the underwear may
 * return.
 */
#include "inventory/character_equipment.h"

#include "inventory/inventory_controller.h"
#include "items/item_database.h"

namespace Emberwild {

namespace {
constexpr const char* kDisableUnderwear = "Disable Underwear";

using HolderCallback = Callback<void(ItemHolder&)>;

void Show(const hearth::Ref<hearth::GameObject>& object, bool shown) {
  if (object) object->SetActive(shown);
}
}  // namespace

HEARTH_STRUCT_FIELDS(CharacterEquipment::EquipmentPiece) {
  fields.Add("m_ItemName", &CharacterEquipment::EquipmentPiece::m_ItemName).Names(kItemNames);
  fields.Add("m_Object", &CharacterEquipment::EquipmentPiece::m_Object);
}

HEARTH_REGISTER(CharacterEquipment) {
  fields.Add("m_EquipmentPieces", &CharacterEquipment::m_EquipmentPieces);
  fields.Add("m_Underwear", &CharacterEquipment::m_Underwear);
}

// ---------------------------------------------------------------- first frame

void CharacterEquipment::Start() {
  m_Inventory = InventoryController::Instance();
  if (m_Inventory)
    m_Inventory->EquipmentChanged.AddListener(HolderCallback::Bind<&CharacterEquipment::On_EquipmentChanged>(this));
}

void CharacterEquipment::OnDestroy() {
  // Removal needs the same method and object pair that Start added.
  if (m_Inventory)
    m_Inventory->EquipmentChanged.RemoveListener(HolderCallback::Bind<&CharacterEquipment::On_EquipmentChanged>(this));
}

// ---------------------------------------------------------------- handlers

void CharacterEquipment::On_EquipmentChanged(ItemHolder& holder) {
  const std::shared_ptr<SavableItem>& item = holder.CurrentItem();
  for (EquipmentPiece& piece : m_EquipmentPieces) {
    if (item != nullptr && item->Name() == piece.m_ItemName) {
      // The event gives a plain reference, so the owning pointer is looked up to form the weak
      // link.
      piece.CorrespondingHolder = Owned(holder);
      Show(piece.m_Object, true);
      if (m_Underwear && item->HasProperty(kDisableUnderwear)) Show(m_Underwear, false);
    } else if (piece.CorrespondingHolder.lock().get() == &holder) {
      // Only pieces linked to this holder are hidden. When it swaps a shirt for a coat, the
      // shirt's piece goes and clothes from other holders stay.
      piece.CorrespondingHolder.reset();
      Show(piece.m_Object, false);
    }
  }
  // Must follow the loop, because it reads the links just updated.
  HandleUnderwear(holder);
}

std::weak_ptr<ItemHolder> CharacterEquipment::Owned(const ItemHolder& holder) const {
  if (!m_Inventory) return {};
  for (const std::shared_ptr<ItemHolder>& owned : m_Inventory->GetEquipmentHolders())
    if (owned.get() == &holder) return owned;
  return {};
}

void CharacterEquipment::HandleUnderwear(ItemHolder&) {
  // This method only brings underwear back; hiding it happens in the loop above.
  if (!m_Underwear || m_Underwear->ActiveSelf()) return;
  for (const EquipmentPiece& piece : m_EquipmentPieces) {
    const std::shared_ptr<ItemHolder> holder = piece.CorrespondingHolder.lock();
    // One worn item with the property is enough to keep it hidden.
    if (holder != nullptr && holder->HasItem() && holder->CurrentItem()->HasProperty(kDisableUnderwear)) return;
  }
  Show(m_Underwear, true);
}

}  // namespace Emberwild
