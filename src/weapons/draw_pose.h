#pragma once
/// The pose of a drawn bow or a raised spear: one part of the held model eased between its rest
/// place and a drawn place while the player aims.

#include "hearth/field_codec.h"
#include "hearth/math.h"
#include "hearth/object.h"

namespace hearth {
class Transform;
}  // namespace hearth

namespace Emberwild {

/// Editor-set: the part, how far it moves and how long a full draw takes.
struct DrawPose {
  HEARTH_STRUCT(DrawPose)

  /// The part that moves (the bow's string, the spear's model); nothing moves without one.
  hearth::Ref<hearth::Transform> m_Part;
  /// Its offset from rest when fully drawn, in its parent's space.
  hearth::Vector3 m_DrawnOffset;
  /// Seconds from rest to fully drawn; the release is immediate.
  float m_DrawSeconds = 0.4f;

  /// Moves the part one frame towards drawn (or back to rest at once when not drawing).
  void Update(bool drawing, float deltaSeconds);
  /// 0 at rest, 1 fully drawn.
  float Weight() const { return m_Weight; }

 private:
  float m_Weight = 0;
  bool m_HasRest = false;
  hearth::Vector3 m_Rest;
};

}  // namespace Emberwild
