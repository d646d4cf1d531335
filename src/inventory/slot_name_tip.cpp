/*
 * Looks up the slot under the pointer anew each frame, then either shows its item's name above it
 * or hides the panel. The text is set again every time, so a changed item or language appears on
 * the next LateUpdate.
 */
#include "inventory/slot_name_tip.h"

#include "framework/language.h"
#include "hearth/field_codec.h"
#include "hearth/transform.h"
#include "hearth/ui_event_system.h"
#include "hearth/world.h"
#include "inventory/slot.h"
#include "items/item_data.h"
#include "items/savable_item.h"

namespace Emberwild {

HEARTH_REGISTER(SlotNameTip) {
  fields.Add("m_Panel", &SlotNameTip::m_Panel);
  fields.Add("m_Label", &SlotNameTip::m_Label);
  fields.Add("m_Gap", &SlotNameTip::m_Gap);
}

void SlotNameTip::Start() { Hide(); }

void SlotNameTip::LateUpdate() {
  if (!m_Panel || !m_Label) return;
  const hearth::EventSystem* events = hearth::EventSystem::Current();
  hearth::GameObject* hit = events != nullptr ? events->ObjectUnderPointer() : nullptr;
  // The object hit may be a child of the slot, so the search goes up through its parents.
  Slot* slot = hit != nullptr ? hit->GetComponentInParent<Slot>() : nullptr;
  if (slot == nullptr || !slot->HasItem()) {
    Hide();
    return;
  }
  auto* rect = slot->GetComponent<hearth::RectTransform>();
  if (rect == nullptr) {
    Hide();
    return;
  }
  m_Shown = slot;
  m_Label->m_Text = slot->CurrentItem()->ItemData().ShownName(PrefersEnglish(GetWorld().Prefs()));
  m_Panel->GetGameObject().SetActive(true);
  // A root canvas's world units are screen pixels, so the slot's screen rectangle places the panel.
  const hearth::Rect area = rect->ScreenRect();
  // A slot at (100, 200), 64 wide and high, with a gap of 4 puts the panel at (132, 268).
  m_Panel->GetTransform().SetPosition({area.x + area.width / 2, area.y + area.height + m_Gap, 0});
}

// Runs on every frame without a filled slot, so it must stand being repeated.
void SlotNameTip::Hide() {
  m_Shown.Reset();
  if (m_Panel) m_Panel->GetGameObject().SetActive(false);
}

}  // namespace Emberwild
