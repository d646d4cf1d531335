// The level part of `emberwild check`: what a level's objects offer the tasks it has. The
// numbers the tasks need are the game's rules (rewards/game_tasks.h); what offers them is
// the level's content, counted from the objects as the scene file makes them.

#include <algorithm>
#include <limits>
#include <map>

#include "app/content_check.h"
#include "hearth/game_object.h"
#include "hearth/resources.h"
#include "hearth/world.h"
#include "inventory/inventory_controller.h"
#include "levels/ai_group.h"
#include "rewards/game_tasks.h"
#include "world/item_pickup.h"
#include "world/loot_object.h"

namespace app::detail {
namespace {

using hearth::ContentError;
using hearth::GameObject;

template <class T>
void ForEach(const std::vector<GameObject*>& objects, auto&& visit) {
  for (GameObject* object : objects)
    for (T* component : object->GetComponents<T>()) visit(*component);
}

// What one loot container holds of `item` when it is filled: the named entries, in the
// holders it has.
int LootOf(const Emberwild::LootObject& loot, const std::string& item) {
  const std::size_t holders = static_cast<std::size_t>(std::clamp(loot.m_Capacity, 0, Emberwild::LootObject::kMaxCapacity));
  const std::size_t count = std::min(loot.m_InitialItems.size(), holders);
  long long total = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const Emberwild::ItemToGenerate& entry = loot.m_InitialItems[i];
    if (!entry.m_Random && entry.m_CustomName == item) total += std::max(entry.m_StackSize, 0);
  }
  return static_cast<int>(std::min<long long>(total, 1 << 20));
}

int LootOf(const std::vector<GameObject*>& objects, const std::string& item) {
  long long total = 0;
  ForEach<Emberwild::LootObject>(objects, [&](const Emberwild::LootObject& loot) { total += LootOf(loot, item); });
  return static_cast<int>(std::min<long long>(total, 1 << 20));
}

// What one creature of a template leaves to loot, read from the template as an instance is.
class CreatureDrops {
 public:
  CreatureDrops(hearth::World& world, std::string item) : m_World(world), m_Item(std::move(item)) {}

  int Of(const hearth::ObjectTemplate* creature) {
    if (creature == nullptr) return 0;
    if (auto known = m_Drops.find(creature); known != m_Drops.end()) return known->second;
    int drops = 0;
    hearth::World::ContentReading ignored;  // the template's own check reports its problems
    m_World.InspectTemplate(*creature, ignored,
                            [&](const std::vector<GameObject*>& objects) { drops = LootOf(objects, m_Item); });
    m_Drops.emplace(creature, drops);
    return drops;
  }

 private:
  hearth::World& m_World;
  std::string m_Item;
  std::map<const hearth::ObjectTemplate*, int> m_Drops;
};

long long Clamped(long long count, long long each) { return std::clamp<long long>(count, 0, 1 << 16) * each; }

}  // namespace

bool CheckLevelTasks(hearth::World& world, const std::string& file, const std::string& scene,
                     const std::vector<GameObject*>& objects, LevelFigures& figures,
                     std::vector<ContentError>& problems) {
  const Emberwild::InventoryController* inventory = nullptr;
  ForEach<Emberwild::InventoryController>(objects, [&](const Emberwild::InventoryController& found) {
    if (inventory == nullptr) inventory = &found;
  });
  if (inventory == nullptr) return false;
  const std::string level = inventory->SceneName;
  const std::string collectible(Emberwild::CollectibleOf(level));
  if (collectible.empty()) return false;
  figures = {scene, level, collectible, Emberwild::CollectionThreshold(level), 0, 0, 0};

  // Pick-ups the player takes by interaction; one walked over is never taken.
  long long pickups = 0;
  ForEach<Emberwild::ItemPickup>(objects, [&](const Emberwild::ItemPickup& pickup) {
    if (pickup.m_PickupMethod != Emberwild::PickupMethod::OnInteract) return;
    if (pickup.m_DefaultItem == Emberwild::kWaterTaskItem) ++figures.waterPickups;
    if (pickup.m_DefaultItem != collectible) return;
    // A river pick-up is never used up: it alone gives as many as the task needs.
    pickups += pickup.Isriver ? figures.needed : std::clamp(pickup.m_DefaultAmount, 0, 1 << 16);
  });
  const long long chests = LootOf(objects, collectible);

  CreatureDrops drops(world, collectible);
  long long creatures = 0;
  ForEach<Emberwild::AI::AIGroup>(objects, [&](const Emberwild::AI::AIGroup& group) {
    // Each spawn picks one of the templates: count the one that leaves the fewest.
    int fewest = group.m_Prefabs.empty() ? 0 : std::numeric_limits<int>::max();
    for (const hearth::TemplateRef& prefab : group.m_Prefabs) fewest = std::min(fewest, drops.Of(prefab.value));
    if (fewest <= 0 || group.m_MaxCount <= 0) return;
    ++figures.pathogenGroups;
    creatures += Clamped(group.m_MaxCount, fewest);
  });
  ForEach<Emberwild::AI::CannibalResetter>(objects, [&](const Emberwild::AI::CannibalResetter& resetter) {
    creatures += Clamped(static_cast<long long>(resetter.m_SpawnPoints.size()), drops.Of(resetter.m_CannibalPrefab.value));
  });
  figures.offered = static_cast<int>(std::min<long long>(pickups + chests + creatures, 1 << 30));

  if (figures.waterPickups == 0)
    problems.push_back({file, "/objects",
                        "the water task needs a pick-up of '" + std::string(Emberwild::kWaterTaskItem) +
                            "' taken by interaction; the level has none"});
  if (figures.offered < figures.needed)
    problems.push_back({file, "/objects",
                        "the collection task needs " + std::to_string(figures.needed) + " '" + collectible +
                            "', the level offers " + std::to_string(figures.offered) + " (pick-ups " +
                            std::to_string(pickups) + ", loot containers " + std::to_string(chests) +
                            ", one fill of its creature groups " + std::to_string(creatures) + ")"});
  return true;
}

}  // namespace app::detail
