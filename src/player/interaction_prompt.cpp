/*
 * Works out what the prompt line says about an object. `FindPromptSubject` lets the object's
 * components describe themselves and keeps one subject, which `PromptText` turns into words. The
 * two remaining functions only test whether the object has a certain component.
 */
#include "player/interaction_prompt.h"

#include <fmt/format.h>

#include "hearth/game_object.h"
#include "hearth/type_registry.h"

namespace Emberwild {

namespace {
// The Chinese texts mean, in order: close the door, open the door, sleep, you can only sleep at
// night.
constexpr const char* kCloseDoor = "关门";
constexpr const char* kOpenDoor = "开门";
constexpr const char* kSleep = "睡觉...";
constexpr const char* kOnlyAtNight = "你只能在晚上睡觉!";
constexpr const char* kTurnLamp = "Turn {0}";
constexpr const char* kLampOff = "<color=red>OFF</color>";
constexpr const char* kLampOn = "<color=yellow>ON</color>";
constexpr const char* kHitBoxType = "HitBox";
}  // namespace

std::optional<std::string> PromptText(const PromptSubject& subject) {
  switch (subject.kind) {
    case PromptSubject::Kind::Pickup:
      // A count of 3 gives "name x 3"; a count of 1 or less gives the name alone.
      if (subject.count >= 2) return fmt::format("{0} x {1}", subject.itemName, subject.count);
      return subject.itemName;
    case PromptSubject::Kind::Door:
      return subject.doorOpen ? kCloseDoor : kOpenDoor;
    case PromptSubject::Kind::SleepingBag:
      return subject.night ? kSleep : kOnlyAtNight;
    case PromptSubject::Kind::Lamp:
      // The text names the result of interacting, not the present state: a lit lamp offers OFF.
      return fmt::format(fmt::runtime(kTurnLamp), subject.lampOn ? kLampOff : kLampOn);
    case PromptSubject::Kind::None:
      break;
  }
  return std::nullopt;
}

PromptSubject FindPromptSubject(const hearth::GameObject& object) {
  PromptSubject best;
  for (const auto& component : object.Components()) {
    const auto* source = dynamic_cast<const IPromptSubject*>(component.get());
    if (source == nullptr) continue;
    PromptSubject subject = source->DescribeForPrompt();
    if (subject.kind == PromptSubject::Kind::None) continue;
    // The smaller enumerator wins, so reordering `Kind` changes the priority. On a tie the earlier
    // component stays.
    if (best.kind == PromptSubject::Kind::None || subject.kind < best.kind) best = std::move(subject);
  }
  return best;
}

bool HasInventoryTrigger(const hearth::GameObject& object) {
  for (const auto& component : object.Components())
    if (dynamic_cast<const IInventoryTrigger*>(component.get()) != nullptr) return true;
  return false;
}

bool HasCreatureHitBox(const hearth::GameObject& object) {
  const hearth::TypeInfo* hitBox = hearth::TypeRegistry::Find(kHitBoxType);
  // An unregistered type yields null, so that is tested before the dereference.
  return hitBox != nullptr && object.GetComponent(*hitBox) != nullptr;
}

}  // namespace Emberwild
