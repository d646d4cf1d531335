/*
 * Gives components their transform and world, and lets behaviours be switched on and off and run
 * routines. Each of these paths goes through m_GameObject, which must be set first.
 */
#include "hearth/component.h"

#include "hearth/game_object.h"
#include "hearth/log.h"
#include "hearth/routine_scheduler.h"
#include "hearth/world.h"

namespace hearth {

HEARTH_REGISTER(Component) {}
HEARTH_REGISTER(Behaviour) {}

Transform& Component::GetTransform() const { return m_GameObject->GetTransform(); }
World& Component::GetWorld() const { return m_GameObject->GetWorld(); }

bool Behaviour::IsActiveAndEnabled() const { return m_Enabled && GetGameObject().ActiveInHierarchy(); }

void Behaviour::SetEnabled(bool enabled) {
  if (m_Enabled == enabled) return;
  m_Enabled = enabled;
  World& world = GetWorld();
  // On an uncommitted or inactive object only the flag changes; the world is not asked to activate
  // or deactivate anything.
  if (!GetGameObject().m_Committed || !GetGameObject().ActiveInHierarchy()) return;
  if (enabled) world.Activate(*this);
  else world.Deactivate(*this);
}

RoutineHandle Behaviour::StartRoutine(Routine routine) {
  // Only the object's active state counts here, so a disabled behaviour on an active object gets
  // past this check.
  if (!GetGameObject().ActiveInHierarchy()) {
    Log::Warning("[Behaviour] - A routine could not be started because '" + GetGameObject().Name() +
                 "' is inactive.");
    return {};
  }
  return GetWorld().Routines().Start(*this, std::move(routine));
}

void Behaviour::StopRoutine(RoutineHandle handle) { GetWorld().Routines().Stop(handle); }
void Behaviour::StopAllRoutines() { GetWorld().Routines().StopAll(*this); }
bool Behaviour::IsRunning(RoutineHandle handle) const { return GetWorld().Routines().IsRunning(handle); }

}  // namespace hearth
