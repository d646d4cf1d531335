/*
 * Switches a body between kinematic and simulated bones, moving chosen bones to other parents
 * meanwhile. Enable saves each moved bone's parent in m_OriginalParents, and Disable restores from
 * that list and empties it. Disable without an earlier Enable therefore moves no bone, but still
 * sets the rigid bodies and their layers.
 */
#include "framework/ragdoll.h"

#include <algorithm>

#include "hearth/field_codec.h"
#include "hearth/game_object.h"

namespace Emberwild {

HEARTH_STRUCT_FIELDS(RagdollBoneParent) {
  fields.Add("m_Bone", &RagdollBoneParent::m_Bone);
  fields.Add("m_Parent", &RagdollBoneParent::m_Parent);
}

HEARTH_REGISTER(Ragdoll) {
  fields.Add("m_Bones", &Ragdoll::m_Bones);
  fields.Add("m_NormalLayer", &Ragdoll::m_NormalLayer);
  fields.Add("m_RagdollLayer", &Ragdoll::m_RagdollLayer);
  fields.Add("m_BonesToReparent", &Ragdoll::m_BonesToReparent);
}

namespace {
int Layer(int layer) { return std::clamp(layer, 0, 31); }
}  // namespace

void Ragdoll::Enable() {
  for (const hearth::Ref<hearth::Rigidbody>& bone : m_Bones) {
    if (!bone) continue;
    bone->SetIsKinematic(false);
    bone->GetGameObject().SetLayer(Layer(m_RagdollLayer));
  }
  // A second Enable while limp must skip this, or the limp parents would be saved as the original
  // ones.
  if (!m_Limp) {
    m_OriginalParents.clear();
    for (const RagdollBoneParent& entry : m_BonesToReparent) {
      if (!entry.m_Bone) continue;
      // The parent has to be read before SetParent on the next line replaces it.
      m_OriginalParents.push_back({entry.m_Bone, hearth::Ref<hearth::Transform>(entry.m_Bone->Parent())});
      entry.m_Bone->SetParent(entry.m_Parent.Get(), true);
    }
  }
  m_Limp = true;
}

void Ragdoll::Disable() {
  for (const hearth::Ref<hearth::Rigidbody>& bone : m_Bones) {
    if (!bone) continue;
    bone->SetIsKinematic(true);
    bone->GetGameObject().SetLayer(Layer(m_NormalLayer));
  }
  for (const Kept& kept : m_OriginalParents)
    if (kept.bone) kept.bone->SetParent(kept.parent.Get(), true);
  m_OriginalParents.clear();
  m_Limp = false;
}

}  // namespace Emberwild
