#include "persistence/level_save.h"

#include <algorithm>
#include <memory>

#include "atmosphere/time_of_day.h"
#include "building/building_piece.h"
#include "crafting/anvil.h"
#include "crafting/smelting_station.h"
#include "hearth/log.h"
#include "hearth/preferences.h"
#include "hearth/world.h"
#include "hub/player_event_handler.h"
#include "inventory/hotbar_rule.h"
#include "inventory/inventory_controller.h"
#include "items/item_holder.h"
#include "persistence/dropped_items.h"
#include "persistence/world_save.h"
#include "player/player_vitals.h"
#include "rewards/main_ui.h"
#include "storage/pref_arrays.h"

namespace Emberwild {

namespace {

constexpr const char* kDurability = "Durability";
// More stations than a level holds could only come from a damaged store.
constexpr int kMaxForgottenStations = 256;

// A station or the anvil makes its holders on its first frame: before that there are none,
// and a missing holder saves as an empty one.
const SavableItem* ItemOf(const std::shared_ptr<ItemHolder>& holder) {
  return holder && holder->HasItem() ? holder->CurrentItem().get() : nullptr;
}

// Without the property the durability is 0. Equipment goes through here too: a piece without
// durability is not provided for by the game, and 0 is what the restore can live with.
float DurabilityOf(const SavableItem& item) {
  const ItemProperty::Value* durability = item.GetPropertyValue(kDurability);
  return durability != nullptr ? durability->Float().Current() : 0.0f;
}

struct Lists {
  std::vector<std::string> inventoryNames;
  std::vector<int> inventoryCounts;
  std::vector<float> inventoryDurabilities;
  std::vector<std::string> equipmentNames;
  std::vector<float> equipmentDurabilities;
  std::vector<std::string> hotbarNames;
  std::vector<int> hotbarCounts;
  std::vector<float> hotbarDurabilities;
};

Lists CollectLists(const InventoryController& inventory) {
  Lists lists;
  for (const std::shared_ptr<ItemHolder>& holder : inventory.m_InventoryCollection) {
    const SavableItem* item = ItemOf(holder);
    if (item == nullptr) continue;
    lists.inventoryNames.push_back(item->Name());
    lists.inventoryCounts.push_back(item->CurrentInStack());
    lists.inventoryDurabilities.push_back(DurabilityOf(*item));
  }
  for (const std::shared_ptr<ItemHolder>& holder : inventory.m_EquipmentHolders) {
    const SavableItem* item = ItemOf(holder);
    lists.equipmentNames.emplace_back(item != nullptr ? item->Name() : std::string(LevelKeys::EmptyHolder));
    lists.equipmentDurabilities.push_back(item != nullptr ? DurabilityOf(*item) : 0.0f);
  }
  for (const std::shared_ptr<ItemHolder>& holder : inventory.m_HotbarCollection) {
    const SavableItem* item = ItemOf(holder);
    lists.hotbarNames.emplace_back(item != nullptr ? item->Name() : std::string(LevelKeys::EmptyHolder));
    lists.hotbarCounts.push_back(item != nullptr ? item->CurrentInStack() : 0);
    lists.hotbarDurabilities.push_back(item != nullptr ? DurabilityOf(*item) : 0.0f);
  }
  return lists;
}

float DefaultDurabilityOf(const ItemData& item) {
  for (const ItemProperty::Value& value : item.PropertyValues())
    if (value.Name() == kDurability) return value.Float().Default();
  return 0.0f;
}

// Tops up the saved bag's stacks of the item, then fills new entries while the bag has room,
// then tops up the hotbar's stacks and fills its empty places, as the restore's first-fit adds
// would; what is left is returned.
int KeepInSavedBag(const ItemData& item, int amount, std::size_t bagSize, Lists& lists) {
  const int stack = std::max(item.StackSize(), 1);
  const auto topUp = [&](const std::vector<std::string>& names, std::vector<int>& counts) {
    for (std::size_t i = 0; i < names.size() && amount > 0; ++i) {
      if (names[i] != item.Name() || counts[i] >= stack) continue;
      const int added = std::min(stack - counts[i], amount);
      counts[i] += added;
      amount -= added;
    }
  };
  topUp(lists.inventoryNames, lists.inventoryCounts);
  while (amount > 0 && lists.inventoryNames.size() < bagSize) {
    const int added = std::min(stack, amount);
    lists.inventoryNames.push_back(item.Name());
    lists.inventoryCounts.push_back(added);
    lists.inventoryDurabilities.push_back(DefaultDurabilityOf(item));
    amount -= added;
  }
  if (HotbarRefuses(item.Name())) return amount;
  topUp(lists.hotbarNames, lists.hotbarCounts);
  for (std::size_t i = 0; i < lists.hotbarNames.size() && amount > 0; ++i) {
    if (lists.hotbarNames[i] != LevelKeys::EmptyHolder) continue;
    const int added = std::min(stack, amount);
    lists.hotbarNames[i] = item.Name();
    lists.hotbarCounts[i] = added;
    lists.hotbarDurabilities[i] = DefaultDurabilityOf(item);
    amount -= added;
  }
  return amount;
}

// What the player owns outside the holders (the ingredients of unfinished craft orders) is
// saved as if it were back in the bag, so a level left before they finish loses none of it;
// what the saved bag and hotbar have no room for is saved as lying beside the player, as a
// refund with no room would be dropped. Answers those entries.
DroppedItemLists AddPendingItems(InventoryController& inventory, Lists& lists) {
  DroppedItemLists beside;
  std::vector<PendingItems> pending;
  inventory.CollectPendingItems.Send(pending);
  for (const PendingItems& entry : pending) {
    if (entry.item == nullptr || entry.amount <= 0) continue;
    int left = KeepInSavedBag(*entry.item, entry.amount, inventory.m_InventoryCollection.size(), lists);
    const int stack = std::max(entry.item->StackSize(), 1);
    while (left > 0 && inventory.CanLieInWorld(*entry.item)) {
      const int count = std::min(stack, left);
      beside.names.push_back(entry.item->Name());
      beside.counts.push_back(count);
      beside.durabilities.push_back(DefaultDurabilityOf(*entry.item));
      beside.positions.push_back(BesidePlayer(inventory, static_cast<int>(beside.names.size()) - 1));
      beside.rotations.push_back(hearth::Quaternion::Identity());
      left -= count;
    }
    if (left > 0)
      hearth::Log::Warning("[InventoryController] - The save has no place for " + std::to_string(left) + " x " +
                           entry.item->Name() + " of an unfinished craft order.");
  }
  return beside;
}

// One save's writes, queued; a single refused value spoils the whole save, so that the
// store never holds half of one save beside half of another.
class SaveWriter {
 public:
  SaveWriter(hearth::PreferencesBatch& batch, std::string_view levelName)
      : m_Batch(batch), m_Mark(batch.PendingCount()), m_Level(levelName) {}

