/*
 * Writes a level's buildings, mined stones and tree list to the preference store, and rebuilds the
 * buildings and removes the mined stones from it. Saving flattens each building into parallel
 * arrays queued in a batch: the Queue functions leave the commit to their caller, the Write
 * functions open and commit a batch of their own. Restoring reads the building count, then each
 * numbered building, copies its pieces from prototypes shared by the whole run, and hands back
 * door, lamp and container states. Loot arrays run through all containers of a building, so pieces
 * must be restored in the order they were saved.
 */
#include "persistence/world_save.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <unordered_map>
#include <unordered_set>

#include "atmosphere/lamp.h"
#include "building/building_holder.h"
#include "building/building_piece.h"
#include "building/door.h"
#include "hearth/game_object.h"
#include "hearth/log.h"
#include "hearth/preferences.h"
#include "hearth/resources.h"
#include "hearth/transform.h"
#include "hearth/world.h"
#include "hub/entity_event_handler.h"
#include "inventory/inventory_controller.h"
#include "items/item_database.h"
#include "items/savable_item.h"
#include "persistence/level_save.h"
#include "storage/pref_arrays.h"
#include "storage/stored_bounds.h"
#include "world/loot_object.h"
#include "world/mineable_object.h"

namespace Emberwild {

// A stored name is appended to the building folder to form a resource path, so it may hold no
// separator, drive colon, control character or "..", and may not start with a dot or space. Two
// dots are refused anywhere, so "Wall..2" fails while "Wall.2" gets past these checks and on to
// the path check.
bool IsPlainTemplateName(std::string_view name) {
  if (name.empty() || name.front() == '.' || name.front() == ' ') return false;
  if (name.find("..") != std::string_view::npos) return false;
  for (const char c : name) {
    // Where char is signed, a byte of a non-ASCII letter such as 0xC3 would be -61 and count as a
    // control character; the cast keeps it at 195.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '/' || c == '\\' || c == ':' || byte < 0x20 || byte == 0x7f) return false;
  }
  // The check runs on the joined path, the same string that Prototype later passes to the loader.
  return hearth::Resources::IsSafePath(std::string(WorldKeys::BuildingFolder) + std::string(name));
}

namespace {

using Building::BuildingHolder;
using Building::BuildingPiece;

// The text goes on with "were not saved", so `what` has to be a plural such as "buildings".
// CommitOrLog words its message the same way.
void LogRefused(const std::string& level, std::string_view what) {
  hearth::Log::Error("[InventoryController] - The " + std::string(what) + " of " + level +
                     " were not saved: a value was refused.");
}

// Covers a failure of the store itself; values refused while queuing were logged by LogRefused and
// never get this far.
bool CommitOrLog(hearth::PreferencesBatch& batch, hearth::Preferences& prefs, const std::string& level,
                 std::string_view what) {
  if (batch.Commit()) return true;
  hearth::Log::Error("[InventoryController] - The " + std::string(what) + " of " + level +
                     " were not saved: " + prefs.LastError());
  return false;
}

// The first four arrays have one entry per piece, at the same index. The loot arrays have one
// entry per container place, laid end to end over all pieces. A door, a container of 2 places and
// one of 3 give 3 entries in the former and 5 in the latter: places 0 and 1 belong to the first
// container, 2 to 4 to the second.
struct PieceLists {
  std::vector<std::string> names;
  std::vector<hearth::Vector3> positions;
  std::vector<hearth::Quaternion> rotations;
  std::vector<std::string> states;
  std::vector<std::string> lootNames;
  std::vector<int> lootCounts;
  std::vector<float> lootDurabilities;
};

// These words are the stored format: RestoreState compares against them, so changing one leaves
// states in existing saves unrecognised.
constexpr std::string_view kDoorOpen = "open";
constexpr std::string_view kDoorShut = "shut";
constexpr std::string_view kLampOn = "on";
constexpr std::string_view kLampOff = "off";
// The trailing space is part of the prefix; LootPlaces takes everything after it as the number.
constexpr std::string_view kLoot = "loot ";
constexpr std::string_view kDurability = "Durability";

// An item without the property is stored as 0, which does no harm on the way back because
// StoredItem sets durability only on items that have it.
float DurabilityOf(const SavableItem& item) {
  const ItemProperty::Value* durability = item.GetPropertyValue(kDurability);
  return durability != nullptr ? durability->Float().Current() : 0.0f;
}

// What a piece does besides standing: a door's leaf, a lamp's light, a container's places.
std::string CollectState(const hearth::GameObject& piece, PieceLists& lists) {
  // The first kind found decides the state, in the order door, lamp, container. A piece with none
  // of them gets an empty state, which RestoreState leaves alone.
  if (const auto* door = piece.GetComponentInChildren<Building::Door>(true))
    return std::string(door->Open() ? kDoorOpen : kDoorShut);
  if (const auto* lamp = piece.GetComponentInChildren<Lamp>(true)) return std::string(lamp->State() ? kLampOn : kLampOff);
  auto* loot = piece.GetComponentInChildren<LootObject>(true);
  if (loot == nullptr) return {};
  const std::vector<std::shared_ptr<ItemHolder>>& holders = loot->ItemHolders();
  for (const std::shared_ptr<ItemHolder>& holder : holders) {
    const SavableItem* item = holder->HasItem() ? holder->CurrentItem().get() : nullptr;
    // An empty place still adds an entry to all three arrays, with a marker name, so that later
    // items keep their place and the next container starts at the right index.
    lists.lootNames.push_back(item != nullptr ? item->Name() : std::string(LevelKeys::EmptyHolder));
    lists.lootCounts.push_back(item != nullptr ? item->CurrentInStack() : 0);
    lists.lootDurabilities.push_back(item != nullptr ? DurabilityOf(*item) : 0.0f);
  }
  // Counts places, not items: a container of 4 places holding one item is stored as "loot 4".
  return std::string(kLoot) + std::to_string(holders.size());
}

// Only a piece with an entity can be down, at health 0 or below; children that are no building
// piece, or have no entity, are saved as standing.
bool IsDown(const hearth::GameObject& object) {
  const auto* piece = object.GetComponent<BuildingPiece>();
  const EntityEventHandler* entity = piece != nullptr ? piece->Entity() : nullptr;
  return entity != nullptr && !(entity->Health.Get() > 0);
}

PieceLists CollectPieces(const BuildingHolder& holder) {
  PieceLists lists;
  for (const hearth::Transform* child : holder.GetTransform().Children()) {
    // A piece brought down is gone at the end of its frame; a save in that frame leaves it out.
    if (IsDown(child->GetGameObject())) continue;
    const std::string& objectName = child->GetGameObject().Name();
    hearth::Log::Info(objectName);
    lists.names.push_back(BuildingPiece::TemplateName(objectName));
    lists.positions.push_back(child->LocalPosition());
    lists.rotations.push_back(child->LocalRotation());
    // CollectState also appends to the loot arrays, so it has to be called once per piece and in
    // the same order as the pushes above.
    lists.states.push_back(CollectState(child->GetGameObject(), lists));
  }
  return lists;
}

// Stored arrays of one building may disagree in length only through damage; the pieces past
// the shorter array keep the origin rather than being lost.
template <class T>
T At(const std::vector<T>& values, std::size_t index, T fallback) {
  return index < values.size() ? values[index] : fallback;
}

// One restore's pieces: each template is read once into an inactive prototype, and every
// piece of that name is a copy of it; copying a live object is much cheaper than reading
// the template again for each of hundreds of pieces.
class PieceSource {
 public:
  explicit PieceSource(hearth::World& world)
      : m_World(world), m_Parking(world.CreateGameObject("Building Restore")) {
    // Has to come before the first prototype is made under this object, so that prototypes are
    // born under an inactive parent and do not wake as pieces.
    m_Parking.SetActive(false);
  }
  // The prototypes hang under the parking object, whereas the finished pieces are copies under
  // their own holders and do not need it any more.
  ~PieceSource() { m_World.DestroyImmediate(&m_Parking); }
  PieceSource(const PieceSource&) = delete;
  PieceSource& operator=(const PieceSource&) = delete;

