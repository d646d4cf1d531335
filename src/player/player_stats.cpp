/*
 * Keeps the hub's defence in step with the worn equipment by summing it anew, over holders fetched
 * once in Start, each time the inventory reports a change.
 */
#include "player/player_stats.h"

#include "framework/saturating.h"
#include "inventory/inventory_controller.h"

namespace Emberwild {

namespace {
constexpr const char* kDefense = "Defense";

using HolderCallback = Callback<void(ItemHolder&)>;
}  // namespace

HEARTH_REGISTER(PlayerStats) {}

// Null holders, empty ones and items without the property add nothing, so bare equipment gives 0.
int PlayerStats::SumDefense(const std::vector<std::shared_ptr<ItemHolder>>& holders) {
  int sum = 0;
  for (const std::shared_ptr<ItemHolder>& holder : holders) {
    if (!holder || !holder->HasItem()) continue;
    const ItemProperty::Value* defense = holder->CurrentItem()->GetPropertyValue(kDefense);
    // A restored save may carry any number; the sum stays an int.
    if (defense != nullptr) sum = SaturatingAdd(sum, defense->Int().Current());
  }
  return sum;
}

// ---------------------------------------------------------------- first frame

void PlayerStats::Start() {
  m_Inventory = InventoryController::Instance();
  if (!m_Inventory) return;
  m_Inventory->EquipmentChanged.AddListener(HolderCallback::Bind<&PlayerStats::On_EquipmentChanged>(this));
  // The pointers are shared with the inventory, so later item changes show through them without
  // fetching the list again.
  m_EquipmentHolders = m_Inventory->GetEquipmentHolders();
}

// The listener is bound to this object, so it has to be removed before the object goes.
void PlayerStats::OnDestroy() {
  if (m_Inventory)
    m_Inventory->EquipmentChanged.RemoveListener(HolderCallback::Bind<&PlayerStats::On_EquipmentChanged>(this));
}

// ---------------------------------------------------------------- handlers

void PlayerStats::On_EquipmentChanged(ItemHolder&) {
  // Which holder changed does not matter, because the whole sum is redone.
  if (PlayerEventHandler* player = Player()) player->Defense.Set(SumDefense(m_EquipmentHolders));
}

}  // namespace Emberwild
