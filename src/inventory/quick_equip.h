#pragma once
/// Putting clothes on and off without a drag: a double tap (or double click) on a wearable item
/// in the bag wears it, one on a worn item puts it back into the bag.

#include <vector>

#include "hearth/component.h"
#include "hearth/ui_events.h"

namespace Emberwild {

class ItemContainer;
class Slot;

/// On the object that groups the equipment places: the item containers among its descendants
/// are the places, and the GUI controller's "Inventory" container is the bag. Works only while
/// the inventory is open.
class QuickEquip : public hearth::Behaviour {
  HEARTH_TYPE(QuickEquip, hearth::Behaviour)
 public:
  /// Wears the slot's item in the first place whose slot allows it, the item worn there going
  /// to the tapped slot; true when it moved.
  bool Wear(Slot& fromBag);
  /// Puts the worn item into the first empty bag slot that allows it; true when it moved.
  bool TakeOff(Slot& worn);

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  void On_BagPointerUp(hearth::PointerEventData& data, Slot& slot);
  void On_PlacePointerUp(hearth::PointerEventData& data, Slot& slot);

  hearth::Ref<ItemContainer> m_Bag;
  std::vector<hearth::Ref<ItemContainer>> m_Places;
};

}  // namespace Emberwild