  // A new active copy of the piece under `parent`; null (logged) for a refused or missing name.
  hearth::GameObject* Make(const std::string& name, hearth::Transform& parent) {
    const hearth::GameObject* prototype = Prototype(name);
    return prototype != nullptr ? m_World.Instantiate(*prototype, &parent) : nullptr;
  }

 private:
  // A failure is remembered as null just like a success. If 200 pieces share a refused name, it is
  // checked and logged once and the other 199 get null from the map.
  const hearth::GameObject* Prototype(const std::string& name) {
    if (auto found = m_Prototypes.find(name); found != m_Prototypes.end()) return found->second;
    hearth::GameObject* prototype = nullptr;
    if (!IsPlainTemplateName(name)) {
      hearth::Log::Error("[StartupItems] - The stored piece name '" + name +
                         "' is not a template name under Building/; the piece was skipped.");
    } else if (const hearth::ObjectTemplate* piece =
                   m_World.GetResources().LoadTemplate(std::string(WorldKeys::BuildingFolder) + name)) {
      prototype = m_World.Instantiate(*piece, &m_Parking.GetTransform());
    }
    m_Prototypes.emplace(name, prototype);
    return prototype;
  }

  hearth::World& m_World;
  hearth::GameObject& m_Parking;
  std::map<std::string, hearth::GameObject*, std::less<>> m_Prototypes;
};

hearth::GameObject* RestorePiece(PieceSource& pieces, hearth::Transform& holder, const std::string& name,
                                 hearth::Vector3 position, hearth::Quaternion rotation) {
  hearth::GameObject* object = pieces.Make(name, holder);
  if (object == nullptr) return nullptr;
  // The saved name is the template's path, so the next save writes the same name back.
  object->SetName(name + "(Clone)");
  object->GetTransform().SetLocalPosition(position);
  object->GetTransform().SetLocalRotation(rotation);
  return object;
}

// The loot arrays of one building, read in piece order.
struct StoredLoot {
  std::vector<std::string> names;
  std::vector<int> counts;
  std::vector<float> durabilities;
  // First place not yet claimed by a piece. The states "loot 2", "open", "loot 3" move it from 0
  // to 2, leave it at 2, then move it to 5.
  std::size_t next = 0;
  // Names the stored array in warnings; nothing is read through it.
  std::string key;
};

// "loot N": N places, at most a container's largest; anything else that starts so is none.
std::size_t LootPlaces(std::string_view state) {
  // Comparing the prefix first also guarantees that the later substr starts within the string.
  if (state.substr(0, kLoot.size()) != kLoot) return 0;
  int places = 0;
  const std::string_view digits = state.substr(kLoot.size());
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), places);
  // The number must fill the whole rest: "loot 4" gives 4, while "loot 4x", "loot " and a number
  // too large for int give 0. A negative number parses and is then clamped to 0.
  if (error != std::errc() || end != digits.data() + digits.size()) return 0;
  return static_cast<std::size_t>(std::clamp(places, 0, LootObject::kMaxCapacity));
}

