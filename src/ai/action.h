#pragma once
/// One step of a creature's plan: what it needs, what it brings about, and how it runs.

#include <memory>
#include <span>
#include <utility>

#include "ai/state_data.h"
#include "hearth/field_codec.h"
#include "hearth/resources.h"

namespace Emberwild::AI {
class AIBrain;
}  // namespace Emberwild::AI

namespace Emberwild::AI::Actions {

/// Whether finishing an action writes its effects into the world state.
enum class ActionRepeatType { Single = 0, Repetitive = 1 };

/// A data asset; each brain runs its own copies. The brain calls, on the head of its queue,
/// CanActivate and Activate while inactive, then StillValid, OnUpdate and IsDone each frame.
class Action : public hearth::DataAsset {
  HEARTH_TYPE(Action, hearth::DataAsset)
 public:
  int m_Priority = 0;
  bool m_IsInterruptable = true;
  ActionRepeatType m_RepeatType = ActionRepeatType::Single;
  /// Between a successful activation and completion or abandonment.
  bool m_IsActive = false;
  /// Flags the world state must hold for the action to be planned.
  StateData m_Preconditions;
  /// Flags the action makes true.
  StateData m_Effects;

  /// Once, at the brain's start, on the brain's own copy.
  virtual void OnStart(AIBrain& brain);
  virtual void OnUpdate(AIBrain& brain);
  /// A single action writes its effects into the brain's world state; a repetitive one nothing.
  virtual void OnCompletion(AIBrain& brain);
  virtual bool CanActivate(AIBrain& brain);
  virtual bool StillValid(AIBrain& brain);
  virtual void Activate(AIBrain& brain);
  virtual void OnDeactivation(AIBrain& brain);
  virtual bool IsDone(AIBrain& brain);
  virtual void ResetValues();
};

/// A fresh copy of a data asset of any registered type, every editor-set field copied.
std::unique_ptr<hearth::DataAsset> CloneAsset(const hearth::DataAsset& asset);

}  // namespace Emberwild::AI::Actions

template <>
struct hearth::EnumNames<Emberwild::AI::Actions::ActionRepeatType> {
  static std::span<const std::pair<const char*, int>> Get() {
    static constexpr std::pair<const char*, int> names[] = {{"Single", 0}, {"Repetitive", 1}};
    return names;
  }
};
