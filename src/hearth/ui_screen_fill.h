#pragma once
// A backdrop that covers the whole screen even on a canvas that keeps to the safe area.

#include "hearth/component.h"

namespace hearth {

/// On a stretched rectangle whose parents are stretched over their root canvas: each frame its
/// edges reach past the canvas's safe area to the screen's edges, so a fade or a flash also
/// darkens the strip beside a notch. Nothing changes on a canvas that covers the whole screen.
class ScreenFill : public Behaviour {
  HEARTH_TYPE(ScreenFill, Behaviour)
 public:
  /// Places the rectangle now; called every frame.
  void Fill();

 protected:
  void Awake() override { Fill(); }
  void Update() override { Fill(); }
};

}  // namespace hearth
