#include "crafting/smelting_station.h"

#include <algorithm>

#include "hearth/field_codec.h"

namespace Emberwild {

HEARTH_REGISTER(SmeltingStation) {
  fields.Add("m_Type", &SmeltingStation::m_Type);
  fields.Add("m_LootContainerSize", &SmeltingStation::m_LootContainerSize);
}

// ---------------------------------------------------------------------------------------
// First frame

void SmeltingStation::Start() {
  SetFuelSlot(std::make_shared<ItemHolder>());
  SetInputSlot(std::make_shared<ItemHolder>());
  std::vector<std::shared_ptr<ItemHolder>> loot;
  for (int i = 0; i < std::max(m_LootContainerSize, 0); ++i) loot.push_back(std::make_shared<ItemHolder>());
  SetLootSlots(std::move(loot));
}

void SmeltingStation::OnDestroy() {
  // The holders may outlive the station (a window or a save still holds them).
  ReplaceHolder(m_FuelSlot, nullptr);
  ReplaceHolder(m_InputSlot, nullptr);
}

// ---------------------------------------------------------------------------------------
// Holders

void SmeltingStation::SetFuelSlot(std::shared_ptr<ItemHolder> holder) { ReplaceHolder(m_FuelSlot, std::move(holder)); }

void SmeltingStation::SetInputSlot(std::shared_ptr<ItemHolder> holder) {
  ReplaceHolder(m_InputSlot, std::move(holder));
}

void SmeltingStation::SetLootSlots(std::vector<std::shared_ptr<ItemHolder>> holders) {
  m_LootSlots = std::move(holders);
}

void SmeltingStation::ReplaceHolder(std::shared_ptr<ItemHolder>& slot, std::shared_ptr<ItemHolder> holder) {
  const auto listener = Callback<void(ItemHolder&)>::Bind<&SmeltingStation::On_HolderUpdated>(this);
  if (slot) slot->Updated.RemoveListener(listener);
  slot = std::move(holder);
  if (slot) slot->Updated.AddListener(listener);
}

void SmeltingStation::On_HolderUpdated(ItemHolder& holder) { (void)holder; }

}  // namespace Emberwild
