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
};

}  // namespace hearth
