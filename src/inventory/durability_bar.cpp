/*
 * Drives a slot's durability display and remembers its last state; either widget reference may be
 * empty.
 */
#include "inventory/durability_bar.h"

#include "hearth/field_codec.h"

namespace Emberwild {

HEARTH_STRUCT_FIELDS(DurabilityBar) {
  fields.Add("m_Background", &DurabilityBar::m_Background);
  fields.Add("m_Bar", &DurabilityBar::m_Bar);
  fields.Add("m_ColorGradient", &DurabilityBar::m_ColorGradient);
  fields.Add("m_Durability", &DurabilityBar::m_Durability);
  fields.Add("m_Active", &DurabilityBar::m_Active);
}

void DurabilityBar::SetActive(bool active) {
  if (m_Background) m_Background->SetActive(active);
  if (m_Bar) m_Bar->SetEnabled(active);
  m_Active = active;
}

void DurabilityBar::SetFillAmount(float fill) {
  // Stored before the bar is checked, so the value is kept even without an image. It is stored as
  // given, with no clamping here.
  m_Durability = fill;
  if (!m_Bar) return;
  m_Bar->m_Color = m_ColorGradient.Evaluate(fill);
  m_Bar->SetFillAmount(fill);
}

}  // namespace Emberwild
