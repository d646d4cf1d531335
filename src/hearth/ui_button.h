#pragma once
// A push button of the widget toolkit.

#include "hearth/ui_selectable.h"
#include "hearth/ui_widget_event.h"

namespace hearth {

/// A selectable that runs its click event when clicked with the left button while it can be used.
class Button : public Selectable, public PointerClickHandler {
  HEARTH_TYPE(Button, Selectable)
 public:
  WidgetEvent<> m_OnClick;

  /// Runs the click event when the button is active, enabled and interactable; false otherwise.
  bool Click();
  void OnPointerClick(PointerEventData& eventData) override;
};

}  // namespace hearth
