#pragma once
/// A camera shake request: how strong, how long, and when it was last asked for.

#include "hearth/type_registry.h"

namespace Emberwild {

/// An editor-set shake of the first-person camera. The camera's motion belongs to the
/// first-person presentation; this keeps the requests it plays.
struct GenericShake {
  HEARTH_STRUCT(GenericShake)
  /// Seconds a shake of strength 1 lasts.
  float m_Duration = 0.2f;
  /// Units the camera moves at most for strength 1.
  float m_PositionAmplitude = 0.05f;

  /// Asks for a shake of this strength now.
  void Shake(float strength);
  /// Shakes asked for so far.
  int Count() const { return m_Count; }
  float LastStrength() const { return m_LastStrength; }
  /// Game-clock time of the last request; negative before any.
  float LastTime() const { return m_LastTime; }

 private:
  int m_Count = 0;
  float m_LastStrength = 0;
  float m_LastTime = -1;
};

}  // namespace Emberwild
