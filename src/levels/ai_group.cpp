/*
 * Spawns creatures and tracks the living ones through their Death message. A group's Start lays
 * out the points and tries one spawn per point; Update then retries through the same TrySpawn once
 * the wait is over, the group is below its ceiling and the player faces away from it. Each tracked
 * creature has an entry in both m_AliveAgents, which is what the ceiling counts, and m_Listeners,
 * which keeps the callback needed to unsubscribe. The resetter shares none of this state: it
 * empties its container and refills it from fixed points.
 */
#include "levels/ai_group.h"

#include <algorithm>
#include <cmath>

#include "atmosphere/time_of_day.h"
#include "hearth/game_object.h"
#include "hearth/input.h"
#include "hearth/navigation.h"
#include "hearth/random.h"
#include "hearth/time.h"
#include "hearth/world.h"
#include "hub/game_controller.h"
#include "hub/player_event_handler.h"

namespace Emberwild::AI {

// Only the settings are registered; the spawn points, living members, player and next spawn time
// are filled in while the group runs.
HEARTH_REGISTER(AIGroup) {
  fields.Add("m_GroupColor", &AIGroup::m_GroupColor);
  fields.Add("m_EnableSpawning", &AIGroup::m_EnableSpawning);
  fields.Add("m_MakeAgentsChildren", &AIGroup::m_MakeAgentsChildren);
  fields.Add("m_Prefabs", &AIGroup::m_Prefabs);
  fields.Add("m_GroupRadius", &AIGroup::m_GroupRadius);
  fields.Add("m_MaxCount", &AIGroup::m_MaxCount);
  fields.Add("m_SpawnMode", &AIGroup::m_SpawnMode);
  fields.Add("m_SpawnInterval", &AIGroup::m_SpawnInterval);
}

HEARTH_REGISTER(CannibalResetter) {
  fields.Add("m_CannibalPrefab", &CannibalResetter::m_CannibalPrefab);
  fields.Add("m_SpawnPoints", &CannibalResetter::m_SpawnPoints);
  fields.Add("m_Container", &CannibalResetter::m_Container);
}

namespace {
// Content may ask for any count; a group of more than this would only flood the level.
constexpr int kMostMembers = 64;
// A candidate point takes the nearest mesh point this close.
constexpr float kMeshSearchDistance = 10;

// And no radius beyond this: a point from an endless one would be no place at all.
constexpr float kWidestRadius = 500;

int MaxCount(int count) { return std::clamp(count, 0, kMostMembers); }
// Finiteness is tested first because std::clamp would let NaN through. NaN and infinity give 0, -5
// gives 0 and 800 gives 500.
float Radius(float radius) { return std::isfinite(radius) ? std::clamp(radius, 0.0f, kWidestRadius) : 0; }
}  // namespace

// ---------------------------------------------------------------- the group

void AIGroup::Start() {
  const hearth::Vector3 centre = GetTransform().Position();
  for (int i = 0; i < MaxCount(m_MaxCount); ++i) {
    const hearth::Vector2 x = hearth::Random::InsideUnitCircle();
    const hearth::Vector2 y = hearth::Random::InsideUnitCircle();
    // The two offsets come from independent samples, so the area is not a circle: with a radius of
    // 10 each axis reaches up to 10, and a corner lies about 14 away.
    hearth::Vector3 point = centre + hearth::Vector3{x.x, 0, y.y} * Radius(m_GroupRadius);
    hearth::NavMeshHit hit;
    if (hearth::NavMesh::SamplePosition(point, kMeshSearchDistance, hit)) point = hit.position;
    m_SpawnPoints.push_back(point);
    // Picks among the points laid so far, so the first creature stands on the first point and
    // later ones may share a point. When the time of day forbids spawning, the points are still
    // kept for Update. Neither m_EnableSpawning nor the interval holds back these first spawns.
    TrySpawn();
  }
  if (PlayerEventHandler* player = GameController::LocalPlayer()) m_Player = &player->GetTransform();
}

bool AIGroup::SpawningAllowed() const {
  if (m_SpawnMode == SpawnMode::AllDay) return true;
  const TimeOfDay* clock = TimeOfDay::Instance();
  // Without a clock it counts as day, so a night group does not spawn and a daytime group does.
  const ET::TimeOfDay now = clock != nullptr ? clock->State.Get() : ET::TimeOfDay::Day;
  return (m_SpawnMode == SpawnMode::AtNight && now == ET::TimeOfDay::Night) ||
         (m_SpawnMode == SpawnMode::AtDaytime && now == ET::TimeOfDay::Day);
}

bool AIGroup::TrySpawn() {
  if (!SpawningAllowed()) return false;
  // Empty references are dropped from the list for good, so the random pick below cannot land on
  // one.
  std::erase_if(m_Prefabs, [](const hearth::TemplateRef& prefab) { return !prefab; });
  if (m_SpawnPoints.empty() || m_Prefabs.empty()) return false;
  // Holds the next allowed time, not the last one: at 100 with an interval of 30 it becomes 130.
  // It is set before the creature exists, so a failed instantiation waits out the interval too,
  // while a refusal above leaves it alone and Update may retry on the next frame.
  m_LastUpdateTime = hearth::Time::Now() + m_SpawnInterval;
  const hearth::Vector3 point = m_SpawnPoints[static_cast<std::size_t>(
      hearth::Random::Range(0, static_cast<int>(m_SpawnPoints.size())))];
  const hearth::TemplateRef& prefab =
      m_Prefabs[static_cast<std::size_t>(hearth::Random::Range(0, static_cast<int>(m_Prefabs.size())))];
  const hearth::Quaternion turn = hearth::Quaternion::Euler({0, hearth::Random::Range(-360.0f, 360.0f), 0});
  hearth::GameObject* creature = hearth::Instantiate(*prefab, point, turn);
  if (creature == nullptr) return false;
  EntityEventHandler* hub = creature->GetComponent<EntityEventHandler>();
  if (m_MakeAgentsChildren) creature->GetTransform().SetParent(&GetTransform(), true);
  // A creature without this component still appears, but it is not tracked and does not count
  // towards the ceiling.
  if (hub != nullptr) {
    m_AliveAgents.emplace_back(hub);
    hearth::Ref<EntityEventHandler> member = hub;
    Callback<void()> onDeath([this, member]() { On_AgentDeath(member.Get()); });
    hub->Death.AddListener(onDeath);
    m_Listeners.push_back({member, onDeath});
  }
  // Its components wake again now that it stands where it belongs.
  creature->SetActive(false);
  creature->SetActive(true);
  return true;
}

void AIGroup::On_AgentDeath(EntityEventHandler* agent) {
  std::erase_if(m_AliveAgents, [agent](const hearth::Ref<EntityEventHandler>& member) { return member == agent; });
  for (auto it = m_Listeners.begin(); it != m_Listeners.end(); ++it) {
    if (it->hub != agent) continue;
    // Taken off after this notification: the list is walked as it stood.
    if (it->hub) it->hub->Death.RemoveListener(it->onDeath);
    // Erasing invalidates the iterator, so the loop must end here; each spawn adds a single entry
    // for its creature.
    m_Listeners.erase(it);
    break;
  }
}

bool AIGroup::BehindPlayer() const {
  if (!m_Player) return false;
  // Measured to the group's own position, not to its spawn points. With the player at the origin
  // facing +z, a group at z = -5 gives -5 and counts as behind; one exactly to the side gives 0
  // and does not.
  return hearth::Dot(m_Player->Forward(), GetTransform().Position() - m_Player->Position()) < 0;
}

void AIGroup::Update() {
  if (!m_Player) {
    if (PlayerEventHandler* player = GameController::LocalPlayer()) m_Player = &player->GetTransform();
  }
  if (!m_EnableSpawning || !(hearth::Time::Now() > m_LastUpdateTime)) return;
  if (static_cast<int>(m_AliveAgents.size()) >= MaxCount(m_MaxCount) || !BehindPlayer()) return;
  TrySpawn();
}

void AIGroup::OnDestroy() {
  // The callbacks capture this group, so a creature that outlives it would otherwise call into a
  // destroyed object when it dies.
  for (Member& member : m_Listeners)
    if (member.hub) member.hub->Death.RemoveListener(member.onDeath);
  m_Listeners.clear();
}

// ---------------------------------------------------------------- the resetter

void CannibalResetter::Start() { ResetCannibals(); }

void CannibalResetter::Update() {
  if (hearth::Input::GetKeyDown(hearth::KeyCode::O)) ResetCannibals();
}

void CannibalResetter::ResetCannibals() {
  if (!m_Container) return;
  hearth::Transform& container = *m_Container;
  std::vector<hearth::GameObject*> old;
  // Collected before anything is detached, because taking children out while indexing them would
  // shift the rest and skip some.
  for (int i = 0; i < container.ChildCount(); ++i) old.push_back(&container.GetChild(i)->GetGameObject());
  // Out of the container at once (they go at the frame's end), so a second reset in the same
  // frame does not count them among its old ones.
  for (hearth::GameObject* object : old) {
    object->GetTransform().SetParent(nullptr, true);
    object->SetActive(false);
    hearth::Destroy(object);
  }
  // Without a template the old creatures are still gone and the container stays empty.
  if (!m_CannibalPrefab) return;
  for (const hearth::Ref<hearth::Transform>& point : m_SpawnPoints) {
    if (!point) continue;
    hearth::GameObject* creature = hearth::Instantiate(*m_CannibalPrefab, point->Position(), point->Rotation());
    if (creature != nullptr) creature->GetTransform().SetParent(&container, true);
  }
}

}  // namespace Emberwild::AI
