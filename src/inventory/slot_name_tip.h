#pragma once
/// The name of the item under the pointer: a mouse resting on a slot, or a finger touching it,
/// shows the item's name just above the slot.

#include "hearth/component.h"
#include "hearth/game_object.h"
#include "hearth/object.h"
#include "hearth/ui_rect_transform.h"
#include "hearth/ui_text.h"

namespace Emberwild {

class Slot;

/// One per canvas; it takes no pointer itself, so the slot under it stays reachable.
class SlotNameTip : public hearth::Behaviour {
  HEARTH_TYPE(SlotNameTip, hearth::Behaviour)
 public:
  /// The panel shown above the slot (pivot at its bottom centre) and its label.
  hearth::Ref<hearth::RectTransform> m_Panel;
  hearth::Ref<hearth::Text> m_Label;
  /// Screen units between the slot's top edge and the panel.
  float m_Gap = 4;

  /// The slot whose item's name is shown; null while hidden.
  Slot* ShownSlot() const { return m_Shown.Get(); }

 protected:
  void Start() override;
  void LateUpdate() override;

 private:
  void Hide();

  hearth::Ref<Slot> m_Shown;
};

}  // namespace Emberwild
