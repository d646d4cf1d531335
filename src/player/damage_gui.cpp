/*
 * Turns each health loss of the player into a flash and, when the hit has a point, an arrow around
 * the screen's centre. The health listener stores the point, starts the fades and places the
 * arrow; while the arrow's fader runs, Update places it again, so it keeps pointing at the same
 * world position as the player turns or moves. With no player at Start nothing is subscribed and
 * Update returns at once.
 */
#include "player/damage_gui.h"

#include <algorithm>
#include <cmath>

#include "hearth/field_codec.h"
#include "hearth/log.h"
#include "hearth/transform.h"
#include "hub/player_event_handler.h"

namespace Emberwild {

namespace {
using HealthListener = Attempt<HealthEventData>::Listener;

constexpr float kRadToDeg = 57.29577951308232f;

hearth::Vector3 Flat(hearth::Vector3 v) { return hearth::Vector3(v.x, 0, v.z).Normalized(); }
}  // namespace

HEARTH_REGISTER(DamageGUI) {
  fields.Add("m_BloodScreenFader", &DamageGUI::m_BloodScreenFader);
  fields.Add("m_IndicatorRT", &DamageGUI::m_IndicatorRT);
  fields.Add("m_IndicatorFader", &DamageGUI::m_IndicatorFader);
  fields.Add("m_IndicatorDistance", &DamageGUI::m_IndicatorDistance);
  fields.Add("m_LastHitPoint", &DamageGUI::m_LastHitPoint);
}

float DamageGUI::IndicatorAngle(hearth::Vector3 lookDirection, hearth::Vector3 hitDirection) {
  const hearth::Vector3 look = Flat(lookDirection);
  const hearth::Vector3 hit = Flat(hitDirection);
  // Straight up or down there is no side to point to.
  if (look.SqrMagnitude() == 0 || hit.SqrMagnitude() == 0) return 0;
  // Rounding can push the dot product of two unit vectors slightly past 1, where acos gives NaN,
  // hence the clamp. The result runs from 0 to 180 and carries no side.
  const float angle = std::acos(std::clamp(hearth::Dot(look, hit), -1.0f, 1.0f)) * kRadToDeg;
  // look × up points to the left in this frame.
  const float side = hearth::Dot(hearth::Cross(look, hearth::Vector3::Up()), hit);
  return side >= 0 ? angle : -angle;
}

// ---------------------------------------------------------------------------------------
// First frame

void DamageGUI::Start() {
  PlayerEventHandler* player = Player();
  if (player == nullptr) return;
  m_Listened = player;
  player->ChangeHealth.AddListener(HealthListener::Bind<&DamageGUI::OnChanged_PlayerHealth>(this));
}

void DamageGUI::OnDestroy() {
  if (m_Listened) m_Listened->ChangeHealth.RemoveListener(HealthListener::Bind<&DamageGUI::OnChanged_PlayerHealth>(this));
}

// ---------------------------------------------------------------------------------------
// Every frame

void DamageGUI::Update() {
  if (!m_IndicatorFader.Fading() || !m_Listened) return;
  PointIndicator(*m_Listened);
}

void DamageGUI::PointIndicator(PlayerEventHandler& player) {
  if (!m_IndicatorRT) return;
  const hearth::Vector3 toHit = m_LastHitPoint - player.GetTransform().Position();
  const float angle = IndicatorAngle(player.LookDirection.Get(), toHit);
  const hearth::Quaternion rotation = hearth::Quaternion::AngleAxis(angle, hearth::Vector3::Forward());
  m_IndicatorRT->GetTransform().SetLocalRotation(rotation);
  // The arrow's place is the rotated up vector times the distance. A hit straight ahead gives
  // angle 0 and, at the default 128, the position (0, 128); one directly behind gives 180 and
  // about (0, -128).
  const hearth::Vector3 up = rotation * hearth::Vector3::Up();
  const float distance = static_cast<float>(m_IndicatorDistance);
  m_IndicatorRT->SetAnchoredPosition({up.x * distance, up.y * distance});
}

// ---------------------------------------------------------------------------------------
// Handlers

void DamageGUI::OnChanged_PlayerHealth(const HealthEventData& data) {
  if (!(data.Delta < 0)) return;
  m_BloodScreenFader.DoFadeCycle(*this, data.Delta / 100);
  // The zero vector means the loss has no hit point; the red flash has already been started, and
  // the arrow is left as it was.
  if (data.HitPoint == hearth::Vector3::Zero()) return;
  m_LastHitPoint = data.HitPoint;
  m_IndicatorFader.DoFadeCycle(*this, 1);
  // Placed at once, so the arrow never shows where the previous hit was.
  if (m_Listened) PointIndicator(*m_Listened);
}

}  // namespace Emberwild
