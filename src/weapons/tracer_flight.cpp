/*
 * Each frame moves the tracer forward and adds the step to m_Flown, until the whole distance is
 * used up and the next update destroys it.
 */
#include "weapons/tracer_flight.h"

#include <algorithm>
#include <cmath>

#include "hearth/field_codec.h"
#include "hearth/game_object.h"
#include "hearth/transform.h"
#include "hearth/world.h"

namespace Emberwild {

HEARTH_REGISTER(TracerFlight) {
  fields.Add("m_Speed", &TracerFlight::m_Speed);
  fields.Add("m_Distance", &TracerFlight::m_Distance);
}

void TracerFlight::Update() {
  if (!(m_Speed > 0) || !std::isfinite(m_Speed)) return;
  const float distance = std::isfinite(m_Distance) ? std::max(0.0f, m_Distance) : 0;
  // The streak stops at the wall it hit, never flying on through it.
  if (m_Flown >= distance) {
    hearth::Destroy(&GetGameObject());
    return;
  }
  // The last step is cut short: at 180 units a second, 0.02 s gives 3.6, but with 148 of 150 flown
  // it moves only 2.
  const float step = std::min(m_Speed * static_cast<float>(GetWorld().GetClock().delta), distance - m_Flown);
  m_Flown += step;
  hearth::Transform& transform = GetTransform();
  transform.SetPosition(transform.Position() + transform.Forward() * step);
}

}  // namespace Emberwild
