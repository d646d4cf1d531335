#pragma once
/// The creature's figure posed from what it does: legs and arms swing with its speed, the
/// right arm with the attack clip, the trunk with the flinch, the whole body falls at death.

#include "hearth/animator.h"
#include "hearth/component.h"
#include "hearth/nav_agent.h"
#include "hearth/transform.h"

namespace Emberwild::AI {

/// On the creature's root; the limbs are pivots (hip, shoulder) whose children hang below.
class CreatureBody : public hearth::Behaviour {
  HEARTH_TYPE(CreatureBody, hearth::Behaviour)
 public:
  hearth::Ref<hearth::Transform> m_Figure;
  hearth::Ref<hearth::Transform> m_Trunk;
  hearth::Ref<hearth::Transform> m_LeftLeg;
  hearth::Ref<hearth::Transform> m_RightLeg;
  hearth::Ref<hearth::Transform> m_LeftArm;
  hearth::Ref<hearth::Transform> m_RightArm;
  /// Leg swing at full speed, degrees.
  float m_StrideAngle = 40;
  /// Speed at which the swing is full, units per second.
  float m_FullStrideSpeed = 4.5f;
  /// Strides per unit walked.
  float m_StridesPerUnit = 0.9f;
  /// Seconds the fall at death takes.
  float m_FallTime = 0.6f;

  /// How far the body has fallen, 0 standing to 1 lying.
  float Fallen() const { return m_Fallen; }

 protected:
  void Start() override;
  void LateUpdate() override;

 private:
  hearth::Ref<hearth::Animator> m_Animator;
  hearth::Ref<hearth::NavMeshAgent> m_Agent;
  hearth::Vector3 m_LastPosition;
  float m_Phase = 0;
  float m_Fallen = 0;
  // The angles last given to the legs, the arms, the trunk and the figure.
  float m_Written[6] = {0, 0, 0, 0, 0, 0};
};

}  // namespace Emberwild::AI
