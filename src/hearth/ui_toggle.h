#pragma once
// An on/off switch of the widget toolkit.

#include "hearth/ui_selectable.h"
#include "hearth/ui_widget_event.h"

namespace hearth {

class ToggleGroup;

/// A selectable that a left click turns on or off. In an active group, turning one on turns
/// the others off first (their reports come before its own); a group that does not allow
/// switching off keeps its last toggle on and reports nothing for the refused change.
class Toggle : public Selectable, public PointerClickHandler {
  HEARTH_TYPE(Toggle, Selectable)
 public:
  /// Shown while on (its enable flag follows the toggle).
  Ref<Graphic> m_Graphic;
  /// Reports every change with the new state.
  WidgetEvent<bool> m_OnValueChanged;

  bool IsOn() const { return m_IsOn; }
  /// Changes the state and reports the change.
  void SetIsOn(bool on);
  /// Changes the state without reporting it; the group's rule still holds.
  void SetIsOnWithoutNotify(bool on);
  ToggleGroup* Group() const;
  /// Moves to another group (or none); turning on in it turns the group's others off.
  void SetGroup(ToggleGroup* group);

  void OnPointerClick(PointerEventData& eventData) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class ToggleGroup;
  void Set(bool on, bool notify);
  void ShowGraphic();
  bool m_IsOn = false;
  Ref<ToggleGroup> m_Group;
};

}  // namespace hearth
