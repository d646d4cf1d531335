#include "atmosphere/player_sleep_handler.h"

#include <algorithm>
#include <cmath>

#include "atmosphere/sleeping_bag.h"
#include "atmosphere/time_of_day.h"
#include "framework/interpolation.h"
#include "hearth/character_controller.h"
#include "hearth/field_codec.h"
#include "hearth/transform.h"
#include "hearth/world.h"
#include "hub/player_death_handler.h"

namespace Emberwild {

HEARTH_REGISTER(PlayerSleepHandler) {
  fields.Add("m_SleepSpeed", &PlayerSleepHandler::m_SleepSpeed);
  fields.Add("m_SleepFinishPause", &PlayerSleepHandler::m_SleepFinishPause);
  fields.Add("m_GetUpHour", &PlayerSleepHandler::m_GetUpHour);
  fields.Add("m_CollidersToDisable", &PlayerSleepHandler::m_CollidersToDisable);
  fields.Add("m_ObjectsToDisable", &PlayerSleepHandler::m_ObjectsToDisable);
  fields.Add("m_BehavioursToDisable", &PlayerSleepHandler::m_BehavioursToDisable);
}

namespace {

constexpr float kSlowestSpeed = 0.001f;
// Content's speed is held to this many days a second at most, so a night is not one frame.
constexpr float kFastestSpeed = 10;
constexpr float kLongestPause = 60;
constexpr float kBodyFollow = 10;
constexpr float kBackDistanceSquared = 0.0001f;
constexpr float kBackDegrees = 0.001f;
constexpr int kEveningHour = 19;
// A share of a day (about a second of game time) that lands safely inside the waking hour.
constexpr float kPastTheHour = 1e-5f;

using StartTryer = Callback<bool(hearth::Ref<SleepingBag>)>;

float StartSpeed(float speed) {
  return std::isfinite(speed) ? std::clamp(speed, kSlowestSpeed, kFastestSpeed) : kSlowestSpeed;
}

}  // namespace

float PlayerSleepHandler::HoursToSleep(int hour, int getUpHour) {
  return static_cast<float>(getUpHour + (hour >= kEveningHour ? 24 - hour : -hour));
}

float PlayerSleepHandler::SpeedAfter(float sleepSpeed, float hoursSlept, float hoursToSleep) {
  const float share = hoursToSleep != 0 ? std::clamp(hoursSlept / hoursToSleep, 0.0f, 1.0f) : 1.0f;
  return std::max(kSlowestSpeed, LerpNumber(sleepSpeed, 0, share));
}

void PlayerSleepHandler::Awake() {
  m_Hub = Player();
  if (!m_Hub) return;
  m_Hub->StartSleeping.SetTryer(StartTryer::Bind<&PlayerSleepHandler::Try_StartSleeping>(this));
  m_Hub->Death.AddListener(Callback<void()>::Bind<&PlayerSleepHandler::On_Death>(this));
}

void PlayerSleepHandler::OnDestroy() {
  // Nobody may ask a handler that is gone.
  if (!m_Hub) return;
  m_Hub->StartSleeping.SetTryer(nullptr);
  m_Hub->Death.RemoveListener(Callback<void()>::Bind<&PlayerSleepHandler::On_Death>(this));
}

// A death in the night ends the sleep where it is: the body is turned upright again, and what
// the sleep switched off comes back, but for what the death itself keeps off until the revival.
void PlayerSleepHandler::On_Death() {
  if (!Sleeping()) return;
  StopRoutine(m_Routine);
  MoveBody(GetTransform().Position(), m_BeforeSleepRotation);
  const PlayerDeathHandler* death = GetComponent<PlayerDeathHandler>();
  const auto keptOff = [](const auto& list, const auto& part) {
    return std::find(list.begin(), list.end(), part) != list.end();
  };
  for (const hearth::Ref<hearth::GameObject>& object : m_ObjectsToDisable)
    if (object && !(death != nullptr && keptOff(death->m_ObjectsToDisable, object))) object->SetActive(true);
  for (const hearth::Ref<hearth::Behaviour>& behaviour : m_BehavioursToDisable)
    if (behaviour && !(death != nullptr && keptOff(death->m_BehavioursToDisable, behaviour)))
      behaviour->SetEnabled(true);
  for (const hearth::Ref<hearth::Collider>& collider : m_CollidersToDisable)
    if (collider && !(death != nullptr && keptOff(death->m_CollidersToDisable, collider))) collider->SetEnabled(true);
  m_HoursSlept = 0;
  if (m_Hub) m_Hub->Sleep.ForceStop();
}

bool PlayerSleepHandler::Try_StartSleeping(hearth::Ref<SleepingBag> bag) {
  if (!m_Hub || m_Hub->Sleep.Active() || Sleeping() || !bag) return false;
  m_Routine = StartRoutine(C_Sleep(bag));
  return true;
}

void PlayerSleepHandler::SetDisabledParts(bool enabled) {
  for (const hearth::Ref<hearth::GameObject>& object : m_ObjectsToDisable)
    if (object) object->SetActive(enabled);
  for (const hearth::Ref<hearth::Behaviour>& behaviour : m_BehavioursToDisable)
    if (behaviour) behaviour->SetEnabled(enabled);
  for (const hearth::Ref<hearth::Collider>& collider : m_CollidersToDisable)
    if (collider) collider->SetEnabled(enabled);
}

// The body goes with the character controller when there is one, so it does not pull back.
void PlayerSleepHandler::MoveBody(hearth::Vector3 position, hearth::Quaternion rotation) {
  hearth::Transform& body = GetTransform();
  if (auto* controller = GetComponent<hearth::CharacterController>())
    controller->Teleport(position);
  else
    body.SetPosition(position);
  body.SetRotation(rotation);
}

hearth::Routine PlayerSleepHandler::C_Sleep(hearth::Ref<SleepingBag> bag) {
  hearth::Transform& body = GetTransform();
  m_BeforeSleepPosition = body.Position();
  m_BeforeSleepRotation = body.Rotation();
  SetDisabledParts(false);

  const int getUp = std::clamp(m_GetUpHour, 0, 23);
  const float startSpeed = StartSpeed(m_SleepSpeed);
  TimeOfDay* clock = TimeOfDay::Instance();
  m_HoursToSleep = clock != nullptr ? HoursToSleep(clock->CurrentHour(), getUp) : 0;
  m_HoursSlept = 0;
  float speed = startSpeed;
  hearth::Vector3 lying = bag ? bag->SleepPosition() : m_BeforeSleepPosition;
  hearth::Quaternion lyingTurn = bag ? bag->SleepRotation() : m_BeforeSleepRotation;
  while ((clock = TimeOfDay::Instance()) != nullptr && clock->CurrentHour() != getUp) {
    const float seconds = static_cast<float>(GetWorld().GetClock().delta);
    // A long frame or a fast night never runs past the waking hour: it would sleep round the
    // clock again looking for it.
    const float untilWaking = std::fmod(static_cast<float>(getUp) / 24 - clock->NormalizedTime() + 1.0f, 1.0f);
    const float step = std::min(seconds * speed, untilWaking + kPastTheHour);
    clock->SetNormalizedTime(clock->NormalizedTime() + step);
    m_HoursSlept += step * 24;
    speed = SpeedAfter(startSpeed, m_HoursSlept, m_HoursToSleep);
    if (bag) {
      lying = bag->SleepPosition();
      lyingTurn = bag->SleepRotation();
    }
    MoveBody(LerpPoint(body.Position(), lying, seconds * kBodyFollow),
             SlerpTurn(body.Rotation(), lyingTurn, seconds * kBodyFollow));
    co_await hearth::NextFrame();
  }

  const float pause = std::isfinite(m_SleepFinishPause) ? std::clamp(m_SleepFinishPause, 0.0f, kLongestPause) : 0;
  co_await hearth::WaitSeconds(pause);

  while ((body.Position() - m_BeforeSleepPosition).SqrMagnitude() > kBackDistanceSquared &&
         TurnAngle(body.Rotation(), m_BeforeSleepRotation) > kBackDegrees) {
    const float seconds = static_cast<float>(GetWorld().GetClock().delta);
    MoveBody(LerpPoint(body.Position(), m_BeforeSleepPosition, seconds * kBodyFollow),
             SlerpTurn(body.Rotation(), m_BeforeSleepRotation, seconds * kBodyFollow));
    co_await hearth::NextFrame();
  }
  MoveBody(m_BeforeSleepPosition, m_BeforeSleepRotation);
  SetDisabledParts(true);
  if (m_Hub) {
    // A bag taken down during the night leaves the place where the player lay down from.
    m_Hub->LastSleepPosition.Set(bag ? bag->SpawnPosOffset() : m_BeforeSleepPosition);
    m_Hub->Sleep.ForceStop();
  }
  m_HoursSlept = 0;
}

}  // namespace Emberwild