// Null stands for an empty place, not for an error: it is returned for the marker, an index past
// the names, an unknown item and a count of 0 or less. Only the unknown item is worth a warning.
std::shared_ptr<SavableItem> StoredItem(const ItemDatabase* database, StoredLoot& loot, std::size_t index,
                                        StoredBounds& bounds) {
  if (database == nullptr || index >= loot.names.size() || loot.names[index] == LevelKeys::EmptyHolder) return nullptr;
  const ItemData* data = nullptr;
  if (!database->FindItemByName(loot.names[index], data) || data == nullptr) {
    bounds.Warn(loot.key, "names '" + loot.names[index] + "', which is no item; its place stays empty");
    return nullptr;
  }
  // A missing count reads as 0, so an item whose count was lost leaves its place empty.
  const int count = index < loot.counts.size() ? loot.counts[index] : 0;
  if (count <= 0) return nullptr;
  // A stored count of 50 for an item that stacks to 20 becomes 20; a stack size below 1 is taken
  // as 1, so the item is still made.
  auto item = std::make_shared<SavableItem>(*data, std::min(count, std::max(data->StackSize(), 1)));
  ItemProperty::Value* durability = item->GetPropertyValue(kDurability);
  // NaN has no order and would pass through a clamp, so a value that is not finite is ignored and
  // the new item keeps its own durability.
  if (durability != nullptr && index < loot.durabilities.size() && std::isfinite(loot.durabilities[index])) {
    // Keeps the upper bound from falling below the lower one, which std::clamp requires. With a
    // default of 100, a stored 120 becomes 100 and -5 becomes 0.
    const float top = std::max(durability->Float().Default(), 0.0f);
    durability->SetValue(ItemProperty::Type::Float,
                         ItemProperty::Float(std::clamp(loot.durabilities[index], 0.0f, top), durability->Float().Default()));
  }
  return item;
}

