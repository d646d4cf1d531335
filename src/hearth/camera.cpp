#include "hearth/camera.h"

#include "hearth/field_codec.h"

namespace hearth {

HEARTH_REGISTER(Camera) {
  fields.Add("fieldOfView", &Camera::fieldOfView);
  fields.Add("farClipPlane", &Camera::farClipPlane);
}

}  // namespace hearth
