#include "crafting/anvil.h"

#include <algorithm>
#include <cmath>

#include "hearth/field_codec.h"
#include "hearth/game_object.h"
#include "hearth/log.h"
#include "inventory/gui_controller.h"
#include "inventory/inventory_controller.h"
#include "inventory/item_container.h"
#include "items/jewel_observer.h"
#include "items/savable_item.h"
#include "rewards/main_ui.h"

namespace Emberwild {

HEARTH_REGISTER(Anvil) {
  fields.Add("m_RequirementRatio", &Anvil::m_RequirementRatio);
  fields.Add("m_AudioSource", &Anvil::m_AudioSource);
  fields.Add("m_RepairAudio", &Anvil::m_RepairAudio);
}

namespace {
constexpr const char* kDurability = "Durability";
constexpr const char* kInventory = "Inventory";
// Step counts are compared with this allowance, so 100 steps of 0.1 s make 10 s exactly.
constexpr double kTimeTolerance = 1e-6;
// Products of editor-set decimals carry float noise (0.6f × 0.5 × 15 = 4.5000002); snapping
// to this grid first lets a true half round to even.
constexpr double kCostGrid = 1e4;

using HolderCallback = Callback<void(ItemHolder&)>;
using SlotCallback = Callback<void(Slot&)>;
using Listener = Callback<void()>;

float Clamp01(float ratio) { return std::isnan(ratio) ? 0.f : std::clamp(ratio, 0.f, 1.f); }

double RoundHalfToEven(double value) {
  const double snapped = std::round(value * kCostGrid) / kCostGrid;
  const double floor = std::floor(snapped);
  const double fraction = snapped - floor;
  if (fraction > 0.5) return floor + 1;
  if (fraction < 0.5) return floor;
  return std::fmod(floor, 2.0) == 0 ? floor : floor + 1;
}

const ItemProperty::Value* DurabilityOf(const SavableItem& item) {
  if (!item.Initialized()) return nullptr;
  return item.GetPropertyValue(kDurability);
}
}  // namespace

// ---------------------------------------------------------------------------------------
// Rules

int Anvil::RepairCost(float requirementRatio, float durabilityRatio, int amount) {
  const double share = static_cast<double>(requirementRatio) * (1.0 - Clamp01(durabilityRatio)) * amount;
  return static_cast<int>(RoundHalfToEven(share)) + 1;
}

double Anvil::RepairTime(float durabilityRatio, int recipeDuration) {
  return (1.0 - Clamp01(durabilityRatio)) * std::max(recipeDuration, 0);
}

bool Anvil::IsRepairable(const SavableItem* item) {
  if (item == nullptr || !item->ItemData().IsCraftable()) return false;
  const ItemProperty::Value* durability = DurabilityOf(*item);
  if (durability == nullptr) return false;
  // Above the default is not worn, and a default of 0 has nothing to repair towards.
  const ItemProperty::Float value = durability->Float();
  return value.Default() > 0 && value.Current() < value.Default();
}

// ---------------------------------------------------------------------------------------
// First frame

void Anvil::Start() {
  m_InputItem = {};
  m_InputHolder = std::make_shared<ItemHolder>();
  m_ResultHolder = std::make_shared<ItemHolder>();
  m_InputHolder->Updated.AddListener(HolderCallback::Bind<&Anvil::On_InputHolderUpdated>(this));

  if (GUIController* gui = GUIController::Instance())
    m_Inventory = gui->GetContainer(kInventory);
  else
    hearth::Log::Warning("[Anvil] - No GUI controller in the scene: repairs cannot see the inventory.");
  if (m_Inventory) m_Inventory->Slot_Refreshed.AddListener(SlotCallback::Bind<&Anvil::On_InventorySlotRefreshed>(this));

  Repairing.AddStartTryer(Callback<bool()>::Bind<&Anvil::TryStart_Repairing>(this));
  Repairing.AddStartListener(Listener::Bind<&Anvil::OnStart_Repairing>(this));
  Repairing.AddStopListener(Listener::Bind<&Anvil::OnStop_Repairing>(this));
  RepairFinished.AddListener(Listener::Bind<&Anvil::On_RepairFinished>(this));
  m_UpdateInterval = UPDATE_INTERVAL;
  m_Connected = true;
}

void Anvil::OnDisable() {
  // Deactivation ends the routine; the activity must not stay active with nothing behind it.
  Repairing.ForceStop();
}

void Anvil::OnDestroy() { StopListening(); }

// The holders may outlive the anvil (the level save holds them): they must not call it.
void Anvil::StopListening() {
  if (!m_Connected) return;
  m_Connected = false;
  m_InputHolder->Updated.RemoveListener(HolderCallback::Bind<&Anvil::On_InputHolderUpdated>(this));
  if (m_Inventory)
    m_Inventory->Slot_Refreshed.RemoveListener(SlotCallback::Bind<&Anvil::On_InventorySlotRefreshed>(this));
}

// ---------------------------------------------------------------------------------------
// Interaction

void Anvil::OnInteract(PlayerEventHandler&) {
  if (InventoryController* inventory = InventoryController::Instance()) inventory->OpenAnvil.Try(hearth::Ref<Anvil>(this));
}

// ---------------------------------------------------------------------------------------
// The input and the cost

void Anvil::On_InputHolderUpdated(ItemHolder& holder) {
  const std::shared_ptr<SavableItem> item = holder.CurrentItem();
  // A repair's time and cost belong to the item it started with.
  if (Repairing.Active() && item != m_RepairedItem) Repairing.ForceStop();
  if (IsRepairable(item.get())) {
    Consider(item);
    CalculateRequiredItems(*m_InputItem.Recipe, CurrentRatio());
    InputItemReadyForRepair.SetAndForceUpdate(true);
    return;
  }
  InputItemReadyForRepair.SetAndForceUpdate(false);
  if (Repairing.Active()) Repairing.ForceStop();
}

void Anvil::Consider(const std::shared_ptr<SavableItem>& item) {
  m_InputItem.Item = item;
  m_InputItem.Recipe = &item->ItemData().Recipe();
  m_InputItem.DurabilityProperty = item->GetPropertyValue(kDurability);
}

float Anvil::CurrentRatio() const {
  if (m_InputItem.DurabilityProperty == nullptr) return 1;
  return m_InputItem.DurabilityProperty->Float().Ratio();
}

void Anvil::CalculateRequiredItems(const Emberwild::Recipe& recipe, float durabilityRatio) {
  std::vector<RequiredItem> required;
  required.reserve(recipe.RequiredItems().size());
  for (const Emberwild::RequiredItem& ingredient : recipe.RequiredItems()) {
    RequiredItem entry;
    entry.Name = ingredient.Name();
    entry.Needs = RepairCost(m_RequirementRatio, durabilityRatio, ingredient.Amount());
    entry.Has = InventoryCount(entry.Name);
    required.push_back(std::move(entry));
  }
  m_RequiredItems = std::move(required);
}

// While the wallet lives, every "Jewel" stack mirrors its count: two stacks show twice the
// jewels there are, and a removal can never take more than the wallet holds.
int Anvil::InventoryCount(const std::string& name) const {
  if (!m_Inventory) return 0;
  const int count = m_Inventory->GetItemCount(name);
  if (name == kJewelItemName && MainUi::Instance() != nullptr) return std::min(count, std::max(MainUi::myJewels, 0));
  return count;
}

bool Anvil::HasRequiredItems() {
  for (const RequiredItem& required : m_RequiredItems) {
    if (required.HasEnough()) continue;
    if (Repairing.Active()) Repairing.ForceStop();
    return false;
  }
  return true;
}

void Anvil::On_InventorySlotRefreshed(Slot&) {
  if (InputItemReadyForRepair.Get() && m_InputItem.Recipe != nullptr) {
    CalculateRequiredItems(*m_InputItem.Recipe, CurrentRatio());
    InputItemReadyForRepair.SetAndForceUpdate(true);
  }
  if (Repairing.Active() && InputItemReadyForRepair.Get() && !HasRequiredItems()) Repairing.ForceStop();
}

// ---------------------------------------------------------------------------------------
// The repair

bool Anvil::TryStart_Repairing() {
  if (!InputItemReadyForRepair.Get() || m_InputItem.Recipe == nullptr) return false;
  if (!HasRequiredItems()) return false;
  // The finished item would replace what the result place holds.
  if (m_ResultHolder->HasItem()) return false;
  return GetGameObject().ActiveInHierarchy() && IsEnabled();
}

// Started once the activity is active, so that a repair that ends at once stops it for good.
void Anvil::OnStart_Repairing() {
  m_RepairedItem = m_InputHolder->CurrentItem();
  StartRoutine(C_Repair());
}

void Anvil::OnStop_Repairing() {
  StopAllRoutines();
  m_RepairedItem.reset();
  RepairProgress.Set(0);
}

hearth::Routine Anvil::C_Repair() {
  const double requiredTime = RepairTime(CurrentRatio(), m_InputItem.Recipe->Duration());
  for (int steps = 1; (steps - 1) * m_UpdateInterval < requiredTime - kTimeTolerance; ++steps) {
    co_await hearth::WaitSeconds(m_UpdateInterval);
    RepairProgress.Set(static_cast<float>(std::min(steps * m_UpdateInterval / requiredTime, 1.0)));
  }
  RepairProgress.Set(0);
  if (!CanFinish()) co_return;
  // Repaired before the item moves, so the result slot draws it at full durability.
  ItemProperty::Value* durability = m_InputItem.DurabilityProperty;
  const float full = durability->Float().Default();
  durability->SetValue(ItemProperty::Type::Float, ItemProperty::Float(full, full));
  RepairFinished.Send();
}

// What the routine relies on may have changed unseen since the last step.
bool Anvil::CanFinish() {
  const bool same = m_InputHolder->CurrentItem() == m_RepairedItem && m_InputItem.Item == m_RepairedItem;
  if (!same || !IsRepairable(m_RepairedItem.get()) || m_ResultHolder->HasItem()) {
    Repairing.ForceStop();
    return false;
  }
  CalculateRequiredItems(*m_InputItem.Recipe, CurrentRatio());
  return HasRequiredItems();
}

void Anvil::On_RepairFinished() {
  const std::shared_ptr<SavableItem> item = m_InputHolder->CurrentItem();
  m_InputHolder->SetItem(nullptr);
  m_ResultHolder->SetItem(item);
  // A copy: each removal refreshes the inventory, which may recalculate the list.
  const std::vector<RequiredItem> cost = m_RequiredItems;
  for (const RequiredItem& required : cost) {
    if (m_Inventory) m_Inventory->RemoveItems(required.Name, required.Needs);
    // The holder removal has lowered the wallet by exactly the jewels taken; publish only.
    if (required.Name == kJewelItemName)
      if (MainUi* ui = MainUi::Instance()) ui->refleshJewels();
  }
}

}  // namespace Emberwild
