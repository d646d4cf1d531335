#include "levels/startup_items.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "crafting/anvil.h"
#include "crafting/smelting_station.h"
#include "hearth/log.h"
#include "hearth/preferences.h"
#include "hearth/screen.h"
#include "hearth/world.h"
#include "inventory/hotbar_rule.h"
#include "inventory/inventory_controller.h"
#include "items/item_database.h"
#include "items/item_holder.h"
#include "persistence/level_save.h"
#include "persistence/pref_arrays.h"
#include "persistence/world_save.h"
#include "player/player_event_handler.h"
#include "player/player_movement.h"
#include "player/player_vitals.h"
#include "rewards/game_tasks.h"
#include "rewards/gametask.h"
#include "rewards/main_ui.h"

namespace Emberwild {

HEARTH_STRUCT_FIELDS(ItemToAdd) {
  fields.Add("m_Name", &ItemToAdd::m_Name);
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
// follows the definition even when it changed since the save.
void RestoreDurability(ItemHolder& holder, float durability) {
  if (!holder.HasItem()) return;
  ItemProperty::Value* value = holder.CurrentItem()->GetPropertyValue(kDurability);
  if (value == nullptr) return;
  value->SetValue(ItemProperty::Type::Float, ItemProperty::Float(durability, value->Float().Default()));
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
  CheckDevice();
  InventoryController* inventory = InventoryController::Instance();
  if (inventory == nullptr || inventory->SceneName.empty()) {
    hearth::Log::Error("[StartupItems] - The level has no inventory controller with a level name: nothing restored.");
    return;
  }
  m_Level = inventory->SceneName;
  getBuildData();
  getStoneData();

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
  if (!prefs.HasKey(Key(LevelKeys::InventoryItems)) || !prefs.HasKey(Key(LevelKeys::InventoryCounts))) return;
  const std::vector<std::string> names = PrefArrays::GetStringArray(Key(LevelKeys::InventoryItems), prefs);
  const std::vector<int> counts = PrefArrays::GetIntArray(Key(LevelKeys::InventoryCounts), prefs);
  const bool hasDurabilities = prefs.HasKey(Key(LevelKeys::InventoryDurabilities));
  const std::vector<float> durabilities = PrefArrays::GetFloatArray(Key(LevelKeys::InventoryDurabilities), prefs);
  for (std::size_t i = 0; i < names.size(); ++i) {
    // Jewels mirror the wallet and are added after the restore.
    if (names[i] == kJewel) continue;
    const int* count = At(counts, i);
    // A count below 1 is no stack: nothing to add, and the holder of this index is left alone.
    if (count == nullptr || *count <= 0) continue;
    int added = 0;
    if (inventory.AddItemToCollection(names[i], *count, kInventory, added)) ++m_Report.inventoryEntries;
    // The game looks at holder i, the entry's index, not at the holder the item went to: after
    // a skipped "Jewel" the saved durability finds an empty holder and the item keeps its own.
    const std::shared_ptr<ItemHolder>* holder = At(inventory.m_InventoryCollection, i);
    const float* durability = At(durabilities, i);
    if (hasDurabilities && holder != nullptr && *holder != nullptr && durability != nullptr)
      RestoreDurability(**holder, *durability);
  }
}

void StartupItems::RestoreHotbar(InventoryController& inventory) {
  const hearth::Preferences& prefs = GetWorld().Prefs();
  if (!prefs.HasKey(Key(LevelKeys::HotbarItems))) return;
  const std::vector<std::string> names = PrefArrays::GetStringArray(Key(LevelKeys::HotbarItems), prefs);
  const std::vector<int> counts = PrefArrays::GetIntArray(Key(LevelKeys::HotbarCounts), prefs);
  const std::vector<float> durabilities = PrefArrays::GetFloatArray(Key(LevelKeys::HotbarDurabilities), prefs);
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::shared_ptr<ItemHolder>* holder = At(inventory.m_HotbarCollection, i);
    if (holder == nullptr || *holder == nullptr) break;
    const int* count = At(counts, i);
    if (HotbarRefuses(names[i])) {
      // A save from before the hotbar refused them: jewels come from the wallet after the
      // restore, and a gene box is kept in the bag rather than lost.
      int added = 0;
      if (names[i] != kJewel && count != nullptr && *count > 0)
        inventory.AddItemToCollection(names[i], *count, kInventory, added);
      continue;
    }
    if (count != nullptr && Put(inventory, *holder, names[i], *count)) ++m_Report.hotbarEntries;
    const float* durability = At(durabilities, i);
    if (names[i] != LevelKeys::EmptyHolder && durability != nullptr) RestoreDurability(**holder, *durability);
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
  if (prefs.HasKey(Key(LevelKeys::PlayerPosition))) {
    const hearth::Vector3 local = PrefArrays::GetVector3(Key(LevelKeys::PlayerPosition), prefs);
    hearth::Transform& transform = player->GetTransform();
    // The movement keeps its own body; moving only the transform would be undone at its next step.
    if (auto* movement = player->GetComponent<PlayerMovement>()) {
      const hearth::Vector3 world = transform.Parent() != nullptr ? transform.Parent()->TransformPoint(local) : local;
      movement->Teleport(world, movement->Yaw());
    } else {
      transform.SetLocalPosition(local);
    }
  }
  PlayerEventHandler* hub = player->GetComponentInParent<PlayerEventHandler>(true);
  if (hub == nullptr) return;
  if (prefs.HasKey(Key(LevelKeys::PlayerThirst))) hub->Thirst.Set(prefs.GetFloat(Key(LevelKeys::PlayerThirst)));
  if (prefs.HasKey(Key(LevelKeys::PlayerHealth))) hub->Health.Set(prefs.GetFloat(Key(LevelKeys::PlayerHealth)));
  if (prefs.HasKey(Key(LevelKeys::PlayerHunger))) hub->Hunger.Set(prefs.GetFloat(Key(LevelKeys::PlayerHunger)));
}

void StartupItems::RestoreAnvil(InventoryController& inventory) {
  const hearth::Preferences& prefs = GetWorld().Prefs();
  const bool input = prefs.HasKey(Key(LevelKeys::AnvilInputName));
  const bool result = prefs.HasKey(Key(LevelKeys::AnvilResultName));
  if (!input && !result) return;
  auto* anvil = static_cast<Anvil*>(GetWorld().FindObjectOfType(Anvil::StaticType(), true));
  if (anvil == nullptr) return;
  if (input && Put(inventory, anvil->InputHolder(), prefs.GetString(Key(LevelKeys::AnvilInputName)), 1) &&
      prefs.HasKey(Key(LevelKeys::AnvilInputDurability)))
    RestoreDurability(*anvil->InputHolder(), prefs.GetFloat(Key(LevelKeys::AnvilInputDurability)));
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
    if (prefs.HasKey(key(LevelKeys::SmeltInputName)))
      Put(inventory, station.InputSlot(), prefs.GetString(key(LevelKeys::SmeltInputName)),
          prefs.GetInt(key(LevelKeys::SmeltInputCount)));
    if (prefs.HasKey(key(LevelKeys::SmeltFuelName)))
      Put(inventory, station.FuelSlot(), prefs.GetString(key(LevelKeys::SmeltFuelName)),
          prefs.GetInt(key(LevelKeys::SmeltFuelCount)));
    if (!prefs.HasKey(key(LevelKeys::SmeltLootNames))) continue;
    const std::vector<std::string> names = PrefArrays::GetStringArray(key(LevelKeys::SmeltLootNames), prefs);
    const std::vector<int> counts = PrefArrays::GetIntArray(key(LevelKeys::SmeltLootCounts), prefs);
    const std::vector<std::shared_ptr<ItemHolder>>& loot = station.LootSlots();
    for (std::size_t j = 0; j < names.size() && j < loot.size(); ++j)
      if (const int* count = At(counts, j)) Put(inventory, loot[j], names[j], *count);
  }
}

void StartupItems::RestoreEquipment(InventoryController& inventory) {
  const hearth::Preferences& prefs = GetWorld().Prefs();
  if (!prefs.HasKey(Key(LevelKeys::EquipmentItems)) || !prefs.HasKey(Key(LevelKeys::EquipmentDurabilities))) return;
  const std::vector<std::string> names = PrefArrays::GetStringArray(Key(LevelKeys::EquipmentItems), prefs);
  const std::vector<float> durabilities = PrefArrays::GetFloatArray(Key(LevelKeys::EquipmentDurabilities), prefs);
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::shared_ptr<ItemHolder>* holder = At(inventory.m_EquipmentHolders, i);
    if (holder == nullptr || *holder == nullptr) break;
    Put(inventory, *holder, names[i], 1);
    if (const float* durability = At(durabilities, i)) RestoreDurability(**holder, *durability);
  }
}

}  // namespace Emberwild
