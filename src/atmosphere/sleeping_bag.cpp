/*
 * Lets the player start sleeping at night and supplies the world poses the sleep uses. OnInteract
 * asks the hub's tryer, and the sleep routine then reads the lying pose each frame and the spawn
 * point at its end. Without a clock it is never night, so the bag refuses.
 */
#include "atmosphere/sleeping_bag.h"

#include "atmosphere/time_of_day.h"
#include "hearth/field_codec.h"
#include "hearth/transform.h"
#include "hub/player_event_handler.h"

namespace Emberwild {

HEARTH_REGISTER(SleepingBag) {
  fields.Add("m_SpawnPosOffset", &SleepingBag::m_SpawnPosOffset);
  fields.Add("m_SleepPosOffset", &SleepingBag::m_SleepPosOffset);
  fields.Add("m_SleepRotOffset", &SleepingBag::m_SleepRotOffset);
}

namespace {
bool IsNight() {
  const TimeOfDay* clock = TimeOfDay::Instance();
  return clock != nullptr && clock->State.Is(ET::TimeOfDay::Night);
}
}  // namespace

hearth::Vector3 SleepingBag::SpawnPosOffset() const { return GetTransform().TransformPoint(m_SpawnPosOffset); }

hearth::Vector3 SleepingBag::SleepPosition() const { return GetTransform().TransformPoint(m_SleepPosOffset); }

hearth::Quaternion SleepingBag::SleepRotation() const {
  return GetTransform().Rotation() * hearth::Quaternion::Euler(m_SleepRotOffset);
}

void SleepingBag::OnInteract(PlayerEventHandler& player) {
  if (player.Sleep.Active() || !IsNight()) return;
  // The sleep handler's tryer starts its routine but does not start Sleep, so that happens here;
  // the routine stops it on waking.
  if (player.StartSleeping.Try(hearth::Ref<SleepingBag>(this)) && !player.Sleep.Active()) player.Sleep.ForceStart();
}

PromptSubject SleepingBag::DescribeForPrompt() const {
  PromptSubject subject;
  subject.kind = PromptSubject::Kind::SleepingBag;
  subject.night = IsNight();
  return subject;
}

}  // namespace Emberwild
