/*
 * Shows and hides one tip window on request; both handlers check first that the window and its
 * label are set, and otherwise leave the scene alone.
 */
#include "framework/tipsys.h"

#include "hearth/field_codec.h"
#include "hearth/log.h"

namespace Emberwild {

HEARTH_REGISTER(Tipsys) {
  fields.Add("Tipwindow", &Tipsys::Tipwindow);
  fields.Add("tipText", &Tipsys::tipText);
  fields.Handler("showtips", &Tipsys::showtips);
  fields.Handler("closetips", &Tipsys::closetips);
}

void Tipsys::showtips(const std::string& Ttext) {
  if (!HasReferences()) return;
  tipText->m_Text = Ttext;
  Tipwindow->SetActive(true);
}

void Tipsys::closetips() {
  if (!HasReferences()) return;
  tipText->m_Text = "";
  Tipwindow->SetActive(false);
}

bool Tipsys::HasReferences() {
  if (Tipwindow && tipText) return true;
  // Both handlers pass through here, so the flag limits the warning to one per component.
  if (!m_ReportedMissing) {
    m_ReportedMissing = true;
    hearth::Log::Warning("[Tipsys] - The tip window or its text label is not set; tips are not shown.");
  }
  return false;
}

}  // namespace Emberwild