// A restored piece takes back its saved state; the loot arrays move on by the places the state
// names even when the piece itself could not be made, so the next container reads its own.
void RestoreState(hearth::GameObject* piece, std::string_view state, const ItemDatabase* database, StoredLoot& loot,
                  StoredBounds& bounds) {
  const std::size_t places = LootPlaces(state);
  const std::size_t first = loot.next;
  loot.next += places;
  if (piece == nullptr) return;
  // A state that matches no branch, such as the empty one passed when the state array is short,
  // leaves the piece as its template made it. A component that is no longer on the template is
  // passed over.
  if (state == kDoorOpen || state == kDoorShut) {
    if (auto* door = piece->GetComponentInChildren<Building::Door>(true)) door->SetOpen(state == kDoorOpen);
  } else if (state == kLampOn || state == kLampOff) {
    if (auto* lamp = piece->GetComponentInChildren<Lamp>(true)) lamp->SetLit(state == kLampOn);
  } else if (state.substr(0, kLoot.size()) == kLoot) {
    auto* container = piece->GetComponentInChildren<LootObject>(true);
    if (container == nullptr) return;
    std::vector<std::shared_ptr<SavableItem>> items;
    // Null entries are pushed too, so each item's index in the vector is its place in the
    // container.
    for (std::size_t i = 0; i < places; ++i) items.push_back(StoredItem(database, loot, first + i, bounds));
    container->RestoreContents(std::move(items));
  }
}

// A restored piece stands like a placed one: colliders on, sockets shown, part of its
// building, so a piece added to it later joins the same building.
void PlacePieces(BuildingHolder& holder) {
  // Children without a BuildingPiece are passed over.
  for (hearth::Transform* child : holder.GetTransform().Children())
    if (auto* piece = child->GetGameObject().GetComponent<BuildingPiece>()) {
      piece->SetState(Building::PieceState::Placed);
      holder.AddPiece(*piece);
    }
}

// A restore's limits: the count key can claim any number, but only buildings whose keys exist
// are made, and never more than a level could hold, so a damaged count cannot stall the start.
struct BuildingBudget {
  StoredBounds bounds{"[StartupItems]"};
  // Shared by all buildings of one restore: each takes its pieces off, and RestoreBuildData stops
  // once it reaches 0.
  int piecesLeft = kMaxRestoredPieces;
};

// One bad component rejects the whole position: the piece goes to the origin rather than to a mix
// of stored and zeroed coordinates.
hearth::Vector3 PlaceAt(const std::vector<hearth::Vector3>& values, std::size_t index, BuildingBudget& budget,
                        const std::string& key) {
  const hearth::Vector3 place = At(values, index, hearth::Vector3{});
  return budget.bounds.Finite(key, place) ? place : hearth::Vector3{};
}

