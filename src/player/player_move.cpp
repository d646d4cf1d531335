#include "player/player_move.h"

#include <cmath>

#include "hearth/game_object.h"
#include "hearth/input.h"
#include "hearth/log.h"
#include "hearth/time.h"
#include "hearth/transform.h"

HEARTH_REGISTER(PlayerMove) { fields.Add("speed", &PlayerMove::speed); }

// ---------------------------------------------------------------- first frame

void PlayerMove::Start() {
  m_Body = GetComponent<hearth::Rigidbody>();
  if (!m_Body) hearth::Log::Warning("[PlayerMove] - No Rigidbody on '" + GetGameObject().Name() + "', it will not move.");
}

// ---------------------------------------------------------------- every frame

void PlayerMove::Update() {
  if (!m_Body) return;
  const hearth::Vector3 direction{hearth::Input::GetAxis("Horizontal"), 0, hearth::Input::GetAxis("Vertical")};
  const hearth::Vector3 offset = direction * (speed * hearth::Time::DeltaTime());
  // A content speed or axis that is not a number would carry the body off to nowhere.
  if (!std::isfinite(offset.x) || !std::isfinite(offset.z)) return;
  if (offset.x == 0 && offset.z == 0) return;
  m_Body->MovePosition(m_Body->GetTransform().Position() + offset);
}
