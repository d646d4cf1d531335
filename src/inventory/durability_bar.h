#pragma once
/// The durability bar of a slot: a background and a filled, gradient-coloured bar.

#include "hearth/game_object.h"
#include "hearth/gradient.h"
#include "hearth/type_registry.h"
#include "hearth/ui_image.h"

namespace Emberwild {

/// A plain part of a slot, set in the slot's template.
struct DurabilityBar {
  HEARTH_STRUCT(DurabilityBar)
  hearth::Ref<hearth::GameObject> m_Background;
  hearth::Ref<hearth::Image> m_Bar;
  hearth::Gradient m_ColorGradient;
  /// The fill last set.
  float m_Durability = 0;
  bool m_Active = false;

  /// Shows or hides the background, enables or disables the bar image, and remembers it.
  void SetActive(bool active);
  /// The bar's colour becomes the gradient's colour at `fill`, its fill amount `fill`.
  void SetFillAmount(float fill);
  bool Active() const { return m_Active; }
};

}  // namespace Emberwild
