#pragma once
/// The worn clothes on a character model: each wearable item has a piece of the model that
/// shows while an equipment place holds it, and the underwear shows while nothing worn covers it.

#include <memory>
#include <string>
#include <vector>

#include "hearth/component.h"
#include "hearth/field_codec.h"
#include "hearth/game_object.h"
#include "items/item_holder.h"

namespace Emberwild {

class InventoryController;

/// Listens to the inventory controller's `EquipmentChanged` from its first frame; the pieces
/// keep the visibility they were authored with until then.
class CharacterEquipment : public hearth::Behaviour {
  HEARTH_TYPE(CharacterEquipment, hearth::Behaviour)
 public:
  /// One wearable piece of the model and the item it stands for.
  struct EquipmentPiece {
    HEARTH_STRUCT(EquipmentPiece)

    /// The equipment holder whose item the piece shows now (empty when none, or once the
    /// controller that owns it is gone); changed only by CharacterEquipment.
    std::weak_ptr<ItemHolder> CorrespondingHolder;
    /// The item's exact name.
    std::string m_ItemName;
    hearth::Ref<hearth::GameObject> m_Object;

    const std::string& ItemName() const { return m_ItemName; }
    hearth::GameObject* Object() const { return m_Object.Get(); }
  };

  /// Visited in this order.
  std::vector<EquipmentPiece> m_EquipmentPieces;
  /// May be empty: a model without underwear.
  hearth::Ref<hearth::GameObject> m_Underwear;

  /// The listener of `EquipmentChanged`: shows the pieces that name the holder's item, hides
  /// those that showed what the holder held before, then settles the underwear. The holder is
  /// one of the controller's equipment holders; a piece cannot follow any other holder.
  void On_EquipmentChanged(ItemHolder& holder);

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  void HandleUnderwear(ItemHolder& holder);
  std::weak_ptr<ItemHolder> Owned(const ItemHolder& holder) const;

  hearth::Ref<InventoryController> m_Inventory;
};

}  // namespace Emberwild
