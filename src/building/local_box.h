#pragma once
/// A box in an object's space: the bounds, stability and terrain-protrusion boxes of a piece.

#include "hearth/math.h"
#include "hearth/transform.h"
#include "hearth/type_registry.h"

namespace Emberwild::Building {

/// A box given by its centre and edge lengths in an object's space.
struct LocalBox {
  HEARTH_STRUCT(LocalBox)
  hearth::Vector3 m_Center;
  hearth::Vector3 m_Size = hearth::Vector3::One();

  /// The box's centre in the world, through `transform`.
  hearth::Vector3 WorldCenter(const hearth::Transform& transform) const;
  /// Half the edge lengths, scaled by the object's scale.
  hearth::Vector3 WorldHalfExtents(const hearth::Transform& transform) const;
};

}  // namespace Emberwild::Building
