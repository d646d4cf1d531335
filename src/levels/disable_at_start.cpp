/*
 * Switches off each listed object once, in Start, passing over references that are empty.
 */
#include "levels/disable_at_start.h"

namespace Emberwild {

HEARTH_REGISTER(DisableAtStart) { fields.Add("m_Objects", &DisableAtStart::m_Objects); }

void DisableAtStart::Start() {
  for (const hearth::Ref<hearth::GameObject>& object : m_Objects)
    if (object) object->SetActive(false);
}

}  // namespace Emberwild