// Gives a rotation of length 1 whatever was stored: (0, 0, 0, 2) has length 2 and becomes (0, 0,
// 0, 1). A missing, non-finite or near-zero one becomes the identity, the last because dividing by
// its length would not give a usable rotation.
hearth::Quaternion TurnAt(const std::vector<hearth::Quaternion>& values, std::size_t index, BuildingBudget& budget,
                          const std::string& key) {
  const hearth::Quaternion turn = At(values, index, hearth::Quaternion::Identity());
  if (!budget.bounds.Finite(key, turn)) return hearth::Quaternion::Identity();
  const float length = std::sqrt(turn.x * turn.x + turn.y * turn.y + turn.z * turn.z + turn.w * turn.w);
  if (length > 1e-6f) return {turn.x / length, turn.y / length, turn.z / length, turn.w / length};
  budget.bounds.Warn(key, "held a rotation of length 0; no rotation was used");
  return hearth::Quaternion::Identity();
}

// False means that the name key is absent and nothing was created. True means a holder was made,
// even if the list was empty or some of its pieces were refused.
bool RestoreBuilding(hearth::World& world, PieceSource& pieces, const std::string& level, int index,
                     const hearth::Preferences& prefs, BuildingBudget& budget, const ItemDatabase* database) {
  const std::string nameKey = WorldKeys::Building(level, index, WorldKeys::BuildName);
  if (!prefs.HasKey(nameKey)) return false;
  const std::string positionKey = WorldKeys::Building(level, index, WorldKeys::BuildPosition);
  const std::string rotationKey = WorldKeys::Building(level, index, WorldKeys::BuildRotation);
  std::vector<std::string> names = PrefArrays::GetStringArray(nameKey, prefs);
  const std::vector<hearth::Vector3> positions = PrefArrays::GetVector3Array(positionKey, prefs);
  const std::vector<hearth::Quaternion> rotations = PrefArrays::GetQuaternionArray(rotationKey, prefs);
  // Cuts the list to what the level has left, keeping the first pieces: with 100 left, a building
  // of 130 restores 100 and the budget drops to 0. This also keeps the subtraction below from
  // going negative.
  if (names.size() > static_cast<std::size_t>(budget.piecesLeft)) {
    budget.bounds.Warn(nameKey, "holds " + std::to_string(names.size()) + " pieces, more than the " +
                                    std::to_string(kMaxRestoredPieces) + " a level restores; the rest were left out");
    names.resize(static_cast<std::size_t>(budget.piecesLeft));
  }
  budget.piecesLeft -= static_cast<int>(names.size());
  if (positions.size() < names.size() || rotations.size() < names.size())
    hearth::Log::Warning("[StartupItems] - Building " + std::to_string(index) + " of " + level +
                         " has fewer places than pieces; the rest stand at the origin.");

  // Pieces wake in their places when the whole building is there, not once at the origin and
  // again where they belong.
  hearth::GameObject& root = world.CreateGameObject(std::string(WorldKeys::RestoredHolderName));
  root.SetActive(false);
  auto* holder = root.AddComponent<BuildingHolder>();
  // Saves made before pieces kept a state have no state key: every piece stands as built.
  const std::vector<std::string> states =
      PrefArrays::GetStringArray(WorldKeys::Building(level, index, WorldKeys::BuildState), prefs);
  // The values fill StoredLoot by position, so they must follow the order of its fields. The 0 is
  // `next`: each building starts at the front of its own loot arrays.
  StoredLoot loot{PrefArrays::GetStringArray(WorldKeys::Building(level, index, WorldKeys::BuildLootNames), prefs),
                  PrefArrays::GetIntArray(WorldKeys::Building(level, index, WorldKeys::BuildLootCounts), prefs),
                  PrefArrays::GetFloatArray(WorldKeys::Building(level, index, WorldKeys::BuildLootDurabilities), prefs),
                  0, WorldKeys::Building(level, index, WorldKeys::BuildLootNames)};
  for (std::size_t j = 0; j < names.size(); ++j) {
    hearth::GameObject* piece = RestorePiece(pieces, root.GetTransform(), names[j],
                                             PlaceAt(positions, j, budget, positionKey),
                                             TurnAt(rotations, j, budget, rotationKey));
    // Called even when the piece is null, because the loot position has to move on by that piece's
    // places.
    RestoreState(piece, j < states.size() ? std::string_view(states[j]) : std::string_view(), database, loot,
                 budget.bounds);
  }
  // By now each piece has its position and its door, lamp or loot state, so it wakes complete; the
  // placed state and the membership in the building follow.
  root.SetActive(true);
  PlacePieces(*holder);
  return true;
}

}  // namespace

