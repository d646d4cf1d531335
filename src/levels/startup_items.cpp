#include "levels/startup_items.h"

#include <algorithm>
#include <cmath>
#include <cctype>
#include <memory>

#include "crafting/anvil.h"
#include "crafting/smelting_station.h"
#include "hearth/log.h"
#include "hearth/preferences.h"
#include "hearth/screen.h"
#include "hearth/world.h"
#include "hub/player_event_handler.h"
#include "inventory/hotbar_rule.h"
#include "inventory/inventory_controller.h"
#include "items/item_database.h"
#include "items/item_holder.h"
#include "items/savable_item.h"
#include "persistence/dropped_items.h"
#include "persistence/level_save.h"
#include "persistence/world_save.h"
#include "player/player_movement.h"
#include "player/player_vitals.h"
#include "rewards/game_tasks.h"
#include "rewards/gametask.h"
#include "rewards/main_ui.h"
#include "storage/pref_arrays.h"
#include "storage/stored_bounds.h"

namespace Emberwild {

HEARTH_STRUCT_FIELDS(ItemToAdd) {
  fields.Add("m_Name", &ItemToAdd::m_Name).Names(kItemNames);
  fields.Add("m_Count", &ItemToAdd::m_Count);
}

HEARTH_REGISTER(StartupItems) {
  fields.Add("m_InventoryItems", &StartupItems::m_InventoryItems);
  fields.Add("m_HotbarItems", &StartupItems::m_HotbarItems);
  fields.Handler("getBuildData", &StartupItems::getBuildData);
  fields.Handler("getStoneData", &StartupItems::getStoneData);
}

namespace {

constexpr const char* kDurability = "Durability";
constexpr const char* kInventory = "Inventory";
constexpr const char* kHotbar = "Hotbar";
constexpr const char* kJewel = "Jewel";
// The top of thirst, health and hunger.
constexpr float kVitalTop = 100;

std::string Trimmed(const std::string& text) {
  const auto space = [](unsigned char c) { return std::isspace(c) != 0; };
  auto begin = std::find_if_not(text.begin(), text.end(), space);
  auto end = std::find_if_not(text.rbegin(), text.rend(), space).base();
  return begin < end ? std::string(begin, end) : std::string();
}

bool IsIpad(const std::string& model) {
  std::string lower = Trimmed(model);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return lower.rfind("ipad", 0) == 0;
}

// Only the current value comes back: the default stays the item's own, so the wear ratio
// follows the definition even when it changed since the save. The value is held within 0 and
// that default; one that is not a number leaves the item's own.
void RestoreDurability(ItemHolder& holder, float durability, StoredBounds& bounds, const std::string& key) {
  if (!holder.HasItem()) return;
  ItemProperty::Value* value = holder.CurrentItem()->GetPropertyValue(kDurability);
  if (value == nullptr || !bounds.Finite(key, durability)) return;
  const float top = std::max(value->Float().Default(), 0.0f);
  const float bounded = bounds.Clamp(key, durability, 0, top, durability);
  value->SetValue(ItemProperty::Type::Float, ItemProperty::Float(bounded, value->Float().Default()));
  holder.Updated.Send(holder);
}

const ItemData* Known(const InventoryController& inventory, const std::string& name) {
  const ItemData* data = nullptr;
  const ItemDatabase* database = inventory.Database();
  if (database == nullptr || !database->FindItemByName(name, data)) return nullptr;
  return data;
}

// Puts `amount` of a known item into an empty or matching holder; unknown names ("null", "")
// and missing holders leave it as it is.
bool Put(const InventoryController& inventory, const std::shared_ptr<ItemHolder>& holder, const std::string& name,
         int amount) {
  const ItemData* data = Known(inventory, name);
  if (holder == nullptr || data == nullptr || amount <= 0) return false;
  int added = 0;
  return holder->TryAddItem(*data, amount, added);
}

template <typename T>
const T* At(const std::vector<T>& list, std::size_t index) {
  return index < list.size() ? &list[index] : nullptr;
}

// How many of a stored entry may come back: at most one stack of the item; none for a count
// below 1 of a known item (warned of) or for an unknown name ("null", "", a removed item).
int StackOf(const InventoryController& inventory, StoredBounds& bounds, const std::string& key,
            const std::string& name, int count) {
  const ItemData* data = Known(inventory, name);
  if (data == nullptr) return 0;
  if (count < 1) {
    bounds.Warn(key, "held " + std::to_string(count) + " for " + name + ", no stack; the entry was skipped");
    return 0;
  }
  return bounds.Clamp(key, count, 1, std::max(data->StackSize(), 1));
}

std::vector<std::shared_ptr<SavableItem>> ItemsOf(const std::vector<std::shared_ptr<ItemHolder>>& holders) {
  std::vector<std::shared_ptr<SavableItem>> items;
  items.reserve(holders.size());
  for (const std::shared_ptr<ItemHolder>& holder : holders)
    items.push_back(holder != nullptr ? holder->CurrentItem() : nullptr);
  return items;
}

// The holder that received a new item since `before` was taken; null when the add only grew
// a stack that was already there (that item keeps its own values).
ItemHolder* FirstNewItem(const std::vector<std::shared_ptr<ItemHolder>>& holders,
                         const std::vector<std::shared_ptr<SavableItem>>& before) {
  for (std::size_t i = 0; i < holders.size() && i < before.size(); ++i) {
    if (holders[i] == nullptr || !holders[i]->HasItem()) continue;
    if (holders[i]->CurrentItem() != before[i]) return holders[i].get();
  }
  return nullptr;
}

// Entries past the last place have nowhere to go.
template <typename T>
std::size_t Placeable(const std::vector<T>& entries, std::size_t places, StoredBounds& bounds, const std::string& key) {
  if (entries.size() <= places) return entries.size();
  bounds.Warn(key, "holds " + std::to_string(entries.size()) + " entries for " + std::to_string(places) +
                       " places; the rest were skipped");
  return places;
}

hearth::GameObject* FindPlayer(hearth::World& world, InventoryController& inventory) {
  // The scenes leave the reference empty; the save looks the player up the same way.
  if (!inventory.player) {
    if (auto* vitals = static_cast<PlayerVitals*>(world.FindObjectOfType(PlayerVitals::StaticType(), true)))
      inventory.player = &vitals->GetGameObject();
  }
  return inventory.player.Get();
}

}  // namespace

std::string StartupItems::Key(std::string_view suffix) const { return LevelKeys::Level(m_Level, suffix); }

void StartupItems::Start() {
  m_Report = {};
  m_Bounds.Reset();
  CheckDevice();
  InventoryController* inventory = InventoryController::Instance();
  if (inventory == nullptr || inventory->SceneName.empty()) {
    hearth::Log::Error("[StartupItems] - The level has no inventory controller with a level name: nothing restored.");
    return;
  }
  m_Level = inventory->SceneName;
  getBuildData();
  getStoneData();
  m_Report.droppedItems = RestoreDroppedItems(*inventory, GetWorld().Prefs());

  const hearth::Preferences& prefs = GetWorld().Prefs();
  const int jewels = MainUi::myJewels;
  const bool firstVisit = !prefs.HasKey(Key(LevelKeys::InventoryItems)) && !prefs.HasKey(Key(LevelKeys::InventoryCounts));
  m_Report.firstVisit = firstVisit;

  RestoreInventory(*inventory);
  RestoreHotbar(*inventory);
  StartRoutine(getPlayerinfo());
  StartRoutine(loadRepairEquipItem());
  GiveJewels(*inventory, jewels);
  if (firstVisit) GiveStartingInventory(*inventory);
  GiveStartingHotbar(*inventory);
  ShowCollectibleCount(*inventory);
}

void StartupItems::CheckDevice() {
  if (!IsIpad(hearth::Screen::DeviceModel())) return;
  hearth::Screen::SetResolution(hearth::Screen::Width() / 2, hearth::Screen::Height() / 2, true);
  m_Report.resolutionHalved = true;
}

void StartupItems::getBuildData() {
  InventoryController* inventory = InventoryController::Instance();
  if (inventory == nullptr) return;
  m_Report.buildings = RestoreBuildData(*inventory, GetWorld().Prefs());
}

void StartupItems::getStoneData() {
  InventoryController* inventory = InventoryController::Instance();
  if (inventory == nullptr) return;
  m_Report.stones = RestoreStoneData(*inventory, GetWorld().Prefs());
}

// Both arrays must be there; an entry without a count is left out rather than read past the end.
void StartupItems::RestoreInventory(InventoryController& inventory) {
  const hearth::Preferences& prefs = GetWorld().Prefs();
  const std::string namesKey = Key(LevelKeys::InventoryItems);
  const std::string countsKey = Key(LevelKeys::InventoryCounts);
  const std::string durabilitiesKey = Key(LevelKeys::InventoryDurabilities);
  if (!prefs.HasKey(namesKey) || !prefs.HasKey(countsKey)) return;
  const std::vector<std::string> names = PrefArrays::GetStringArray(namesKey, prefs);
  const std::vector<int> counts = PrefArrays::GetIntArray(countsKey, prefs);
  const bool hasDurabilities = prefs.HasKey(durabilitiesKey);
  const std::vector<float> durabilities = PrefArrays::GetFloatArray(durabilitiesKey, prefs);
  const std::size_t entries = Placeable(names, inventory.m_InventoryCollection.size(), m_Bounds, namesKey);
  for (std::size_t i = 0; i < entries; ++i) {
    // Jewels mirror the wallet and are added after the restore.
    if (names[i] == kJewel) continue;
    const int* count = At(counts, i);
    // A count below 1 is no stack: nothing to add, and the holder of this index is left alone.
    const int amount = count != nullptr ? StackOf(inventory, m_Bounds, countsKey, names[i], *count) : 0;
    if (amount <= 0) continue;
    const std::vector<std::shared_ptr<SavableItem>> before = ItemsOf(inventory.m_InventoryCollection);
    int added = 0;
    if (inventory.AddItemToCollection(names[i], amount, kInventory, added)) ++m_Report.inventoryEntries;
    // The entry's index is not its holder: a skipped "Jewel" or a merged stack moves every later
    // item down, and holder i would then be empty or hold another item.
    ItemHolder* holder = FirstNewItem(inventory.m_InventoryCollection, before);
    const float* durability = At(durabilities, i);
    if (hasDurabilities && holder != nullptr && durability != nullptr)
      RestoreDurability(*holder, *durability, m_Bounds, durabilitiesKey);
  }
}

void StartupItems::RestoreHotbar(InventoryController& inventory) {
  const hearth::Preferences& prefs = GetWorld().Prefs();
  const std::string namesKey = Key(LevelKeys::HotbarItems);
  const std::string countsKey = Key(LevelKeys::HotbarCounts);
  const std::string durabilitiesKey = Key(LevelKeys::HotbarDurabilities);
  if (!prefs.HasKey(namesKey)) return;
  const std::vector<std::string> names = PrefArrays::GetStringArray(namesKey, prefs);
  const std::vector<int> counts = PrefArrays::GetIntArray(countsKey, prefs);
  const std::vector<float> durabilities = PrefArrays::GetFloatArray(durabilitiesKey, prefs);
  const std::size_t entries = Placeable(names, inventory.m_HotbarCollection.size(), m_Bounds, namesKey);
  for (std::size_t i = 0; i < entries; ++i) {
    const std::shared_ptr<ItemHolder>& holder = inventory.m_HotbarCollection[i];
    if (holder == nullptr) break;
    const int* count = At(counts, i);
    const int amount = count != nullptr ? StackOf(inventory, m_Bounds, countsKey, names[i], *count) : 0;
    if (HotbarRefuses(names[i])) {
      // A save from before the hotbar refused them: jewels come from the wallet after the
      // restore, and a gene box is kept in the bag rather than lost.
      int added = 0;
      if (names[i] != kJewel && amount > 0) inventory.AddItemToCollection(names[i], amount, kInventory, added);
      continue;
    }
    if (Put(inventory, holder, names[i], amount)) ++m_Report.hotbarEntries;
    const float* durability = At(durabilities, i);
    if (names[i] != LevelKeys::EmptyHolder && durability != nullptr)
      RestoreDurability(*holder, *durability, m_Bounds, durabilitiesKey);
  }
}

// One stack mirrors the wallet, as the wallet's own publishing keeps it: adding the count as
// items would fill the bag with full stacks for a wallet above the stack size.
void StartupItems::GiveJewels(InventoryController& inventory, int jewels) {
  m_Report.jewels = jewels;
  if (jewels <= 0) return;
  int added = 0;
  if (!inventory.AddItemToCollection(kJewel, 1, kInventory, added)) return;
  for (const std::shared_ptr<ItemHolder>& holder : inventory.m_InventoryCollection)
    if (holder->HasItem() && holder->CurrentItem()->Name() == kJewel) {
      holder->CurrentItem()->SetCurrentInStack(jewels);
      return;
    }
}

void StartupItems::GiveStartingInventory(InventoryController& inventory) {
  for (const ItemToAdd& entry : m_InventoryItems) {
    if (entry.Count() <= 0) continue;
    int added = 0;
    inventory.AddItemToCollection(entry.Name(), entry.Count(), kInventory, added);
  }
}

void StartupItems::GiveStartingHotbar(InventoryController& inventory) {
  for (const ItemToAdd& entry : m_HotbarItems) {
    if (entry.Count() <= 0) continue;
    int added = 0;
    inventory.AddItemToCollection(entry.Name(), entry.Count(), kHotbar, added);
  }
}

void StartupItems::ShowCollectibleCount(InventoryController& inventory) {
  const std::string_view collectible = CollectibleOf(m_Level);
  Gametask* tasks = Gametask::Instance();
  if (collectible.empty() || tasks == nullptr || !tasks->genboxCount) return;
  const int count = inventory.GetItemCount(collectible);
  if (count > 0) tasks->genboxCount->m_Text = std::to_string(count);
}

// ---------------------------------------------------------------- stepped routines

// The waits let the player's movement, the anvil and the stations finish their own first
// frames (the anvil and the stations make their holders then) before their keys come back.
hearth::Routine StartupItems::getPlayerinfo() {
  co_await hearth::WaitSeconds(0.1);
  if (InventoryController* inventory = InventoryController::Instance()) RestorePlayer(*inventory);
  m_Report.playerRestored = true;
}

hearth::Routine StartupItems::loadRepairEquipItem() {
  co_await hearth::WaitSeconds(0.5);
  if (InventoryController* inventory = InventoryController::Instance()) {
    RestoreAnvil(*inventory);
    RestoreStations(*inventory);
    RestoreEquipment(*inventory);
  }
  m_Report.equipmentRestored = true;
}

void StartupItems::RestorePlayer(InventoryController& inventory) {
  const hearth::Preferences& prefs = GetWorld().Prefs();
  hearth::GameObject* player = FindPlayer(GetWorld(), inventory);
  if (player == nullptr) {
    hearth::Log::Warning("[StartupItems] - The level has no player: its position and vitals were not restored.");
    return;
  }
  const std::string positionKey = Key(LevelKeys::PlayerPosition);
  if (prefs.HasKey(positionKey)) {
    const hearth::Vector3 local = PrefArrays::GetVector3(positionKey, prefs);
    // A place that is not a number would leave the player nowhere; the scene's start stays.
    if (m_Bounds.Finite(positionKey, local)) Teleport(*player, local);
  }
  PlayerEventHandler* hub = player->GetComponentInParent<PlayerEventHandler>(true);
  if (hub == nullptr) return;
  RestoreVital(hub->Thirst, LevelKeys::PlayerThirst);
  RestoreVital(hub->Health, LevelKeys::PlayerHealth);
  RestoreVital(hub->Hunger, LevelKeys::PlayerHunger);
  const std::string sleepKey = Key(LevelKeys::PlayerSleepPosition);
  if (prefs.HasKey(sleepKey)) {
    const hearth::Vector3 slept = PrefArrays::GetVector3(sleepKey, prefs);
    // A place that is not a number would send a respawn nowhere: the spawn points serve instead.
    if (m_Bounds.Finite(sleepKey, slept)) hub->LastSleepPosition.Set(slept);
  }
}

// The movement keeps its own body; moving only the transform would be undone at its next step.
void StartupItems::Teleport(hearth::GameObject& player, hearth::Vector3 local) {
  hearth::Transform& transform = player.GetTransform();
  if (auto* movement = player.GetComponent<PlayerMovement>()) {
    const hearth::Vector3 world = transform.Parent() != nullptr ? transform.Parent()->TransformPoint(local) : local;
    movement->Teleport(world, movement->Yaw());
  } else {
    transform.SetLocalPosition(local);
  }
}

// The vitals live within 0..100; a stored value that is not a number leaves the hub's own.
void StartupItems::RestoreVital(Value<float>& vital, std::string_view suffix) {
  const hearth::Preferences& prefs = GetWorld().Prefs();
  const std::string key = Key(suffix);
  if (!prefs.HasKey(key)) return;
  const float stored = prefs.GetFloat(key);
  if (m_Bounds.Finite(key, stored)) vital.Set(m_Bounds.Clamp(key, stored, 0, kVitalTop, stored));
}

void StartupItems::RestoreAnvil(InventoryController& inventory) {
  const hearth::Preferences& prefs = GetWorld().Prefs();
  const bool input = prefs.HasKey(Key(LevelKeys::AnvilInputName));
  const bool result = prefs.HasKey(Key(LevelKeys::AnvilResultName));
  if (!input && !result) return;
  auto* anvil = static_cast<Anvil*>(GetWorld().FindObjectOfType(Anvil::StaticType(), true));
  if (anvil == nullptr) return;
  const std::string durabilityKey = Key(LevelKeys::AnvilInputDurability);
  if (input && Put(inventory, anvil->InputHolder(), prefs.GetString(Key(LevelKeys::AnvilInputName)), 1) &&
      prefs.HasKey(durabilityKey))
    RestoreDurability(*anvil->InputHolder(), prefs.GetFloat(durabilityKey), m_Bounds, durabilityKey);
  if (result) Put(inventory, anvil->ResultHolder(), prefs.GetString(Key(LevelKeys::AnvilResultName)), 1);
}

void StartupItems::RestoreStations(InventoryController& inventory) {
  const hearth::Preferences& prefs = GetWorld().Prefs();
  const std::vector<SmeltingStation*> stations = FindSmeltingStations(GetWorld());
  for (std::size_t s = 0; s < stations.size(); ++s) {
    SmeltingStation& station = *stations[s];
    const auto key = [&](std::string_view suffix) {
      return LevelKeys::Station(m_Level, static_cast<int>(s), suffix);
    };
    RestoreStationPlace(inventory, station.InputSlot(), key(LevelKeys::SmeltInputName),
                        key(LevelKeys::SmeltInputCount));
    RestoreStationPlace(inventory, station.FuelSlot(), key(LevelKeys::SmeltFuelName), key(LevelKeys::SmeltFuelCount));
    const std::string namesKey = key(LevelKeys::SmeltLootNames);
    const std::string countsKey = key(LevelKeys::SmeltLootCounts);
    if (!prefs.HasKey(namesKey)) continue;
    const std::vector<std::string> names = PrefArrays::GetStringArray(namesKey, prefs);
    const std::vector<int> counts = PrefArrays::GetIntArray(countsKey, prefs);
    const std::vector<std::shared_ptr<ItemHolder>>& loot = station.LootSlots();
    const std::size_t entries = Placeable(names, loot.size(), m_Bounds, namesKey);
    for (std::size_t j = 0; j < entries; ++j)
      if (const int* count = At(counts, j))
        Put(inventory, loot[j], names[j], StackOf(inventory, m_Bounds, countsKey, names[j], *count));
  }
}

void StartupItems::RestoreStationPlace(InventoryController& inventory, const std::shared_ptr<ItemHolder>& place,
                                       const std::string& nameKey, const std::string& countKey) {
  const hearth::Preferences& prefs = GetWorld().Prefs();
  if (!prefs.HasKey(nameKey)) return;
  const std::string name = prefs.GetString(nameKey);
  Put(inventory, place, name, StackOf(inventory, m_Bounds, countKey, name, prefs.GetInt(countKey)));
}

void StartupItems::RestoreEquipment(InventoryController& inventory) {
  const hearth::Preferences& prefs = GetWorld().Prefs();
  const std::string namesKey = Key(LevelKeys::EquipmentItems);
  const std::string durabilitiesKey = Key(LevelKeys::EquipmentDurabilities);
  if (!prefs.HasKey(namesKey) || !prefs.HasKey(durabilitiesKey)) return;
  const std::vector<std::string> names = PrefArrays::GetStringArray(namesKey, prefs);
  const std::vector<float> durabilities = PrefArrays::GetFloatArray(durabilitiesKey, prefs);
  const std::size_t entries = Placeable(names, inventory.m_EquipmentHolders.size(), m_Bounds, namesKey);
  for (std::size_t i = 0; i < entries; ++i) {
    const std::shared_ptr<ItemHolder>& holder = inventory.m_EquipmentHolders[i];
    if (holder == nullptr) break;
    Put(inventory, holder, names[i], 1);
    if (const float* durability = At(durabilities, i)) RestoreDurability(*holder, *durability, m_Bounds, durabilitiesKey);
  }
}

}  // namespace Emberwild
