/*
 * Drains a need each frame and, while it is empty, deals damage at intervals through the health
 * attempt it is given. Each damage tick then shows the messages of the local player's empty needs.
 */
#include "player/stat_depleter.h"

#include <algorithm>

#include "framework/message_displayer.h"
#include "hearth/field_codec.h"
#include "hearth/time.h"
#include "hub/game_controller.h"
#include "hub/player_event_handler.h"

namespace Emberwild {

namespace {
constexpr float kMessageLineHeight = 30;

void PushNeedMessages() {
  PlayerEventHandler* player = GameController::LocalPlayer();
  MessageDisplayer* displayer = MessageDisplayer::Instance();
  if (player == nullptr || displayer == nullptr) return;
  // Both needs are checked whichever one ticked, so with both empty each tick pushes both
  // messages.
  if (player->Thirst.Get() == 0) displayer->PushMessage(kThirstMessage, hearth::Color::White(), kMessageLineHeight);
  if (player->Hunger.Get() == 0) displayer->PushMessage(kHungerMessage, hearth::Color::White(), kMessageLineHeight);
}
}  // namespace

HEARTH_STRUCT_FIELDS(StatDepleter) {
  fields.Add("m_DepletionRate", &StatDepleter::m_DepletionRate);
  fields.Add("m_Damage", &StatDepleter::m_Damage);
  fields.Add("m_DamagePeriod", &StatDepleter::m_DamagePeriod);
  fields.Add("m_LastDamageTime", &StatDepleter::m_LastDamageTime);
}

void StatDepleter::Update(Value<float>& statValue, Attempt<HealthEventData>& healthChanger) {
  // The clamp lands on exactly 0, which the equality tests here and in `PushNeedMessages` rely on.
  statValue.Set(std::clamp(statValue.Get() - m_DepletionRate * hearth::Time::DeltaTime(), 0.0f, 100.0f));
  const float now = hearth::Time::Now();
  if (statValue.Get() != 0 || !(now - m_LastDamageTime > m_DamagePeriod)) return;
  // Stored before the attempt and whatever its result, so a refused hit also waits a full period.
  m_LastDamageTime = now;
  HealthEventData damage;
  damage.Delta = -m_Damage;
  healthChanger.Try(damage);
  PushNeedMessages();
}

}  // namespace Emberwild
