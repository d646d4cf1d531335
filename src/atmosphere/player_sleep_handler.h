#pragma once
/// The player's sleep: lying down in a sleeping bag, the night running by fast and slowing
/// towards the waking hour, standing up again where the player lay down from.

#include <vector>

#include "hearth/collider.h"
#include "hearth/game_object.h"
#include "hearth/math.h"
#include "hearth/object.h"
#include "hearth/routine.h"
#include "player/player_behaviour.h"

namespace Emberwild {

class SleepingBag;

/// On the player, beside its hub: the tryer of the hub's `StartSleeping`.
class PlayerSleepHandler : public PlayerBehaviour {
  HEARTH_TYPE(PlayerSleepHandler, PlayerBehaviour)
 public:
  /// Days per second at the start of the night; it slows to nothing towards the waking hour.
  float m_SleepSpeed = 0.33f;
  /// Seconds of rest after the waking hour is reached.
  float m_SleepFinishPause = 2;
  /// The hour of waking (0 to 23).
  int m_GetUpHour = 8;
  std::vector<hearth::Ref<hearth::Collider>> m_CollidersToDisable;
  std::vector<hearth::Ref<hearth::GameObject>> m_ObjectsToDisable;
  std::vector<hearth::Ref<hearth::Behaviour>> m_BehavioursToDisable;
  /// Where the player lay down from.
  hearth::Vector3 m_BeforeSleepPosition{0, 0, 0};
  hearth::Quaternion m_BeforeSleepRotation = hearth::Quaternion::Identity();

  /// The hours from `hour` to `getUpHour`, counted over midnight from 19:00 on; an hour before
  /// 19:00 and after the waking hour gives a negative count, for which time never slows down.
  static float HoursToSleep(int hour, int getUpHour);
  /// The sleep's speed of time after `hoursSlept` of `hoursToSleep`.
  static float SpeedAfter(float sleepSpeed, float hoursSlept, float hoursToSleep);

  /// Refused while asleep; otherwise the sleep in `bag` begins.
  bool Try_StartSleeping(hearth::Ref<SleepingBag> bag);
  /// The sleep's own count of hours slept so far (0 while awake), and the hours it means to.
  float HoursSlept() const { return m_HoursSlept; }
  float HoursToSleepNow() const { return m_HoursToSleep; }
  bool Sleeping() const { return IsRunning(m_Routine); }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  hearth::Routine C_Sleep(hearth::Ref<SleepingBag> bag);
  void On_Death();
  void SetDisabledParts(bool enabled);
  void MoveBody(hearth::Vector3 position, hearth::Quaternion rotation);

  hearth::Ref<PlayerEventHandler> m_Hub;
  hearth::RoutineHandle m_Routine;
  float m_HoursSlept = 0;
  float m_HoursToSleep = 0;
};

}  // namespace Emberwild
