/*
 * Carries a box stored in an object's own space into the world, as a centre point and half edge
 * lengths.
 */
#include "building/local_box.h"

#include <cmath>

#include "hearth/field_codec.h"

namespace Emberwild::Building {

HEARTH_STRUCT_FIELDS(LocalBox) {
  fields.Add("m_Center", &LocalBox::m_Center);
  fields.Add("m_Size", &LocalBox::m_Size);
}

hearth::Vector3 LocalBox::WorldCenter(const hearth::Transform& transform) const {
  return transform.TransformPoint(m_Center);
}

hearth::Vector3 LocalBox::WorldHalfExtents(const hearth::Transform& transform) const {
  const hearth::Vector3 scale = transform.LossyScale();
  // The absolute value keeps a mirrored object's extents positive: size 2 at scale -3 gives 3.
  return {std::fabs(m_Size.x * scale.x) / 2, std::fabs(m_Size.y * scale.y) / 2, std::fabs(m_Size.z * scale.z) / 2};
}

}  // namespace Emberwild::Building
