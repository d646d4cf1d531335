#pragma once
// A camera: what the renderer draws from and where view rays start.

#include "hearth/component.h"

namespace hearth {

/// A perspective camera at its object's transform.
class Camera : public Behaviour {
  HEARTH_TYPE(Camera, Behaviour)
 public:
  /// Vertical field of view, degrees.
  float fieldOfView = 60;
  /// Distance beyond which nothing is drawn, units.
  float farClipPlane = 1000;
};

}  // namespace hearth
