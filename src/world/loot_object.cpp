/*
 * Runs containers whose places are created once, filled either with generated starting items or
 * with restored ones, and shown through the inventory controller. A successful Interact opens the
 * lid and subscribes to the inventory state; when that state becomes closed, the lid turns back
 * and a container under a building is saved together with the bag. The lid moves in a routine that
 * is replaced whenever the direction changes. LootOnDeath gates a container by disabling it until
 * its entity's death event.
 */
#include "world/loot_object.h"

#include <algorithm>
#include <cmath>

#include "building/building_holder.h"
#include "framework/interpolation.h"
#include "hearth/game_object.h"
#include "hearth/log.h"
#include "hearth/preferences.h"
#include "hearth/random.h"
#include "hearth/world.h"
#include "inventory/inventory_controller.h"
#include "items/item_database.h"
#include "items/savable_item.h"

namespace Emberwild {

HEARTH_STRUCT_FIELDS(ItemToGenerate) {
  fields.Add("m_Random", &ItemToGenerate::m_Random);
  fields.Add("m_CustomName", &ItemToGenerate::m_CustomName).Names(kItemNames);
  fields.Add("m_StackSize", &ItemToGenerate::m_StackSize);
}

HEARTH_REGISTER(LootObject) {
  fields.Add("m_Capacity", &LootObject::m_Capacity);
  fields.Add("m_InitialItems", &LootObject::m_InitialItems);
  fields.Add("m_Cover", &LootObject::m_Cover);
  fields.Add("m_OpenSpeed", &LootObject::m_OpenSpeed);
  fields.Add("m_ClosedRotation", &LootObject::m_ClosedRotation);
  fields.Add("m_OpenRotation", &LootObject::m_OpenRotation);
  fields.Add("m_CurrentRotation", &LootObject::m_CurrentRotation);
  fields.Handler("Interact", &LootObject::Interact);
}

HEARTH_REGISTER(LootOnDeath) { fields.Add("m_LootContainer", &LootOnDeath::m_LootContainer); }

namespace {
constexpr float kLidArrivedDegrees = 0.1f;
constexpr float kRandomStackShare = 0.1f;
}  // namespace

// ---------------------------------------------------------------- items to generate

std::shared_ptr<SavableItem> ItemToGenerate::TryGenerate(const ItemDatabase& database) const {
  const ItemData* data = nullptr;
  if (!m_Random) {
    if (!database.FindItemByName(m_CustomName, data) || data == nullptr) return nullptr;
    return std::make_shared<SavableItem>(*data, m_StackSize);
  }
  // The draw's range is empty for a database of one item or none: nothing rather than id 0.
  const int upper = database.GetItemCount() - 1;
  if (upper <= 0) return nullptr;
  if (!database.FindItemById(hearth::Random::Range(0, upper), data) || data == nullptr) return nullptr;
  // A tenth rounded down, plus one, so that small stacks still give an item: a largest stack of 25
  // gives 3, and one of 5 gives 1.
  const int stack = static_cast<int>(std::floor(static_cast<float>(data->StackSize()) * kRandomStackShare)) + 1;
  return std::make_shared<SavableItem>(*data, stack);
}

// ---------------------------------------------------------------- loot container

const std::vector<std::shared_ptr<ItemHolder>>& LootObject::ItemHolders() {
  // The loot screen may ask before Start has run, so the places are made on demand.
  MakeHolders();
  return m_ItemHolders;
}

void LootObject::Start() {
  MakeHolders();
  // RestoreContents may have run first; its flag keeps starting items from overwriting the
  // restored ones.
  if (m_Filled) return;
  m_Filled = true;
  const InventoryController* inventory = InventoryController::Instance();
  const ItemDatabase* database = inventory != nullptr ? inventory->Database() : nullptr;
  if (database == nullptr) return;
  // Entry i belongs to place i. Ten entries for eight places use the first eight, and an entry
  // that generates nothing leaves a gap instead of moving later items up.
  const std::size_t count = std::min(m_InitialItems.size(), m_ItemHolders.size());
  for (std::size_t i = 0; i < count; ++i)
    if (std::shared_ptr<SavableItem> item = m_InitialItems[i].TryGenerate(*database))
      m_ItemHolders[i]->SetItem(std::move(item));
}

void LootObject::MakeHolders() {
  if (m_Made) return;
  m_Made = true;
  // Content may ask for any number: -3 makes no places and 500 makes 64.
  const int capacity = std::clamp(m_Capacity, 0, kMaxCapacity);
  m_ItemHolders.clear();
  for (int i = 0; i < capacity; ++i) m_ItemHolders.push_back(std::make_shared<ItemHolder>());
}

void LootObject::RestoreContents(std::vector<std::shared_ptr<SavableItem>> items) {
  MakeHolders();
  m_Filled = true;
  // Every place is written, so old contents are cleared too: three items for eight places set the
  // last five to null.
  for (std::size_t i = 0; i < m_ItemHolders.size(); ++i)
    m_ItemHolders[i]->SetItem(i < items.size() ? std::move(items[i]) : nullptr);
}

void LootObject::OnDestroy() {
  if (InventoryController* inventory = m_Listened.Get())
    inventory->State.RemoveChangeListener(Callback<void()>::Bind<&LootObject::OnChanged_InventoryState>(this));
  m_Listened.Reset();
}

void LootObject::OnInteract(PlayerEventHandler& player) {
  (void)player;
  Interact();
}

void LootObject::Interact() {
  if (!IsEnabled()) return;
  InventoryController* inventory = InventoryController::Instance();
  // The request can be refused, for instance while the inventory is already open, so the lid, the
  // flag and the listener change only after it succeeds.
  if (inventory == nullptr || !inventory->OpenLootContainer.Try(hearth::Ref<LootObject>(this))) return;
  MoveLid(true);
  m_Opened = true;
  // The listener stays registered between openings until OnDestroy; without this check, each
  // reopening would add it again.
  if (!m_Listened) {
    inventory->State.AddChangeListener(Callback<void()>::Bind<&LootObject::OnChanged_InventoryState>(this));
    m_Listened = inventory;
  }
}

void LootObject::OnChanged_InventoryState() {
  InventoryController* inventory = m_Listened.Get();
  // Called on each change of the inventory state, including the switch to loot when this container
  // is reopened; only closing matters here.
  if (inventory == nullptr || !inventory->IsClosed()) return;
  MoveLid(false);
  // The listener also hears the closing of other screens, so the flag limits saving to the
  // container that was actually open.
  if (m_Opened && GetComponentInParent<Building::BuildingHolder>(true) != nullptr) SaveWithTheBag(*inventory);
  m_Opened = false;
}

// A built chest's contents are kept by the building save. What was moved between it and the
// bag is stored in one commit with the bag, so a later visit finds each item in one place only.
void LootObject::SaveWithTheBag(InventoryController& inventory) {
  hearth::Preferences& prefs = GetWorld().Prefs();
  hearth::PreferencesBatch batch = prefs.BeginBatch();
  inventory.QueueSave(LevelSaveRequest::Bag, batch);
  inventory.QueueSave(LevelSaveRequest::Buildings, batch);
  if (!batch.Commit())
    hearth::Log::Error("[LootObject] - The chest and the bag of " + inventory.SceneName +
                       " were not saved: " + prefs.LastError());
}

void LootObject::MoveLid(bool open) {
  // Two routines would pull the lid towards different angles. The new one starts from the current
  // rotation, so a half-open lid turns back from where it is.
  StopRoutine(m_Lid);
  if (!m_Cover) return;
  m_Lid = StartRoutine(C_Lid(open ? m_OpenRotation : m_ClosedRotation));
}

hearth::Routine LootObject::C_Lid(float target) {
  // Angles or a speed from content that are no number would never arrive: the lid stays.
  if (!std::isfinite(target) || !std::isfinite(m_CurrentRotation)) co_return;
  const bool canMove = std::isfinite(m_OpenSpeed) && m_OpenSpeed > 0;
  // The cover is tested again after each frame's wait because it may be gone by then. The
  // tolerance ends the loop, since each step covers only a share of the remaining angle: from 0
  // towards 60, a 0.02 s frame at speed 6 blends by 0.12, about 7.2 degrees, and the next step is
  // smaller. Without a usable speed, the lid jumps to the target in one pass.
  while (m_Cover && std::fabs(target - m_CurrentRotation) > kLidArrivedDegrees) {
    m_CurrentRotation =
        canMove ? LerpNumber(m_CurrentRotation, target, static_cast<float>(GetWorld().GetClock().delta) * m_OpenSpeed)
                : target;
    m_Cover->SetLocalRotation(hearth::Quaternion::Euler({m_CurrentRotation, 0, 0}));
    co_await hearth::NextFrame();
  }
}

// ---------------------------------------------------------------- loot on death

void LootOnDeath::Start() {
  EntityEventHandler* entity = Entity();
  if (entity != nullptr) {
    entity->Death.AddListener(Callback<void()>::Bind<&LootOnDeath::On_Death>(this));
    m_Listened = entity;
  }
  // Interact returns early on a disabled container, which is what keeps the body shut while the
  // creature lives.
  if (m_LootContainer) m_LootContainer->SetEnabled(false);
}

void LootOnDeath::OnDestroy() {
  // Unsubscribes from the entity remembered in Start, and does nothing if none was found or it is
  // already gone.
  if (EntityEventHandler* entity = m_Listened.Get())
    entity->Death.RemoveListener(Callback<void()>::Bind<&LootOnDeath::On_Death>(this));
}

void LootOnDeath::On_Death() {
  if (m_LootContainer) m_LootContainer->SetEnabled(true);
}

}  // namespace Emberwild