  std::string Key(std::string_view suffix) const { return LevelKeys::Level(m_Level, suffix); }
  std::string Key(int station, std::string_view suffix) const { return LevelKeys::Station(m_Level, station, suffix); }

  void Text(const std::string& key, std::string_view value) { m_Batch.SetString(key, value); }
  void Delete(const std::string& key) { m_Batch.DeleteKey(key); }
  void Int(const std::string& key, int value) { m_Batch.SetInt(key, value); }
  void Float(const std::string& key, float value) { m_Batch.SetFloat(key, value); }
  void Texts(const std::string& key, const std::vector<std::string>& values) {
    m_Ok = PrefArrays::SetStringArray(key, values, m_Batch) && m_Ok;
  }
  void Ints(const std::string& key, const std::vector<int>& values) {
    m_Ok = PrefArrays::SetIntArray(key, values, m_Batch) && m_Ok;
  }
  void Floats(const std::string& key, const std::vector<float>& values) {
    m_Ok = PrefArrays::SetFloatArray(key, values, m_Batch) && m_Ok;
  }
  void Position(const std::string& key, hearth::Vector3 value) {
    m_Ok = PrefArrays::SetVector3(key, value, m_Batch) && m_Ok;
  }
  void DroppedItems(hearth::World& world, const DroppedItemLists& extra) {
    m_Ok = QueueDroppedItems(world, m_Level, m_Batch, &extra) && m_Ok;
  }

