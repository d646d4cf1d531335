/*
 * Switches an activity on and off: the try forms ask the tryers first, the force forms skip them,
 * and both change the flag before telling the listeners, who therefore already see the new state.
 */
#include "framework/event_primitives.h"

#include "hearth/log.h"

namespace Emberwild {

bool Activity::TryStart() {
  if (m_Active) return false;
  if (m_StartTryers.Empty()) {
    hearth::Log::Warning(
        "[Activity] - You tried to start an activity which has no tryer (if no one checks if the "
        "activity can start, it won't start).");
    return false;
  }
  if (!m_StartTryers.AllAgree()) return false;
  // A tryer may have forced the start itself; starting twice would tell the listeners twice.
  if (m_Active) return false;
  m_Active = true;
  m_OnStart.Send();
  return true;
}

bool Activity::TryStop() {
  if (!m_Active || m_StopTryers.Empty()) return false;
  if (!m_StopTryers.AllAgree()) return false;
  // A tryer may have forced the stop itself; the listeners were told then, so this call answers
  // false.
  if (!m_Active) return false;
  m_Active = false;
  m_OnStop.Send();
  return true;
}

void Activity::ForceStart() {
  if (m_Active) return;
  m_Active = true;
  m_OnStart.Send();
}

void Activity::ForceStop() {
  if (!m_Active) return;
  m_Active = false;
  m_OnStop.Send();
}

}  // namespace Emberwild
