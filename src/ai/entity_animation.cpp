/*
 * Forwards parameter changes to the animator found by Initialize. Both setters go through
 * ParameterExists, which also covers a null animator, so calls made before Initialize or on a
 * creature without an animator do nothing.
 */
#include "ai/entity_animation.h"

#include "ai/ai_brain.h"

namespace Emberwild::AI {

void EntityAnimation::Initialize(AIBrain& brain) {
  m_Brain = &brain;
  m_Animator = brain.GetComponentInChildren<hearth::Animator>(true);
}

void EntityAnimation::SetTrigger(std::string_view name) {
  if (ParameterExists(name)) m_Animator->SetTrigger(name);
}

void EntityAnimation::ToggleBool(std::string_view name, bool value) {
  if (ParameterExists(name)) m_Animator->SetBool(name, value);
}

bool EntityAnimation::ParameterExists(std::string_view name) const {
  return m_Animator && m_Animator->ParameterExists(name);
}

bool EntityAnimation::IsBoolToggled(std::string_view name) const { return m_Animator && m_Animator->GetBool(name); }

}  // namespace Emberwild::AI
