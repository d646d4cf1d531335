#include "weapons/fp_motion.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "hearth/field_codec.h"
#include "hearth/game_object.h"
#include "hearth/transform.h"
#include "hearth/world.h"
#include "hub/player_event_handler.h"
#include "weapons/fp_manager.h"
#include "weapons/fp_object.h"

namespace Emberwild {

using hearth::Vector3;

HEARTH_REGISTER(FPMotion) {
  fields.Add("m_RaiseTime", &FPMotion::m_RaiseTime);
  fields.Add("m_LowerDepth", &FPMotion::m_LowerDepth);
  fields.Add("m_SwayAmount", &FPMotion::m_SwayAmount);
  fields.Add("m_MaxSway", &FPMotion::m_MaxSway);
  fields.Add("m_SwaySmoothing", &FPMotion::m_SwaySmoothing);
  fields.Add("m_BobFrequency", &FPMotion::m_BobFrequency);
  fields.Add("m_BobHeight", &FPMotion::m_BobHeight);
  fields.Add("m_BobWidth", &FPMotion::m_BobWidth);
}

namespace {
// A change of angle in degrees, the short way round.
float Delta(float from, float to) {
  float d = std::fmod(to - from + 540.0f, 360.0f) - 180.0f;
  return std::isfinite(d) ? d : 0;
}
}  // namespace

void FPMotion::Start() {
  m_Manager = GetComponentInParent<FPManager>(true);
  m_Rest = GetTransform().LocalPosition();
  m_LastEuler = GetTransform().EulerAngles();
}

void FPMotion::LateUpdate() {
  const float dt = static_cast<float>(GetWorld().GetClock().delta);
  const FPObject* held = m_Manager != nullptr ? m_Manager->EquippedObject() : nullptr;
  const float target = held != nullptr && held->IsEnabled ? 1.0f : 0.0f;
  const float rate = m_RaiseTime > 0 ? dt / m_RaiseTime : 1.0f;
  m_Raise = m_Raise < target ? std::min(target, m_Raise + rate) : std::max(target, m_Raise - rate);

  // The models lag behind the turn: a turn right leaves them a little to the left.
  const Vector3 euler = GetTransform().Parent() != nullptr ? GetTransform().Parent()->EulerAngles() : Vector3();
  const Vector3 turn(Delta(m_LastEuler.y, euler.y), Delta(m_LastEuler.x, euler.x), 0);
  m_LastEuler = euler;
  // A content limit below zero would turn the clamp's bounds around.
  const float limit = std::max(m_MaxSway, 0.0f);
  const Vector3 push(std::clamp(-turn.x * m_SwayAmount, -limit, limit),
                     std::clamp(turn.y * m_SwayAmount, -limit, limit), 0);
  const float settle = std::clamp(m_SwaySmoothing * dt, 0.0f, 1.0f);
  m_Sway = Vector3(std::clamp(m_Sway.x + push.x, -limit, limit), std::clamp(m_Sway.y + push.y, -limit, limit), 0) *
           (1 - settle);

  // Eased, so the draw starts quickly and settles into place.
  const float lowered = 1 - m_Raise;
  const Vector3 drop(0, -m_LowerDepth * lowered * lowered, 0);
  const PlayerEventHandler* player = m_Manager != nullptr ? m_Manager->Player() : nullptr;
  GetTransform().SetLocalPosition(m_Rest + drop + m_Sway + Bob(player, dt));
}

Vector3 FPMotion::Bob(const PlayerEventHandler* player, float dt) {
  if (player == nullptr) return Vector3();
  const Vector3 velocity = player->Velocity.Get();
  const float speed = std::sqrt(velocity.x * velocity.x + velocity.z * velocity.z);
  if (!player->IsGrounded.Get() || !(speed > 0.1f) || !std::isfinite(speed)) {
    // Back to rest at the bottom of a step rather than stopping mid-swing.
    m_BobPhase = 0;
    return Vector3();
  }
  // Faster steps when running, by the speed over walking's 3 units a second.
  m_BobPhase = std::fmod(m_BobPhase + dt * m_BobFrequency * std::min(speed / 3.0f, 2.0f), 1.0f);
  const float angle = m_BobPhase * 2 * std::numbers::pi_v<float>;
  return Vector3(std::sin(angle) * m_BobWidth, -std::abs(std::cos(angle)) * m_BobHeight, 0);
}

}  // namespace Emberwild
