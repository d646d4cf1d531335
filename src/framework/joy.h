#pragma once
/// A drag-to-move knob with a touch-count label: the touch package's test widget.

#include "hearth/component.h"
#include "hearth/math.h"
#include "hearth/ui_rect_transform.h"
#include "hearth/ui_text.h"

/// Its own rectangle is the knob. The primary pointer is the event system's (the mouse, the
/// first finger, the driver's `pointer`); a press and a release within one frame are not seen.
class Joy : public hearth::Behaviour {
  HEARTH_TYPE(Joy, hearth::Behaviour)
 public:
  /// The knob travels at most this far from the press along each axis, in screen units.
  static constexpr float kReach = 30;

  /// Where the current press began, in screen units.
  hearth::Vector2 JiLu_V2;
  /// The offset last applied to the knob, and its two parts.
  hearth::Vector2 YaoGan_V2;
  float YaoGan_V2_x = 0;
  float YaoGan_V2_y = 0;
  /// Set by the button handler.
  bool YaoGan_bool = false;
  /// Shows how many fingers touch the screen.
  hearth::Ref<hearth::Text> Text_1;

  /// Bound to a button: sets YaoGan_bool.
  void Button_01_s();

  /// The label's text for the touches of this frame; false when it keeps its text.
  static bool TouchCountText(std::string& text);

 protected:
  void Start() override;
  void Update() override;

 private:
  void Follow(hearth::Vector2 pointer);

  hearth::Ref<hearth::RectTransform> m_Knob;
  bool m_WasPressed = false;
};
