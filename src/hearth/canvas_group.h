#pragma once
// Group alpha of the widget toolkit.

#include "hearth/component.h"

namespace hearth {

/// Opacity and pointer handling shared by every widget under this object.
class CanvasGroup : public Behaviour {
  HEARTH_TYPE(CanvasGroup, Behaviour)
 public:
  /// 0 is invisible, 1 opaque; it multiplies the colours of the widgets below.
  float m_Alpha = 1;
  bool m_Interactable = true;
  bool m_BlocksRaycasts = true;
  /// Groups above this one no longer count for the widgets below it.
  bool m_IgnoreParentGroups = false;

  /// What the active, enabled groups on an object and above it say together.
  struct Combined {
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
  };
  /// Alphas multiply (each clamped to 0..1); one group that says no is enough for the flags.
  static Combined Of(const GameObject& object);
};

}  // namespace hearth
