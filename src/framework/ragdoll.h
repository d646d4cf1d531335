#pragma once
/// A body that goes limp: its bones handed to the physics, and taken back.

#include <vector>

#include "hearth/component.h"
#include "hearth/object.h"
#include "hearth/rigidbody.h"
#include "hearth/transform.h"

namespace Emberwild {

/// One bone to move under another parent while the body is limp.
struct RagdollBoneParent {
  HEARTH_STRUCT(RagdollBoneParent)
  hearth::Ref<hearth::Transform> m_Bone;
  /// Empty: the bone stands at the top of the scene while limp.
  hearth::Ref<hearth::Transform> m_Parent;
};

/// On a body with bone rigid bodies; the layers are layer numbers (0 to 31).
class Ragdoll : public hearth::Behaviour {
  HEARTH_TYPE(Ragdoll, hearth::Behaviour)
 public:
  std::vector<hearth::Ref<hearth::Rigidbody>> m_Bones;
  int m_NormalLayer = 0;
  int m_RagdollLayer = 0;
  std::vector<RagdollBoneParent> m_BonesToReparent;

  /// Every bone simulated, on the ragdoll layer; the listed bones under their limp parents.
  void Enable();
  /// Every bone kinematic again, on the normal layer, the listed bones back where they were.
  void Disable();
  /// Whether the body is limp now.
  bool Enabled() const { return m_Limp; }

 private:
  struct Kept {
    hearth::Ref<hearth::Transform> bone;
    hearth::Ref<hearth::Transform> parent;
  };
  std::vector<Kept> m_OriginalParents;
  bool m_Limp = false;
};

}  // namespace Emberwild
