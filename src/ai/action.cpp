/*
 * Gives actions their default behaviour and clones data assets. By default an action can always
 * start, stays valid, does nothing while running and never reports itself done, so a subclass
 * overrides the steps it needs.
 */
#include "ai/action.h"

#include "ai/ai_brain.h"
#include "hearth/type_registry.h"

namespace Emberwild::AI::Actions {

// CloneAsset copies registered fields only; m_Preconditions, m_Effects and m_IsActive are not
// registered here.
HEARTH_REGISTER(Action) {
  fields.Add("m_Priority", &Action::m_Priority);
  fields.Add("m_IsInterruptable", &Action::m_IsInterruptable);
  fields.Add("m_RepeatType", &Action::m_RepeatType);
}

void Action::OnStart(AIBrain&) {}
void Action::OnUpdate(AIBrain&) {}

void Action::OnCompletion(AIBrain& brain) {
  if (m_RepeatType != ActionRepeatType::Single) return;
  for (const auto& [name, value] : m_Effects.Flags()) brain.WorldState().OverrideValue(name, value);
}

bool Action::CanActivate(AIBrain&) { return true; }
bool Action::StillValid(AIBrain&) { return true; }
void Action::Activate(AIBrain&) {}
void Action::OnDeactivation(AIBrain&) {}
bool Action::IsDone(AIBrain&) { return false; }
void Action::ResetValues() {}

std::unique_ptr<hearth::DataAsset> CloneAsset(const hearth::DataAsset& asset) {
  const hearth::TypeInfo& type = asset.GetType();
  std::unique_ptr<hearth::Object> copy(type.Create());
  if (!copy) return nullptr;
  const hearth::CloneMap none;
  // OwnFields covers one class level, so the walk up through Base is what picks up inherited
  // fields such as m_Priority.
  for (const hearth::TypeInfo* level = &type; level != nullptr; level = level->Base()) {
    for (const hearth::FieldInfo& field : level->OwnFields()) field.copy(level->Cast(&asset), level->Cast(copy.get()), none);
  }
  return std::unique_ptr<hearth::DataAsset>(static_cast<hearth::DataAsset*>(copy.release()));
}

}  // namespace Emberwild::AI::Actions
