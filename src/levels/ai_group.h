#pragma once
/// Creatures that come into the world in groups, topped up one at a time from behind the player;
/// and the resetter that puts one creature on each of a list of points.

#include <span>
#include <utility>
#include <vector>

#include "framework/delegate.h"
#include "hearth/component.h"
#include "hearth/field_codec.h"
#include "hearth/math.h"
#include "hearth/resources.h"
#include "hearth/transform.h"
#include "hub/entity_event_handler.h"

namespace Emberwild::AI {

/// When a group may spawn.
enum class SpawnMode { AtNight = 0, AtDaytime = 1, AllDay = 2 };

/// Stands at a place of the level; scatters its spawn points around itself at its start and
/// keeps up to `m_MaxCount` living members.
class AIGroup : public hearth::Behaviour {
  HEARTH_TYPE(AIGroup, hearth::Behaviour)
 public:
  /// Editor preview only.
  hearth::Color m_GroupColor{1, 0, 0, 1};
  /// Whether the group tops itself up after its start.
  bool m_EnableSpawning = true;
  /// Whether each new creature becomes a child of the group (keeping its world position).
  bool m_MakeAgentsChildren = true;
  /// The creature templates; each spawn picks one at random.
  std::vector<hearth::TemplateRef> m_Prefabs;
  float m_GroupRadius = 10;
  /// Spawn points, creatures spawned at the start, and the ceiling of living members.
  int m_MaxCount = 3;
  SpawnMode m_SpawnMode = SpawnMode::AtNight;
  float m_SpawnInterval = 30;
  /// Game-clock time before which no top-up happens.
  float m_LastUpdateTime = 0;
  std::vector<hearth::Vector3> m_SpawnPoints;
  std::vector<hearth::Ref<EntityEventHandler>> m_AliveAgents;
  hearth::Ref<hearth::Transform> m_Player;

  /// Spawns one creature when the time of day allows; false otherwise (or without templates).
  bool TrySpawn();
  /// Forgets a member that died.
  void On_AgentDeath(EntityEventHandler* agent);
  /// Whether the mode allows spawning now.
  bool SpawningAllowed() const;
  /// Whether the group lies behind the local player.
  bool BehindPlayer() const;

 protected:
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  struct Member {
    hearth::Ref<EntityEventHandler> hub;
    Callback<void()> onDeath;
  };
  std::vector<Member> m_Listeners;
};

/// Puts one creature on each point at the level's start, and again on each press of O.
class CannibalResetter : public hearth::Behaviour {
  HEARTH_TYPE(CannibalResetter, hearth::Behaviour)
 public:
  hearth::TemplateRef m_CannibalPrefab;
  std::vector<hearth::Ref<hearth::Transform>> m_SpawnPoints;
  hearth::Ref<hearth::Transform> m_Container;

  /// Removes every creature under the container and places new ones.
  void ResetCannibals();

 protected:
  void Start() override;
  void Update() override;
};

}  // namespace Emberwild::AI

template <>
struct hearth::EnumNames<Emberwild::AI::SpawnMode> {
  static std::span<const std::pair<const char*, int>> Get() {
    static constexpr std::pair<const char*, int> names[] = {{"AtNight", 0}, {"AtDaytime", 1}, {"AllDay", 2}};
    return names;
  }
};
