// State sections of what makes a shelter a home: the sleep, doors, lamps and loot containers.
#include <nlohmann/json.hpp>
#include <string>

#include "app/state.h"
#include "app/state_json.h"
#include "atmosphere/lamp.h"
#include "atmosphere/player_sleep_handler.h"
#include "atmosphere/sleeping_bag.h"
#include "atmosphere/time_of_day.h"
#include "building/door.h"
#include "framework/interpolation.h"
#include "hearth/game_object.h"
#include "hearth/world.h"
#include "hub/game_controller.h"
#include "inventory/inventory_controller.h"
#include "items/savable_item.h"
#include "player/sleep_screen.h"
#include "world/loot_container_opener.h"
#include "world/loot_object.h"

namespace app {
namespace {

// Four writers read the live world and fill the JSON value they are handed, and the StateSection
// objects at the end tie each writer to its section name. Nothing is kept between calls: scene
// objects are looked up again each time. A single object that is absent becomes null, false or
// zero instead of stopping the writer. The sleep and loot sections are objects with named keys,
// while doors and lamps turn the section into an array. FindIn uses T both for the lookup and for
// the cast, so the type asked for and the type returned cannot differ.
template <class T>
T* FindIn(hearth::World& world) {
  return static_cast<T*>(world.FindObjectOfType(T::StaticType()));
}

// There is no early return, so the same keys come out whether or not the level has a sleep
// handler, a player or a clock. Both hour counts fall back to 0, so "present" has to be read to
// tell a missing handler from zero hours.
void WriteSleep(hearth::World& world, nlohmann::json& section) {
  auto* sleep = FindIn<Emberwild::PlayerSleepHandler>(world);
  section["present"] = sleep != nullptr;
  const Emberwild::PlayerEventHandler* player = Emberwild::GameController::LocalPlayer();
  section["asleep"] = player != nullptr && player->Sleep.Active();
  section["lastSleepPosition"] = player != nullptr ? Json(player->LastSleepPosition.Get()) : nullptr;
  const Emberwild::TimeOfDay* clock = Emberwild::TimeOfDay::Instance();
  // The explicit conversion gives both arms of the conditional a common type, which a bare number
  // and nullptr lack. Null also keeps a missing clock apart from hour 0.
  section["hour"] = clock != nullptr ? nlohmann::json(clock->CurrentHour()) : nullptr;
  section["hoursToSleep"] = sleep != nullptr ? sleep->HoursToSleepNow() : 0.0f;
  section["hoursSlept"] = sleep != nullptr ? sleep->HoursSlept() : 0.0f;
  auto* screen = FindIn<Emberwild::SleepScreen>(world);
  section["fadeAlpha"] = screen != nullptr ? nlohmann::json(screen->Alpha()) : nullptr;
  nlohmann::json bags = nlohmann::json::array();
  for (hearth::Component* component : world.FindObjectsOfType(Emberwild::SleepingBag::StaticType())) {
    auto* bag = static_cast<Emberwild::SleepingBag*>(component);
    bags.push_back({{"path", bag->GetGameObject().Path()}, {"spawn", Json(bag->SpawnPosOffset())}});
  }
  section["bags"] = bags;
}

// Assigning an array first makes a level without doors print [] rather than null.
void WriteDoors(hearth::World& world, nlohmann::json& section) {
  section = nlohmann::json::array();
  for (hearth::Component* component : world.FindObjectsOfType(Emberwild::Building::Door::StaticType())) {
    auto* door = static_cast<Emberwild::Building::Door*>(component);
    // The closed pose is kept as Euler angles, so it is converted to a quaternion before TurnAngle
    // can compare it with the model's current local rotation. A door without a model gets null for
    // the angle, not 0, which would read as closed.
    const hearth::Quaternion closed = hearth::Quaternion::Euler(door->m_ClosedRotation);
    section.push_back(
        {{"path", door->GetGameObject().Path()},
         {"open", door->Open()},
         {"swinging", door->Swinging()},
         {"degreesFromClosed",
          door->m_Model ? nlohmann::json(Emberwild::TurnAngle(door->m_Model->LocalRotation(), closed)) : nullptr},
         {"colliderEnabled", door->m_Collider && door->m_Collider->IsEnabled()}});
  }
}

const char* ModeName(Emberwild::Lamp::Mode mode) {
  switch (mode) {
    case Emberwild::Lamp::Mode::TimeOfDay_Dependent:
      return "TimeOfDay_Dependent";
    case Emberwild::Lamp::Mode::Manual:
      return "Manual";
    case Emberwild::Lamp::Mode::Both:
      return "Both";
  }
  // Reached only by a value outside the three cases above.
  return "";
}

void WriteLamps(hearth::World& world, nlohmann::json& section) {
  section = nlohmann::json::array();
  for (hearth::Component* component : world.FindObjectsOfType(Emberwild::Lamp::StaticType())) {
    auto* lamp = static_cast<Emberwild::Lamp*>(component);
    section.push_back({{"path", lamp->GetGameObject().Path()},
                       {"mode", ModeName(lamp->m_Mode)},
                       {"on", lamp->State()},
                       {"listening", lamp->Listening()}});
  }
}

// Gives one entry per holder, with null for an empty one, so an entry's index is also its holder's
// index. Three holders with 5 of an item named Wood in the first give ["Wood 5", null, null].
nlohmann::json Contents(Emberwild::LootObject& loot) {
  nlohmann::json items = nlohmann::json::array();
  for (const auto& holder : loot.ItemHolders()) {
    // CurrentItem is dereferenced only after HasItem has said yes.
    if (holder->HasItem())
      items.push_back(holder->CurrentItem()->Name() + " " + std::to_string(holder->CurrentItem()->CurrentInStack()));
    else
      items.push_back(nullptr);
  }
  return items;
}

// Serves both "current" and "containers" in WriteLoot, so a key added here appears in both.
nlohmann::json Describe(Emberwild::LootObject& loot) {
  return {{"path", loot.GetGameObject().Path()},
          {"enabled", loot.IsEnabled()},
          {"items", Contents(loot)},
          {"lidRotation", loot.m_CurrentRotation}};
}

// "open" comes from the inventory's state and "current" from the opener, two separate sources that
// are printed as found and not reconciled.
void WriteLoot(hearth::World& world, nlohmann::json& section) {
  const Emberwild::InventoryController* inventory = Emberwild::InventoryController::Instance();
  section["open"] = inventory != nullptr && inventory->State.Is(Emberwild::ET::InventoryState::Loot);
  auto* opener = FindIn<Emberwild::GUISystem::LootContainerOpener>(world);
  Emberwild::LootObject* current = opener != nullptr ? opener->CurrentLootObject() : nullptr;
  section["current"] = current != nullptr ? Describe(*current) : nlohmann::json(nullptr);
  nlohmann::json containers = nlohmann::json::array();
  for (hearth::Component* component : world.FindObjectsOfType(Emberwild::LootObject::StaticType()))
    containers.push_back(Describe(*static_cast<Emberwild::LootObject*>(component)));
  section["containers"] = containers;
}

// The writers have internal linkage and are reached only through these objects, which are
// constructed in the order written here.
StateSection sleep("sleep", WriteSleep);
StateSection doors("doors", WriteDoors);
StateSection lamps("lamps", WriteLamps);
StateSection loot("loot", WriteLoot);

}  // namespace
}  // namespace app
