/*
 * Eases one part between its rest position and a drawn offset. Rest is read once, on the first
 * update that has a part, and each position is computed from it, so errors do not build up over
 * frames.
 */
#include "weapons/draw_pose.h"

#include <algorithm>
#include <cmath>

#include "hearth/transform.h"

namespace Emberwild {

HEARTH_STRUCT_FIELDS(DrawPose) {
  fields.Add("m_Part", &DrawPose::m_Part);
  fields.Add("m_DrawnOffset", &DrawPose::m_DrawnOffset);
  fields.Add("m_DrawSeconds", &DrawPose::m_DrawSeconds);
}

void DrawPose::Update(bool drawing, float deltaSeconds) {
  hearth::Transform* part = m_Part.Get();
  if (part == nullptr) return;
  if (!m_HasRest) {
    m_Rest = part->LocalPosition();
    m_HasRest = true;
  }
  // A loosed string snaps back; a draw takes its time.
  const float seconds = std::isfinite(m_DrawSeconds) ? m_DrawSeconds : 0;
  if (!drawing)
    m_Weight = 0;
  else
    m_Weight = seconds > 0 ? std::min(1.0f, m_Weight + std::max(0.0f, deltaSeconds) / seconds) : 1;
  // Smoothstep, slow at both ends: a weight of 0.25 gives 0.0625 * 2.5, about 0.156.
  const float eased = m_Weight * m_Weight * (3 - 2 * m_Weight);
  part->SetLocalPosition(m_Rest + m_DrawnOffset * eased);
}

}  // namespace Emberwild