// All or nothing: one refused value takes back everything this call queued. The tree list is part
// of it, so a refused tree list drops the buildings as well.
bool QueueBuildData(InventoryController& inventory, hearth::PreferencesBatch& batch) {
  const std::string& level = inventory.SceneName;
  const std::vector<BuildingHolder*> holders = hearth::FindObjectsOfType<BuildingHolder>(true);
  const std::size_t mark = batch.PendingCount();
  bool ok = true;
  int index = -1;
  for (std::size_t b = 0; b < holders.size(); ++b) {
    const PieceLists lists = CollectPieces(*holders[b]);
    // A building whose last piece came down in this frame goes with it.
    if (lists.names.empty() && !holders[b]->GetTransform().Children().empty()) continue;
    // Counts saved buildings, apart from the loop variable, so a skipped one leaves no gap: of
    // three holders with the second skipped, the others get 0 and 1 and the count is 2. A holder
    // that had no children at all is not skipped; it is saved with empty arrays.
    ++index;
    // The setter stands before `&& ok` so that it runs even after an earlier refusal; the other
    // way round, short-circuiting would skip it.
    ok = PrefArrays::SetStringArray(WorldKeys::Building(level, index, WorldKeys::BuildName), lists.names, batch) && ok;
    ok = PrefArrays::SetVector3Array(WorldKeys::Building(level, index, WorldKeys::BuildPosition), lists.positions,
                                     batch) && ok;
    ok = PrefArrays::SetQuaternionArray(WorldKeys::Building(level, index, WorldKeys::BuildRotation), lists.rotations,
                                        batch) && ok;
    ok = PrefArrays::SetStringArray(WorldKeys::Building(level, index, WorldKeys::BuildState), lists.states, batch) && ok;
    ok = PrefArrays::SetStringArray(WorldKeys::Building(level, index, WorldKeys::BuildLootNames), lists.lootNames,
                                    batch) && ok;
    ok = PrefArrays::SetIntArray(WorldKeys::Building(level, index, WorldKeys::BuildLootCounts), lists.lootCounts,
                                 batch) && ok;
    ok = PrefArrays::SetFloatArray(WorldKeys::Building(level, index, WorldKeys::BuildLootDurabilities),
                                   lists.lootDurabilities, batch) && ok;
  }
  // As `index` starts at -1, a level without buildings stores 0. RestoreBuildData reads no number
  // at or past this count, so keys left by an earlier save with more buildings are not picked up.
  batch.SetInt(LevelKeys::Level(level, WorldKeys::BuildingCount), index + 1);
  ok = PrefArrays::SetIntArray(LevelKeys::Level(level, WorldKeys::DestroyTrees), inventory.m_detroyTrees, batch) && ok;
  if (ok) return true;
  // Cuts back to the mark instead of clearing the batch, since the caller may have queued other
  // parts of a larger save before this one.
  batch.Truncate(mark);
  LogRefused(level, "buildings");
  return false;
}

bool QueueStonesData(InventoryController& inventory, hearth::PreferencesBatch& batch) {
  const std::string& level = inventory.SceneName;
  const std::size_t mark = batch.PendingCount();
  if (PrefArrays::SetIntArray(LevelKeys::Level(level, WorldKeys::DestroyStones), inventory.destroyStones, batch))
    return true;
  // As in QueueBuildData, parts that were queued before the mark stay in the batch.
  batch.Truncate(mark);
  LogRefused(level, "mined stones");
  return false;
}

