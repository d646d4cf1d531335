#include "crafting/smelting_station.h"

#include <algorithm>
#include <cmath>

#include "crafting/firelight.h"
#include "framework/audio_utils.h"
#include "hearth/audio.h"
#include "hearth/game_object.h"
#include "hearth/log.h"
#include "hearth/particle_system.h"
#include "hearth/world.h"
#include "hub/damage_area.h"
#include "hub/game_controller.h"
#include "inventory/inventory_controller.h"
#include "items/collection_utils.h"
#include "items/item_database.h"
#include "items/savable_item.h"

namespace Emberwild {

HEARTH_REGISTER(SmeltingStation) {
  fields.Add("m_Type", &SmeltingStation::m_Type);
  fields.Add("m_LootContainerSize", &SmeltingStation::m_LootContainerSize);
  fields.Add("m_Fire", &SmeltingStation::m_Fire);
  fields.Add("m_FireSource", &SmeltingStation::m_FireSource);
  fields.Add("m_FireLight", &SmeltingStation::m_FireLight);
  fields.Add("m_FireVolume", &SmeltingStation::m_FireVolume);
  fields.Add("m_DamageArea", &SmeltingStation::m_DamageArea);
  fields.Handler("setFire", &SmeltingStation::setFire);
  fields.Handler("StopBurning", &SmeltingStation::StopBurning);
}

namespace {

constexpr const char* kFuelTime = "Fuel Time";
constexpr const char* kBurnTime = "Burn Time";
constexpr const char* kBurnResult = "Burn Result";
constexpr float kFadeSeconds = 3;

// A stack of nothing is nothing to burn.
SavableItem* HeldItem(const std::shared_ptr<ItemHolder>& holder) {
  if (!holder || !holder->HasItem() || holder->CurrentItem()->CurrentInStack() <= 0) return nullptr;
  return holder->CurrentItem().get();
}

// The item's own value, kept alive with its item.
std::shared_ptr<ItemProperty::Value> ClockOf(const std::shared_ptr<ItemHolder>& holder, const char* property) {
  if (HeldItem(holder) == nullptr) return nullptr;
  const std::shared_ptr<SavableItem>& item = holder->CurrentItem();
  ItemProperty::Value* value = item->GetPropertyValue(property);
  if (value == nullptr) return nullptr;
  return std::shared_ptr<ItemProperty::Value>(item, value);
}

// Tenths of a second would drift in float (a clock of 5 would need 51 steps): a result
// within a thousandth of a whole tenth is that tenth.
float LessOneStep(float current) {
  const float lowered = current - static_cast<float>(SmeltingStation::UPDATE_INTERVAL);
  const float tenth = std::round(lowered * 10) / 10;
  return std::fabs(lowered - tenth) < 1e-3f ? tenth : lowered;
}

void WriteCurrent(ItemProperty::Value& clock, float current) {
  const ItemProperty::Float old = clock.Float();
  clock.SetValue(ItemProperty::Type::Float, ItemProperty::Float(current, old.Default()));
}

const ItemDatabase* Database() {
  if (const ItemDatabase* database = GameController::ItemDatabase()) return database;
  InventoryController* inventory = InventoryController::Instance();
  return inventory != nullptr ? inventory->Database() : nullptr;
}

}  // namespace

const char* ToString(SmeltingStationType type) {
  switch (type) {
    case SmeltingStationType::Furnace:
      return "Furnace";
    case SmeltingStationType::Campfire:
      return "Campfire";
  }
  return "";
}

// ---------------------------------------------------------------------------------------
// First frame

void SmeltingStation::Start() {
  SetFuelSlot(std::make_shared<ItemHolder>());
  SetInputSlot(std::make_shared<ItemHolder>());
  std::vector<std::shared_ptr<ItemHolder>> loot;
  for (int i = 0; i < std::max(m_LootContainerSize, 0); ++i) loot.push_back(std::make_shared<ItemHolder>());
  SetLootSlots(std::move(loot));
  IsBurning.AddChangeListener(Callback<void()>::Bind<&SmeltingStation::OnChanged_IsBurning>(this));
  // Dark and silent from the start, whatever the content left lit.
  IsBurning.SetAndForceUpdate(false);
}

// Routines end with the object; a station put back where it was burning burns on.
void SmeltingStation::OnEnable() {
  if (IsBurning.Get() && !IsBurnRoutineRunning()) StartBurnRoutine(false);
}

void SmeltingStation::OnDestroy() {
  // The holders may outlive the station (a window or a save still holds them).
  ReplaceHolder(m_FuelSlot, nullptr);
  ReplaceHolder(m_InputSlot, nullptr);
}

// ---------------------------------------------------------------------------------------
// Holders

void SmeltingStation::SetFuelSlot(std::shared_ptr<ItemHolder> holder) { ReplaceHolder(m_FuelSlot, std::move(holder)); }

void SmeltingStation::SetInputSlot(std::shared_ptr<ItemHolder> holder) {
  ReplaceHolder(m_InputSlot, std::move(holder));
}

void SmeltingStation::SetLootSlots(std::vector<std::shared_ptr<ItemHolder>> holders) {
  m_LootSlots = std::move(holders);
}

void SmeltingStation::ReplaceHolder(std::shared_ptr<ItemHolder>& slot, std::shared_ptr<ItemHolder> holder) {
  const auto listener = Callback<void(ItemHolder&)>::Bind<&SmeltingStation::On_HolderUpdated>(this);
  if (slot) slot->Updated.RemoveListener(listener);
  slot = std::move(holder);
  if (slot) slot->Updated.AddListener(listener);
}

bool SmeltingStation::HasFuel() const {
  const SavableItem* fuel = HeldItem(m_FuelSlot);
  return fuel != nullptr && fuel->HasProperty(kFuelTime);
}

bool SmeltingStation::IsBurnRoutineRunning() const { return m_BurningHandler && IsRunning(m_BurningHandler); }

// ---------------------------------------------------------------------------------------
// Handlers

void SmeltingStation::On_HolderUpdated(ItemHolder&) {
  if (!HasFuel()) {
    if (IsBurning.Get()) StopBurning();
    return;
  }
  if (!IsBurning.Get()) {
    Ignite();
    return;
  }
  ReadInput();
  // The clock belongs to the stack that was lit; a different stack brings its own.
  if (m_FuelTimeProperty == nullptr || m_FuelTimeProperty.get() != m_FuelSlot->CurrentItem()->GetPropertyValue(kFuelTime))
    ReadFuelClock();
  StartBurnRoutine(true);
}

void SmeltingStation::setFire() {
  if (!HasFuel() || IsBurning.Get()) return;
  Ignite();
}

void SmeltingStation::StopBurning() {
  m_BurnTimeProperty.reset();
  m_FuelTimeProperty.reset();
  m_ItemResult.clear();
  IsBurning.Set(false);
  if (m_BurningHandler) StopRoutine(m_BurningHandler);
  m_BurningHandler = {};
}

std::vector<std::shared_ptr<SavableItem>> SmeltingStation::TakeContents() {
  StopBurning();
  std::vector<std::shared_ptr<SavableItem>> taken;
  const auto take = [&taken](const std::shared_ptr<ItemHolder>& holder) {
    if (!holder || !holder->HasItem()) return;
    taken.push_back(holder->CurrentItem());
    holder->SetItem(nullptr);
  };
  take(m_FuelSlot);
  take(m_InputSlot);
  for (const std::shared_ptr<ItemHolder>& loot : m_LootSlots) take(loot);
  return taken;
}

void SmeltingStation::OnInteract(PlayerEventHandler&) {
  InventoryController* inventory = InventoryController::Instance();
  if (inventory == nullptr || !m_InPlay) return;
  switch (m_Type) {
    case SmeltingStationType::Furnace:
      inventory->OpenFurnace.Try(hearth::Ref<SmeltingStation>(this));
      break;
    case SmeltingStationType::Campfire:
      inventory->OpenCampfire.Try(hearth::Ref<SmeltingStation>(this));
      break;
  }
}

void SmeltingStation::OnChanged_IsBurning() {
  const bool burning = IsBurning.Get();
  if (m_Fire) {
    if (burning) {
      m_Fire->Play(true);
    } else {
      m_Fire->Stop(true);
    }
  }
  FadeFireSound(burning ? m_FireVolume : 0);
  if (m_DamageArea) m_DamageArea->Active = burning;
  if (!burning) Progress.Set(0);
  if (m_FireLight) m_FireLight->Toggle(burning);
}

// The fire's loop starts with the first flame and then only fades, as a fire crackles on.
void SmeltingStation::FadeFireSound(float volume) {
  hearth::AudioSource* source = m_FireSource.Get();
  if (source == nullptr) return;
  if (volume > 0 && !source->IsPlaying()) source->Play();
  if (AudioUtils* audio = GameController::Audio()) {
    audio->LerpVolumeOverTime(*source, volume, kFadeSeconds);
  } else {
    source->m_Volume = volume;
  }
}

// ---------------------------------------------------------------------------------------
// Burning

void SmeltingStation::Ignite() {
  ReadFuelClock();
  ReadInput();
  IsBurning.Set(true);
  StartBurnRoutine(false);
}

void SmeltingStation::ReadFuelClock() { m_FuelTimeProperty = ClockOf(m_FuelSlot, kFuelTime); }

void SmeltingStation::ReadInput() {
  const SavableItem* input = HeldItem(m_InputSlot);
  if (input == nullptr) return;
  m_BurnTimeProperty = ClockOf(m_InputSlot, kBurnTime);
  const ItemProperty::Value* result = input->GetPropertyValue(kBurnResult);
  m_ItemResult = result != nullptr ? result->String() : std::string();
}

// A restart keeps the step that was due: holder changes must neither speed the burn up
// nor hold it back.
void SmeltingStation::StartBurnRoutine(bool keepStep) {
  if (m_BurningHandler) StopRoutine(m_BurningHandler);
  m_BurningHandler = {};
  const double now = GetWorld().GetClock().now;
  if (!keepStep) m_NextStepAt = now + UPDATE_INTERVAL;
  if (!GetGameObject().ActiveInHierarchy()) return;
  m_BurningHandler = StartRoutine(C_Burn(std::max(m_NextStepAt - now, 0.0)));
}

hearth::Routine SmeltingStation::C_Burn(double firstWait) {
  co_await hearth::WaitSeconds(firstWait);
  while (true) {
    m_NextStepAt = GetWorld().GetClock().now + UPDATE_INTERVAL;
    if (!m_FuelSlot || !m_FuelSlot->HasItem()) {
      StopBurning();
      co_return;
    }
    // A listener of the holders may have put the fire out meanwhile.
    if (!BurnInput() || !IsBurning.Get()) co_return;
    if (!BurnFuel()) co_return;
    co_await m_UpdateInterval;
  }
}

bool SmeltingStation::BurnInput() {
  SavableItem* input = HeldItem(m_InputSlot);
  if (input == nullptr) return true;
  m_BurnTimeProperty = ClockOf(m_InputSlot, kBurnTime);
  // Something that does not smelt lies there; the fuel burns on with nothing to smelt.
  if (m_BurnTimeProperty == nullptr) return true;
  ItemProperty::Value& clock = *m_BurnTimeProperty;
  const ItemProperty::Float burn = clock.Float();
  WriteCurrent(clock, LessOneStep(burn.Current()));
  const ItemProperty::Float now = clock.Float();
  Progress.Set(now.Default() > 0 ? std::clamp(1 - now.Current() / now.Default(), 0.0f, 1.0f) : 1.0f);
  if (now.Current() > 0) return true;
  DeliverResult();
  if (input->CurrentInStack() > 1) {
    WriteCurrent(clock, now.Default());
    input->SetCurrentInStack(input->CurrentInStack() - 1);
    return true;
  }
  m_InputSlot->SetItem(nullptr);
  StopBurning();
  return false;
}

bool SmeltingStation::BurnFuel() {
  if (!m_FuelSlot || !m_FuelSlot->HasItem()) {
    StopBurning();
    return false;
  }
  if (m_FuelTimeProperty == nullptr || m_FuelTimeProperty.get() != m_FuelSlot->CurrentItem()->GetPropertyValue(kFuelTime))
    ReadFuelClock();
  if (m_FuelTimeProperty == nullptr) {
    StopBurning();
    return false;
  }
  ItemProperty::Value& clock = *m_FuelTimeProperty;
  WriteCurrent(clock, LessOneStep(clock.Float().Current()));
  const ItemProperty::Float fuel = clock.Float();
  if (fuel.Current() > 0) return true;
  const std::shared_ptr<SavableItem> item = m_FuelSlot->CurrentItem();
  if (item->CurrentInStack() > 1) {
    WriteCurrent(clock, fuel.Default());
    item->SetCurrentInStack(item->CurrentInStack() - 1);
    return true;
  }
  m_FuelSlot->SetItem(nullptr);
  StopBurning();
  return false;
}

// What the loot has no room for is lost; the smelting goes on.
void SmeltingStation::DeliverResult() {
  const ItemDatabase* database = Database();
  const ItemData* result = nullptr;
  if (database == nullptr || m_ItemResult.empty() || !database->FindItemByName(m_ItemResult, result)) {
    hearth::Log::Warning(kNoResultWarning);
    return;
  }
  int added = 0;
  CollectionUtils::AddItem(*result, 1, m_LootSlots, added);
}

// ---------------------------------------------------------------------------------------
// The level's stations

std::vector<SmeltingStation*> FindSmeltingStations(hearth::World& world) {
  std::vector<SmeltingStation*> stations;
  for (hearth::Component* component : world.FindObjectsOfType(SmeltingStation::StaticType(), true))
    if (auto* station = static_cast<SmeltingStation*>(component); station->InPlay()) stations.push_back(station);
  // Scene ids count up in load order; run-time ids count down from -1 in the order made. A
  // placed station stands free, in a building of its own made with it, so this is also the
  // order the world save writes and restores them in.
  const auto rank = [](int id) { return id > 0 ? 0 : 1; };
  std::stable_sort(stations.begin(), stations.end(), [&](const SmeltingStation* a, const SmeltingStation* b) {
    const int idA = a->GetInstanceID();
    const int idB = b->GetInstanceID();
    if (rank(idA) != rank(idB)) return rank(idA) < rank(idB);
    return idA > 0 ? idA < idB : idA > idB;
  });
  return stations;
}

}  // namespace Emberwild
