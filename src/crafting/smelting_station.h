#pragma once
/// A furnace or campfire of the level: fuel, one input and a row of loot holders.

#include <memory>
#include <vector>

#include "framework/interactable_object.h"
#include "items/item_holder.h"

namespace Emberwild {

/// Which kind of station: the inventory opens a different screen for each.
enum class SmeltingStationType { Furnace = 0, Campfire = 1 };

/// A station that burns fuel and turns input items into their burn results.
class SmeltingStation : public InteractableObject {
  HEARTH_TYPE(SmeltingStation, InteractableObject)
 public:
  SmeltingStationType m_Type = SmeltingStationType::Furnace;
  int m_LootContainerSize = 6;

  /// Made on the station's first frame; the level save and restore read and fill them.
  const std::shared_ptr<ItemHolder>& FuelSlot() const { return m_FuelSlot; }
  const std::shared_ptr<ItemHolder>& InputSlot() const { return m_InputSlot; }
  const std::vector<std::shared_ptr<ItemHolder>>& LootSlots() const { return m_LootSlots; }
  /// Replaces the fuel holder; the station listens to the new one only.
  void SetFuelSlot(std::shared_ptr<ItemHolder> holder);
  /// Replaces the input holder; the station listens to the new one only.
  void SetInputSlot(std::shared_ptr<ItemHolder> holder);
  /// Replaces the loot holders.
  void SetLootSlots(std::vector<std::shared_ptr<ItemHolder>> holders);

 protected:
  void Start() override;
  void OnDestroy() override;

  std::shared_ptr<ItemHolder> m_FuelSlot;
  std::shared_ptr<ItemHolder> m_InputSlot;
  std::vector<std::shared_ptr<ItemHolder>> m_LootSlots;

 private:
  void On_HolderUpdated(ItemHolder& holder);
  void ReplaceHolder(std::shared_ptr<ItemHolder>& slot, std::shared_ptr<ItemHolder> holder);
};

}  // namespace Emberwild
