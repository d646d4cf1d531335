/*
 * Moves the crosshair's lines in and out along fixed directions. The directions come from the
 * resting positions, so they must be read before the first placing overwrites those. The setters
 * change a target, and each frame eases the spread towards it and places the lines.
 */
#include "player/dynamic_crosshair.h"

#include <algorithm>
#include <cmath>

#include "hearth/field_codec.h"
#include "hearth/game_object.h"
#include "hearth/time.h"

namespace Emberwild {

HEARTH_REGISTER(DynamicCrosshair) {
  fields.Add("m_Lines", &DynamicCrosshair::m_Lines);
  fields.Add("m_Speed", &DynamicCrosshair::m_Speed);
}

void DynamicCrosshair::Awake() { ReadDirections(); }

// The resting places give the directions, read once for the lines as they are listed.
void DynamicCrosshair::ReadDirections() {
  m_Directions.clear();
  for (const hearth::Ref<hearth::RectTransform>& line : m_Lines) {
    const hearth::Vector2 rest = line ? line->AnchoredPosition() : hearth::Vector2();
    const float length = std::sqrt(rest.x * rest.x + rest.y * rest.y);
    // A line resting at (0, 20) gives (0, 1). A missing or centred line gives zero, which avoids
    // dividing by zero and keeps the indices in step with `m_Lines`.
    m_Directions.push_back(length > 0 ? hearth::Vector2{rest.x / length, rest.y / length} : hearth::Vector2());
  }
}

void DynamicCrosshair::SetTargetSpread(float distance) {
  // An infinite or NaN distance leaves the old target standing.
  if (std::isfinite(distance)) m_Target = std::max(distance, 0.0f);
}

void DynamicCrosshair::SetSpread(float distance) {
  SetTargetSpread(distance);
  m_Spread = m_Target;
  Place();
}

void DynamicCrosshair::SetColor(hearth::Color color) {
  for (const hearth::Ref<hearth::RectTransform>& line : m_Lines)
    if (line)
      if (auto* image = line->GetComponent<hearth::Image>()) image->m_Color = color;
}

void DynamicCrosshair::Update() {
  // At speed 10 a frame of 0.02 seconds closes a fifth of the gap; the clamp keeps a long frame
  // from overshooting.
  const float step = std::clamp(m_Speed * static_cast<float>(hearth::Time::DeltaTime()), 0.0f, 1.0f);
  m_Spread += (m_Target - m_Spread) * step;
  Place();
}

void DynamicCrosshair::Place() {
  if (m_Directions.size() != m_Lines.size()) ReadDirections();
  for (std::size_t i = 0; i < m_Lines.size() && i < m_Directions.size(); ++i)
    if (m_Lines[i]) m_Lines[i]->SetAnchoredPosition(m_Directions[i] * m_Spread);
}

}  // namespace Emberwild
