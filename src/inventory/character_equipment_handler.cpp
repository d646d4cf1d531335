/*
 * Turns changes in the equipment slots below this object into the inventory controller's change
 * event and an equip sound. Start collects the slots' holders and listens to each; OnDestroy stops
 * listening to the same list.
 */
#include "inventory/character_equipment_handler.h"

#include <algorithm>

#include "hearth/game_object.h"
#include "inventory/inventory_controller.h"
#include "inventory/slot.h"

namespace Emberwild {

namespace {
using HolderCallback = Callback<void(ItemHolder&)>;
}  // namespace

HEARTH_REGISTER(CharacterEquipmentHandler) {
  fields.Add("m_AudioSource", &CharacterEquipmentHandler::m_AudioSource);
  fields.Add("m_EquipAudio", &CharacterEquipmentHandler::m_EquipAudio);
}

// ---------------------------------------------------------------- first frame

void CharacterEquipmentHandler::Start() {
  // Inactive slots too: a place hidden with its window still changes when the game fills it.
  for (Slot* slot : GetGameObject().GetComponentsInChildren<Slot>(true)) {
    const std::shared_ptr<ItemHolder>& holder = slot->ItemHolder();
    // Two slots may share a holder; listening twice would send the event and play the sound twice
    // per change.
    if (!holder || std::find(m_Holders.begin(), m_Holders.end(), holder) != m_Holders.end()) continue;
    holder->Updated.AddListener(HolderCallback::Bind<&CharacterEquipmentHandler::On_ItemHolder_Updated>(this));
    m_Holders.push_back(holder);
  }
}

void CharacterEquipmentHandler::OnDestroy() {
  // The list shares ownership, so each holder still exists here even if its slot is gone.
  for (const std::shared_ptr<ItemHolder>& holder : m_Holders)
    holder->Updated.RemoveListener(HolderCallback::Bind<&CharacterEquipmentHandler::On_ItemHolder_Updated>(this));
  m_Holders.clear();
}

// ---------------------------------------------------------------- handlers

void CharacterEquipmentHandler::On_ItemHolder_Updated(ItemHolder& holder) {
  // Without a controller the event is skipped, but the sound below still plays.
  if (InventoryController* inventory = InventoryController::Instance()) inventory->EquipmentChanged.Send(holder);
  // Emptying a place is silent.
  if (holder.HasItem()) m_EquipAudio.Play(SelectionMethod::RandomlyButExcludeLast, m_AudioSource.Get(), 1);
}

}  // namespace Emberwild
