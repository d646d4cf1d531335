#include "building/door.h"

#include <cmath>

#include "framework/interpolation.h"
#include "hearth/field_codec.h"
#include "hearth/world.h"

namespace Emberwild::Building {

HEARTH_REGISTER(Door) {
  fields.Add("m_Model", &Door::m_Model);
  fields.Add("m_Collider", &Door::m_Collider);
  fields.Add("m_ClosedRotation", &Door::m_ClosedRotation);
  fields.Add("m_OpenRotation", &Door::m_OpenRotation);
  fields.Add("m_AnimationSpeed", &Door::m_AnimationSpeed);
  fields.Add("m_InteractionThreeshold", &Door::m_InteractionThreeshold);
  fields.Add("m_DoorOpen", &Door::m_DoorOpen);
  fields.Add("m_DoorClose", &Door::m_DoorClose);
  fields.Add("m_Open", &Door::m_Open);
  fields.Handler("Interact", &Door::Interact);
}

namespace {
// The leaf counts as arrived this close to its end rotation.
constexpr float kArrivedDegrees = 0.5f;
}  // namespace

bool Door::Swinging() const { return IsRunning(m_Swing); }

void Door::OnInteract(PlayerEventHandler& player) {
  (void)player;
  Interact();
}

void Door::Interact() {
  const double now = GetWorld().GetClock().now;
  if (now <= m_NextTimeCanInteract) return;
  StopRoutine(m_Swing);
  const bool opening = !m_Open;
  m_Swing = StartRoutine(C_Swing(opening));
  // A threshold from content that is no number, or below 0, allows the next use at once.
  const float threshold =
      std::isfinite(m_InteractionThreeshold) && m_InteractionThreeshold > 0 ? m_InteractionThreeshold : 0;
  m_NextTimeCanInteract = now + threshold;
  (opening ? m_DoorOpen : m_DoorClose)
      .PlayAtPosition(SelectionMethod::RandomlyButExcludeLast, GetTransform().Position(), 1);
}

void Door::SetOpen(bool open) {
  StopRoutine(m_Swing);
  m_Open = open;
  if (m_Model) m_Model->SetLocalRotation(hearth::Quaternion::Euler(open ? m_OpenRotation : m_ClosedRotation));
  SetColliderEnabled(true);
}

PromptSubject Door::DescribeForPrompt() const {
  PromptSubject subject;
  subject.kind = PromptSubject::Kind::Door;
  subject.doorOpen = m_Open;
  return subject;
}

void Door::SetColliderEnabled(bool enabled) {
  if (m_Collider) m_Collider->SetEnabled(enabled);
}

hearth::Routine Door::C_Swing(bool open) {
  SetColliderEnabled(false);
  m_Open = open;
  const hearth::Quaternion target = hearth::Quaternion::Euler(open ? m_OpenRotation : m_ClosedRotation);
  // A speed that could never arrive (0, below 0, no number) puts the leaf there at once, so
  // the collider is never left off.
  const bool canMove = std::isfinite(m_AnimationSpeed) && m_AnimationSpeed > 0;
  while (m_Model && TurnAngle(m_Model->LocalRotation(), target) > kArrivedDegrees) {
    if (!canMove) {
      m_Model->SetLocalRotation(target);
      break;
    }
    const float factor = static_cast<float>(GetWorld().GetClock().delta) * m_AnimationSpeed;
    m_Model->SetLocalRotation(SlerpTurn(m_Model->LocalRotation(), target, factor));
    co_await hearth::NextFrame();
  }
  SetColliderEnabled(true);
}

}  // namespace Emberwild::Building
