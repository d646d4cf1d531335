#pragma once
// A set of toggles of which at most one is on.

#include <vector>

#include "hearth/component.h"

namespace hearth {

class Toggle;

/// Keeps one toggle on among its active toggles; with `m_AllowSwitchOff`, possibly none.
class ToggleGroup : public Behaviour {
  HEARTH_TYPE(ToggleGroup, Behaviour)
 public:
  bool m_AllowSwitchOff = false;

  /// Turns every other toggle of the group off, reporting when asked.
  void NotifyToggleOn(Toggle& toggle, bool notify = true);
  bool AnyTogglesOn() const;
  /// The group's active toggles that are on, in the order they joined.
  std::vector<Toggle*> ActiveToggles() const;
  /// The active toggles of the group, on or off, in the order they joined.
  std::vector<Toggle*> Toggles() const;
  /// Turns every toggle off, even when switching off is not allowed.
  void SetAllTogglesOff(bool notify = true);

 protected:
  /// Fixes the layout of the scene silently: more than one on keeps the first; none on, when
  /// switching off is not allowed, turns the first on.
  void Start() override;

 private:
  friend class Toggle;
  void Register(Toggle& toggle);
  void Unregister(Toggle& toggle);
  std::vector<Ref<Toggle>> m_Toggles;
};

}  // namespace hearth
