#pragma once
/// An effect object that lives a few seconds and goes: a gun's tracer flying ahead, a spent case.

#include "hearth/component.h"

namespace Emberwild {

/// On the root of an effect template: moves the object along its forward direction at
/// `m_Speed` and destroys it `m_Lifetime` seconds after it was made.
class ShortLivedEffect : public hearth::Behaviour {
  HEARTH_TYPE(ShortLivedEffect, hearth::Behaviour)
 public:
  /// Seconds it lives; content beyond 60 s (or not a number) is held to 60, as an effect that
  /// never went would pile up with every shot.
  float m_Lifetime = 1;
  /// Units a second along its forward direction; 0 keeps it where physics puts it.
  float m_Speed = 0;

  /// Seconds it has lived.
  float Age() const { return m_Age; }

 protected:
  void Update() override;

 private:
  float m_Age = 0;
};

}  // namespace Emberwild
