#pragma once
/// The flight of a gun's tracer: a streak that flies ahead along its ray and ends where the
/// ray did. How long it may live at most is the shared `ShortLived` on the same object.

#include "hearth/component.h"

namespace Emberwild {

/// On the root of a tracer template: moves the object along its forward direction at
/// `m_Speed` and removes it once it has flown `m_Distance`.
class TracerFlight : public hearth::Behaviour {
  HEARTH_TYPE(TracerFlight, hearth::Behaviour)
 public:
  /// Units a second; content that is not a positive number keeps the tracer where it was made.
  float m_Speed = 180;
  /// How far it flies before it goes: the gun sets the length of its ray (to the hit).
  float m_Distance = 150;

  /// Units flown so far.
  float Flown() const { return m_Flown; }

 protected:
  void Update() override;

 private:
  float m_Flown = 0;
};

}  // namespace Emberwild
