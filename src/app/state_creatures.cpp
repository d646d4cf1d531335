// The state sections "creatures" (every creature: where it is, its health, what it wants and
// does, what it senses) and "groups" (every creature group: its mode, members and points).
#include <nlohmann/json.hpp>

#include "ai/ai_brain.h"
#include "ai/ai_settings.h"
#include "ai/creature_death.h"
#include "ai/patrol.h"
#include "app/state.h"
#include "app/state_json.h"
#include "hearth/animator.h"
#include "hearth/game_object.h"
#include "hearth/nav_agent.h"
#include "hearth/transform.h"
#include "hearth/world.h"
#include "hub/entity_event_handler.h"
#include "levels/ai_group.h"

namespace app {
namespace {

using Emberwild::AI::AIBrain;
using Emberwild::AI::AISettings;

// Turns the world's creatures and creature groups into JSON for two state sections. Each section
// writer searches the world for one component type, builds one entry per component found, and puts
// totals beside the list. A creature's entry is gathered by Creature from the brain, the
// components on the same game object and, where the brain has settings, its detection, movement,
// vitals and animation. The small helpers above it turn enum values and object lists into text.
// The two objects at the end of the file tie the writers to their section names.
const char* MovementName(Emberwild::AI::AIMovementState state) {
  switch (state) {
    case Emberwild::AI::AIMovementState::Walking: return "walking";
    case Emberwild::AI::AIMovementState::Running: return "running";
    case Emberwild::AI::AIMovementState::Idle: break;
  }
  // Idle leaves the switch and lands here, and so does a value outside the enum, so the result is
  // never null.
  return "idle";
}

const char* ModeName(Emberwild::AI::SpawnMode mode) {
  switch (mode) {
    case Emberwild::AI::SpawnMode::AtDaytime: return "AtDaytime";
    case Emberwild::AI::SpawnMode::AllDay: return "AllDay";
    case Emberwild::AI::SpawnMode::AtNight: break;
  }
  // Reached by AtNight and by a value that matches no case.
  return "AtNight";
}

nlohmann::json Names(const std::vector<hearth::Ref<hearth::GameObject>>& objects) {
  nlohmann::json names = nlohmann::json::array();
  // Empty references are skipped, so the result can be shorter than the input and an index in it
  // need not match the index in the source list.
  for (const auto& object : objects)
    if (object) names.push_back(object->Name());
  return names;
}

// Builds the entry in two stages: first what the object and brain can tell, then what needs the
// settings. A brain without settings returns after the first stage, so the keys from "sees" to
// "clip" are then absent, not null, and a reader has to test for them.
nlohmann::json Creature(AIBrain& brain) {
  hearth::GameObject& object = brain.GetGameObject();
  const hearth::Transform& transform = object.GetTransform();
  // Either component may be missing. Health then reads 0 and "dead" reads false, so an entry with
  // health 0 that is not dead can simply be one without an event handler.
  const auto* hub = object.GetComponent<Emberwild::EntityEventHandler>();
  const auto* death = object.GetComponent<Emberwild::AI::CreatureDeath>();
  nlohmann::json entry = {
      {"name", object.Name()},
      {"id", object.GetInstanceID()},
      {"position", Json(transform.Position())},
      {"forward", Json(transform.Forward())},
      {"health", hub != nullptr ? hub->Health.Get() : 0.0f},
      {"dead", death != nullptr && death->IsDead()},
      {"ready", brain.IsReady()},
      {"goal", brain.CurrentGoal() != nullptr ? nlohmann::json(brain.CurrentGoal()->GetType().Name()) : nlohmann::json()},
  };
  // Made an array up front so that an empty queue is written as [] and not as null.
  nlohmann::json queue = nlohmann::json::array();
  for (const auto* action : brain.ActionQueue()) queue.push_back(action->GetType().Name());
  entry["queue"] = queue;
  // The emptiness test has to come first, since front() on an empty container is undefined.
  entry["headActive"] = !brain.ActionQueue().empty() && brain.ActionQueue().front()->m_IsActive;
  nlohmann::json flags = nlohmann::json::object();
  for (const auto& [name, value] : brain.WorldState().Flags()) flags[name] = value;
  entry["worldState"] = flags;
  // A default-constructed value is JSON null, which is what remains when the fallback is no Patrol
  // or the patrol suspects nothing.
  nlohmann::json suspected;
  // The static_cast is valid only because Is<Patrol>() has just confirmed the type; the null test
  // before it guards that call.
  if (const auto* patrol = brain.Fallback() != nullptr && brain.Fallback()->Is<Emberwild::AI::Actions::Patrol>()
                               ? static_cast<const Emberwild::AI::Actions::Patrol*>(brain.Fallback())
                               : nullptr;
      patrol != nullptr && patrol->m_SuspectedTarget)
    suspected = Json(*patrol->m_SuspectedTarget);
  entry["suspected"] = suspected;
  AISettings* settings = brain.Settings();
  if (settings == nullptr) return entry;
  const auto& detection = settings->Detection();
  entry["sees"] = Names(detection.m_VisibleTargets);
  entry["targets"] = Names(detection.m_StillInRangeTargets);
  entry["lastChased"] =
      detection.LastChasedTarget ? nlohmann::json(detection.LastChasedTarget->Name()) : nlohmann::json();
  entry["viewRadius"] = detection.m_ViewRadius;
  entry["hearRange"] = detection.m_HearRange;
  auto& movement = settings->Movement();
  entry["movement"] = MovementName(movement.m_MovementState);
  entry["destination"] = Json(movement.CurrentDestination());
  const hearth::NavMeshAgent* agent = movement.Agent();
  entry["speed"] = agent != nullptr ? agent->Velocity().Magnitude() : 0.0f;
  entry["hungry"] = settings->Vitals().IsHungry();
  entry["lastFed"] = settings->Vitals().LastTimeFed();
  const hearth::Animator* animator = settings->Animation().Animator();
  entry["clip"] = animator != nullptr ? nlohmann::json(animator->CurrentClip(0)) : nlohmann::json();
  return entry;
}

void WriteCreatures(hearth::World& world, nlohmann::json& section) {
  nlohmann::json list = nlohmann::json::array();
  int alive = 0;
  for (hearth::Component* found : world.FindObjectsOfType(AIBrain::StaticType(), true)) {
    // The downcast relies on the search having asked for AIBrain's own type.
    nlohmann::json entry = Creature(*static_cast<AIBrain*>(found));
    // Has to run before the move below, which leaves the entry without its content. A creature
    // with no CreatureDeath counts as alive: three creatures of which one is dead give count 3 and
    // alive 2.
    alive += entry["dead"].get<bool>() ? 0 : 1;
    list.push_back(std::move(entry));
  }
  section["count"] = list.size();
  section["alive"] = alive;
  section["list"] = list;
}

void WriteGroups(hearth::World& world, nlohmann::json& section) {
  nlohmann::json list = nlohmann::json::array();
  for (hearth::Component* found : world.FindObjectsOfType(Emberwild::AI::AIGroup::StaticType(), true)) {
    const auto& group = *static_cast<Emberwild::AI::AIGroup*>(found);
    nlohmann::json points = nlohmann::json::array();
    for (const hearth::Vector3& point : group.m_SpawnPoints) points.push_back(Json(point));
    nlohmann::json members = nlohmann::json::array();
    // Empty references are left out of the names but still counted by "members" below: four
    // references with one empty give members 4 and three names.
    for (const auto& member : group.m_AliveAgents)
      if (member) members.push_back(member->GetGameObject().Name());
    list.push_back({{"name", group.GetGameObject().Name()},
                    {"position", Json(group.GetTransform().Position())},
                    {"mode", ModeName(group.m_SpawnMode)},
                    {"spawning", group.m_EnableSpawning},
                    {"maxCount", group.m_MaxCount},
                    {"members", group.m_AliveAgents.size()},
                    {"memberNames", members},
                    {"points", points},
                    {"nextTopUp", group.m_LastUpdateTime},
                    {"allowedNow", group.SpawningAllowed()},
                    {"behindPlayer", group.BehindPlayer()}});
  }
  section["count"] = list.size();
  section["list"] = list;
}

// The writers are reached only through these objects, so a new section needs both a writer and an
// object of this kind.
const StateSection s_Creatures("creatures", WriteCreatures);
const StateSection s_Groups("groups", WriteGroups);

}  // namespace
}  // namespace app
