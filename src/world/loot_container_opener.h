#pragma once
/// The loot screen's side: it opens a loot container's places in the "Loot" panel beside the bag.

#include "hearth/component.h"
#include "hearth/object.h"

namespace Emberwild {

class InventoryController;
class ItemContainer;
class LootObject;

namespace GUISystem {

/// On the loot window; the tryer of the inventory controller's `OpenLootContainer`.
class LootContainerOpener : public hearth::Behaviour {
  HEARTH_TYPE(LootContainerOpener, hearth::Behaviour)
 public:
  /// The "Loot" panel.
  hearth::Ref<ItemContainer> m_ItemContainer;

  /// The container open now or last; none before the first.
  LootObject* CurrentLootObject() const { return m_CurLootObject.Get(); }
  /// Only while the inventory is closed and it accepts the loot state: the panel shows the
  /// container's places.
  bool Try_OpenLootContainer(hearth::Ref<LootObject> loot);

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  hearth::Ref<LootObject> m_CurLootObject;
  hearth::Ref<InventoryController> m_Inventory;
};

}  // namespace GUISystem
}  // namespace Emberwild
