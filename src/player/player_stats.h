#pragma once
/// The player's defence: the sum of the "Defense" of what the equipment places hold.

#include <memory>
#include <vector>

#include "items/item_holder.h"
#include "player/player_behaviour.h"

namespace Emberwild {

class InventoryController;

/// From its first frame, recomputes the hub's `Defense` on every `EquipmentChanged`; the
/// player's vitals scale every health change by it.
class PlayerStats : public PlayerBehaviour {
  HEARTH_TYPE(PlayerStats, PlayerBehaviour)
 public:
  /// The inventory controller's equipment holders, taken on the first frame.
  std::vector<std::shared_ptr<ItemHolder>> m_EquipmentHolders;

  /// The sum of the "Defense" current values over the holders whose item has one.
  static int SumDefense(const std::vector<std::shared_ptr<ItemHolder>>& holders);

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  void On_EquipmentChanged(ItemHolder& holder);

  hearth::Ref<InventoryController> m_Inventory;
};

}  // namespace Emberwild
