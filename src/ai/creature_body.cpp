#include "ai/creature_body.h"

#include <algorithm>
#include <cmath>

#include "ai/ai_settings.h"
#include "hearth/field_codec.h"
#include "hearth/game_object.h"
#include "hearth/time.h"
#include "hub/game_controller.h"
#include "hub/player_event_handler.h"

namespace Emberwild::AI {

HEARTH_REGISTER(CreatureBody) {
  fields.Add("m_Figure", &CreatureBody::m_Figure);
  fields.Add("m_Trunk", &CreatureBody::m_Trunk);
  fields.Add("m_LeftLeg", &CreatureBody::m_LeftLeg);
  fields.Add("m_RightLeg", &CreatureBody::m_RightLeg);
  fields.Add("m_LeftArm", &CreatureBody::m_LeftArm);
  fields.Add("m_RightArm", &CreatureBody::m_RightArm);
  fields.Add("m_StrideAngle", &CreatureBody::m_StrideAngle);
  fields.Add("m_FullStrideSpeed", &CreatureBody::m_FullStrideSpeed);
  fields.Add("m_StridesPerUnit", &CreatureBody::m_StridesPerUnit);
  fields.Add("m_FallTime", &CreatureBody::m_FallTime);
}

namespace {
constexpr float kTwoPi = 6.28318530718f;

// A limb is turned only when its angle changes: each turn moves the hit boxes below it,
// which the physics then has to follow.
void Pitch(const hearth::Ref<hearth::Transform>& limb, float degrees, float& written) {
  if (!limb || std::fabs(degrees - written) < 0.05f) return;
  written = degrees;
  limb->SetLocalEulerAngles({degrees, 0, 0});
}
}  // namespace

void CreatureBody::Start() {
  m_Animator = GetComponentInChildren<hearth::Animator>();
  m_Agent = GetComponent<hearth::NavMeshAgent>();
  m_LastPosition = GetTransform().Position();
}

void CreatureBody::LateUpdate() {
  // Far off, as its senses do, the body stands still.
  if (const PlayerEventHandler* player = GameController::LocalPlayer();
      player != nullptr && !(hearth::Distance(player->GetTransform().Position(), GetTransform().Position()) < AISettings::kSenseRange)) {
    m_LastPosition = GetTransform().Position();
    return;
  }
  const float dt = hearth::Time::DeltaTime();
  const hearth::Vector3 position = GetTransform().Position();
  hearth::Vector3 moved = position - m_LastPosition;
  moved.y = 0;
  m_LastPosition = position;
  const bool dead = m_Animator && m_Animator->ParameterExists("Dead") && m_Animator->GetBool("Dead");

  // The stride follows the ground covered, so a creature pushed or blocked does not tread air.
  const float speed = dt > 0 ? moved.Magnitude() / dt : 0;
  const float distance = std::isfinite(moved.Magnitude()) ? moved.Magnitude() : 0;
  m_Phase = std::fmod(m_Phase + distance * m_StridesPerUnit * kTwoPi, kTwoPi);
  const float full = m_FullStrideSpeed > 0 ? m_FullStrideSpeed : 1;
  const float swing = dead ? 0 : std::clamp(speed / full, 0.0f, 1.0f) * m_StrideAngle * std::sin(m_Phase);
  Pitch(m_LeftLeg, swing, m_Written[0]);
  Pitch(m_RightLeg, -swing, m_Written[1]);
  Pitch(m_LeftArm, -swing * 0.8f, m_Written[2]);

  // The swing of the attack clip: raised behind, brought down through the hit frame.
  float rightArm = swing * 0.8f;
  if (m_Animator && !dead && m_Animator->CurrentClip(0) == "Attack") {
    const float t = std::clamp(m_Animator->NormalizedTime(0), 0.0f, 1.0f);
    rightArm = t < 0.4f ? -150 * (t / 0.4f) : -150 + 190 * ((t - 0.4f) / 0.6f);
  }
  Pitch(m_RightArm, rightArm, m_Written[3]);

  const float flinch = m_Animator && m_Animator->LayerCount() > 1 && m_Animator->CurrentClip(1) == "Flinch"
                           ? m_Animator->GetLayerWeight(1) * 25 * (1 - std::clamp(m_Animator->NormalizedTime(1), 0.0f, 1.0f))
                           : 0;
  Pitch(m_Trunk, -flinch, m_Written[4]);

  if (dead && m_FallTime > 0) m_Fallen = std::min(1.0f, m_Fallen + dt / m_FallTime);
  else if (dead) m_Fallen = 1;
  Pitch(m_Figure, -90 * m_Fallen, m_Written[5]);
}

}  // namespace Emberwild::AI
