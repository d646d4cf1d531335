/*
 * Activates one random hint panel at start and records its index.
 */
#include "levels/loadingui.h"

#include "hearth/random.h"

namespace Emberwild {

HEARTH_REGISTER(Loadingui) { fields.Add("tips", &Loadingui::tips); }

void Loadingui::Start() {
  if (tips.empty()) return;
  const int index = hearth::Random::Range(0, static_cast<int>(tips.size()));
  // An unset pick is not redrawn; m_Shown stays -1.
  if (!tips[static_cast<std::size_t>(index)]) return;
  tips[static_cast<std::size_t>(index)]->SetActive(true);
  m_Shown = index;
}

}  // namespace Emberwild