  // A refused value takes back this save's writes, and only these.
  bool Finish() {
    if (m_Ok) return true;
    m_Batch.Truncate(m_Mark);
    hearth::Log::Error("[InventoryController] - The level " + m_Level + " was not saved: a value was refused.");
    return false;
  }

 private:
  hearth::PreferencesBatch& m_Batch;
  std::size_t m_Mark = 0;
  std::string m_Level;
  bool m_Ok = true;
};

void WriteAnvil(hearth::World& world, SaveWriter& out) {
  auto* anvil = static_cast<Anvil*>(world.FindObjectOfType(Anvil::StaticType(), true));
  // A level without an anvil keeps whatever its keys held.
  if (anvil == nullptr) return;
  if (const SavableItem* input = ItemOf(anvil->InputHolder())) {
    out.Text(out.Key(LevelKeys::AnvilInputName), input->Name());
    out.Float(out.Key(LevelKeys::AnvilInputDurability), DurabilityOf(*input));
  } else {
    out.Text(out.Key(LevelKeys::AnvilInputName), "");
  }
  const SavableItem* result = ItemOf(anvil->ResultHolder());
  out.Text(out.Key(LevelKeys::AnvilResultName), result != nullptr ? result->Name() : std::string());
}

void WriteStation(const SmeltingStation& station, int index, SaveWriter& out) {
  const SavableItem* input = ItemOf(station.InputSlot());
  out.Text(out.Key(index, LevelKeys::SmeltInputName), input != nullptr ? input->Name() : std::string());
  out.Int(out.Key(index, LevelKeys::SmeltInputCount), input != nullptr ? input->CurrentInStack() : 0);
  const SavableItem* fuel = ItemOf(station.FuelSlot());
  out.Text(out.Key(index, LevelKeys::SmeltFuelName), fuel != nullptr ? fuel->Name() : std::string());
  out.Int(out.Key(index, LevelKeys::SmeltFuelCount), fuel != nullptr ? fuel->CurrentInStack() : 0);
  std::vector<std::string> lootNames;
  std::vector<int> lootCounts;
  for (const std::shared_ptr<ItemHolder>& slot : station.LootSlots()) {
    const SavableItem* loot = ItemOf(slot);
    lootNames.emplace_back(loot != nullptr ? loot->Name() : std::string());
    lootCounts.push_back(loot != nullptr ? loot->CurrentInStack() : 0);
  }
  out.Texts(out.Key(index, LevelKeys::SmeltLootNames), lootNames);
  out.Ints(out.Key(index, LevelKeys::SmeltLootCounts), lootCounts);
}

// The stored stations end where the first index is missing. A station gone since the last save
// (a furnace brought down with its piece) leaves its keys past the new end: they go, or a
// station placed later would take the gone one's contents on the next visit.
void ForgetStationsPast(const hearth::Preferences& prefs, int count, SaveWriter& out) {
  constexpr std::string_view kSuffixes[] = {LevelKeys::SmeltInputName, LevelKeys::SmeltInputCount,
                                            LevelKeys::SmeltFuelName,  LevelKeys::SmeltFuelCount,
                                            LevelKeys::SmeltLootNames, LevelKeys::SmeltLootCounts};
  for (int index = count; index < count + kMaxForgottenStations; ++index) {
    if (!prefs.HasKey(out.Key(index, LevelKeys::SmeltInputName))) return;
    for (std::string_view suffix : kSuffixes) out.Delete(out.Key(index, suffix));
  }
}

hearth::GameObject* FindPlayer(hearth::World& world, InventoryController& inventory) {
  if (!inventory.player) {
    if (auto* vitals = static_cast<PlayerVitals*>(world.FindObjectOfType(PlayerVitals::StaticType(), true)))
      inventory.player = &vitals->GetGameObject();
  }
  return inventory.player.Get();
}

// A dead player's position, vitals and hour stay as the last save of the living player left them.
void WritePlayer(hearth::World& world, InventoryController& inventory, SaveWriter& out) {
  hearth::GameObject* player = FindPlayer(world, inventory);
  if (player == nullptr) return;
  const PlayerEventHandler* hub = player->GetComponentInParent<PlayerEventHandler>(true);
  if (hub == nullptr || !(hub->Health.Get() > 0)) return;
  out.Position(out.Key(LevelKeys::PlayerPosition), player->GetTransform().LocalPosition());
  out.Float(out.Key(LevelKeys::PlayerThirst), hub->Thirst.Get());
  out.Float(out.Key(LevelKeys::PlayerHealth), hub->Health.Get());
  out.Float(out.Key(LevelKeys::PlayerHunger), hub->Hunger.Get());
  out.Position(out.Key(LevelKeys::PlayerSleepPosition), hub->LastSleepPosition.Get());
  if (auto* clock = static_cast<TimeOfDay*>(world.FindObjectOfType(TimeOfDay::StaticType(), true)))
    out.Int(out.Key(LevelKeys::CurrentHour), clock->CurrentHour());
}

void WriteLists(const Lists& lists, SaveWriter& out) {
  out.Floats(out.Key(LevelKeys::EquipmentDurabilities), lists.equipmentDurabilities);
  out.Texts(out.Key(LevelKeys::EquipmentItems), lists.equipmentNames);
  out.Texts(out.Key(LevelKeys::InventoryItems), lists.inventoryNames);
  out.Floats(out.Key(LevelKeys::InventoryDurabilities), lists.inventoryDurabilities);
  out.Ints(out.Key(LevelKeys::InventoryCounts), lists.inventoryCounts);
  out.Texts(out.Key(LevelKeys::HotbarItems), lists.hotbarNames);
  out.Ints(out.Key(LevelKeys::HotbarCounts), lists.hotbarCounts);
  out.Floats(out.Key(LevelKeys::HotbarDurabilities), lists.hotbarDurabilities);
}

bool IsPlacedStation(const SmeltingStation* station) {
  return station->GetComponentInParent<Building::BuildingPiece>(true) != nullptr;
}

}  // namespace

bool QueueLevelSave(InventoryController& inventory, LevelSaveKind kind, hearth::PreferencesBatch& batch) {
  // An inert inventory made no holders: saving it would wipe the saved collections.
  if (inventory.Database() == nullptr) {
    hearth::Log::Error("[InventoryController] - The level " + inventory.SceneName +
                       " was not saved: the inventory has no item database.");
    return false;
  }
  hearth::World& world = inventory.GetWorld();
  Lists lists = CollectLists(inventory);
  const DroppedItemLists pendingBeside = AddPendingItems(inventory, lists);
  SaveWriter out(batch, inventory.SceneName);
  WriteAnvil(world, out);
  const std::vector<SmeltingStation*> stations = FindSmeltingStations(world);
  for (std::size_t i = 0; i < stations.size(); ++i) WriteStation(*stations[i], static_cast<int>(i), out);
  ForgetStationsPast(world.Prefs(), static_cast<int>(stations.size()), out);
  if (kind == LevelSaveKind::Full) WritePlayer(world, inventory, out);
  WriteLists(lists, out);
  // With the bag, in the same batch: a dropped item is either on the ground or in the bag.
  out.DroppedItems(world, pendingBeside);
  if (!out.Finish()) return false;
  // A placed station's contents come back only with its piece: saved without the buildings, a
  // furnace placed since the last building save would be gone on return, its contents with it,
  // and every later station would take another's contents.
  // A refused building value keeps the stored buildings; the belongings are still saved.
  if (std::any_of(stations.begin(), stations.end(), IsPlacedStation)) QueueBuildData(inventory, batch);
  return true;
}

bool WriteLevelSave(InventoryController& inventory, LevelSaveKind kind, hearth::Preferences& prefs) {
  hearth::PreferencesBatch batch = prefs.BeginBatch();
  if (!QueueLevelSave(inventory, kind, batch)) return false;
  if (batch.Commit()) return true;
  hearth::Log::Error("[InventoryController] - The level " + inventory.SceneName + " was not saved: " + prefs.LastError());
  return false;
}

bool DeleteAllSavedData(hearth::Preferences& prefs) {
  hearth::PreferencesBatch batch = prefs.BeginBatch();
  batch.DeleteAll();
  if (!batch.Commit()) {
    hearth::Log::Error("[InventoryController] - The saved data was not deleted: " + prefs.LastError());
    return false;
  }
  // The wallet keeps the count for the whole run; left alone it would write the deleted
  // count back at the next reward.
  MainUi::myJewels = 0;
  return true;
}

}  // namespace Emberwild
