#pragma once
/// A creature's animator, reached so that a missing parameter is simply skipped.

#include <string_view>

#include "hearth/animator.h"
#include "hearth/object.h"

namespace Emberwild::AI {

class AIBrain;

/// Sets the animator's parameters only where the creature's animator has them.
class EntityAnimation {
 public:
  /// Takes the animator on the brain's object or below it.
  void Initialize(AIBrain& brain);
  void SetTrigger(std::string_view name);
  void ToggleBool(std::string_view name, bool value);
  /// Whether the animator has a parameter of this exact name; false without an animator.
  bool ParameterExists(std::string_view name) const;
  bool IsBoolToggled(std::string_view name) const;
  hearth::Animator* Animator() const { return m_Animator.Get(); }

 private:
  hearth::Ref<AIBrain> m_Brain;
  hearth::Ref<hearth::Animator> m_Animator;
};

}  // namespace Emberwild::AI