bool WriteBuildData(InventoryController& inventory, hearth::Preferences& prefs) {
  hearth::PreferencesBatch batch = prefs.BeginBatch();
  // The short circuit keeps a refused save from being committed, and each failure is logged once,
  // by whichever half failed.
  return QueueBuildData(inventory, batch) && CommitOrLog(batch, prefs, inventory.SceneName, "buildings");
}

bool WriteStonesData(InventoryController& inventory, hearth::Preferences& prefs) {
  hearth::PreferencesBatch batch = prefs.BeginBatch();
  return QueueStonesData(inventory, batch) && CommitOrLog(batch, prefs, inventory.SceneName, "mined stones");
}

// Returns the number of buildings made, not of pieces. A count of 0 or less returns before
// anything is created in the world.
int RestoreBuildData(InventoryController& inventory, hearth::Preferences& prefs) {
  const std::string& level = inventory.SceneName;
  const std::string countKey = LevelKeys::Level(level, WorldKeys::BuildingCount);
  const int stored = prefs.GetInt(countKey);
  BuildingBudget budget;
  if (stored < 0) budget.bounds.Warn(countKey, "held " + std::to_string(stored) + ", below 0; nothing was made");
  if (stored <= 0) return 0;
  const int count = std::min(stored, kMaxRestoredBuildings);
  hearth::World& world = inventory.GetWorld();
  // Lives across the whole loop, so a template used in several buildings is still read only once.
  PieceSource pieces(world);
  int made = 0;
  // A number without keys is passed over and the loop goes on, so one lost building does not cost
  // those after it.
  for (int b = 0; b < count && budget.piecesLeft > 0; ++b)
    if (RestoreBuilding(world, pieces, level, b, prefs, budget, inventory.Database())) ++made;
  // Compares with the stored count, not the capped one, so the cap is reported too. If 5 are
  // claimed and number 3 has no name key, 4 are made and the warning names both figures.
  if (made < stored)
    budget.bounds.Warn(countKey, "claims " + std::to_string(stored) + " buildings; " + std::to_string(made) +
                                     " had their keys within the limit of " + std::to_string(kMaxRestoredBuildings) +
                                     " and were made");
  return made;
}

// Removes the stored stones from the freshly loaded level and adds them to the controller's list,
// so the next save writes them again.
int RestoreStoneData(InventoryController& inventory, hearth::Preferences& prefs) {
  const std::string key = LevelKeys::Level(inventory.SceneName, WorldKeys::DestroyStones);
  const std::vector<int> stored = PrefArrays::GetIntArray(key, prefs);
  if (stored.empty()) return 0;
  std::unordered_map<int, hearth::GameObject*> mineables;
  for (MineableObject* mineable : hearth::FindObjectsOfType<MineableObject>(true))
    mineables.emplace(mineable->GetGameObject().GetInstanceID(), &mineable->GetGameObject());
  // Only identifiers of this level's mineable objects are kept: every mined one is still in the
  // scene file, so nothing real is lost, and a damaged list cannot grow the next save.
  std::unordered_set<int> known(inventory.destroyStones.begin(), inventory.destroyStones.end());
  int destroyed = 0;
  for (const int id : stored) {
    const auto found = mineables.find(id);
    if (found == mineables.end() || found->second == nullptr) continue;
    hearth::Destroy(found->second);
    // Marks the identifier as used, so a repeated one is not destroyed or counted twice. With 7 in
    // the level and 9 unknown, a stored 7, 7, 9 destroys one object, and the warning reports 1 of
    // 3.
    found->second = nullptr;
    ++destroyed;
    // The list may already hold identifiers; the set keeps them from being added a second time.
    if (known.insert(id).second) inventory.destroyStones.push_back(id);
  }
  if (static_cast<std::size_t>(destroyed) < stored.size()) {
    StoredBounds bounds("[StartupItems]");
    bounds.Warn(key, "holds " + std::to_string(stored.size()) + " identifiers, of which " +
                         std::to_string(destroyed) + " name mineable objects of the level; the rest were dropped");
  }
  return destroyed;
}

}  // namespace Emberwild
