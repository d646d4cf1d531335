/*
 * Connects the furnace or campfire window to one smelting station at a time. `Start` registers the
 * window as the tryer of its kind's open attempt; a successful try binds the station's holders,
 * progress and burning state to the window. From then on the station's change listeners drive the
 * bar and the flames, while the two buttons only pass commands to the station. Closing the
 * inventory or destroying the window drops the station without putting its fire out.
 */
#include "crafting/smelting_station_gui.h"

#include <algorithm>

#include "hearth/game_object.h"
#include "hearth/log.h"
#include "inventory/inventory_controller.h"

namespace Emberwild {

HEARTH_REGISTER(SmeltingStationGUI) {
  fields.Add("m_Type", &SmeltingStationGUI::m_Type);
  fields.Add("m_LootContainer", &SmeltingStationGUI::m_LootContainer);
  fields.Add("m_ProgressBar", &SmeltingStationGUI::m_ProgressBar);
  fields.Add("m_FlamesIcon", &SmeltingStationGUI::m_FlamesIcon);
  fields.Handler("startFire", &SmeltingStationGUI::startFire);
  fields.Handler("stopFire", &SmeltingStationGUI::stopFire);
}

namespace {
using StationTryer = Callback<bool(hearth::Ref<SmeltingStation>)>;

// Null both when no child has the name and when the child has no container; `Start` checks the
// outcome.
ItemContainer* DeepContainer(hearth::Transform& root, const char* name) {
  hearth::Transform* child = root.FindDeep(name);
  return child != nullptr ? child->GetGameObject().GetComponent<ItemContainer>() : nullptr;
}

// Must pair kinds the same way as `WindowState`, or a station's attempt would open the other
// kind's screen.
Attempt<hearth::Ref<SmeltingStation>>& AttemptFor(InventoryController& inventory, SmeltingStationType type) {
  return type == SmeltingStationType::Campfire ? inventory.OpenCampfire : inventory.OpenFurnace;
}
}  // namespace

// ---------------------------------------------------------------------------------------
// Creation and first frame

void SmeltingStationGUI::Awake() {
  m_Input = DeepContainer(GetTransform(), "Input");
  m_Fuel = DeepContainer(GetTransform(), "Fuel");
  IsBurning.AddChangeListener(Callback<void()>::Bind<&SmeltingStationGUI::OnChanged_IsBurning>(this));
}

void SmeltingStationGUI::Start() {
  // Returning here leaves `m_Inventory` empty and no tryer set, so the later handlers can use the
  // three containers without checking them.
  if (!m_Input || !m_Fuel || !m_LootContainer) {
    hearth::Log::Error("[SmeltingStationGUI] - The window needs the containers \"Input\", \"Fuel\" and its loot "
                       "container; it will not open.");
    return;
  }
  InventoryController* inventory = InventoryController::Instance();
  if (inventory == nullptr) return;
  m_Inventory = inventory;
  AttemptFor(*inventory, m_Type).SetTryer(StationTryer::Bind<&SmeltingStationGUI::Try_OpenSmeltingStation>(this));
  inventory->State.AddChangeListener(Callback<void()>::Bind<&SmeltingStationGUI::OnChanged_InventoryState>(this));
}

void SmeltingStationGUI::OnDestroy() {
  // The station can outlive the window, and its listeners are bound to this object, so they have
  // to go first.
  ForgetStation();
  if (InventoryController* inventory = m_Inventory.Get()) {
    // Nobody may try a window that is gone.
    AttemptFor(*inventory, m_Type).SetTryer(nullptr);
    inventory->State.RemoveChangeListener(Callback<void()>::Bind<&SmeltingStationGUI::OnChanged_InventoryState>(this));
  }
}

// ---------------------------------------------------------------------------------------
// Opening

ET::InventoryState SmeltingStationGUI::WindowState() const {
  return m_Type == SmeltingStationType::Campfire ? ET::InventoryState::Campfire : ET::InventoryState::Furnace;
}

// Everything that can refuse comes before the first change to the binding: a failed try leaves the
// current station and its listeners as they were.
bool SmeltingStationGUI::Try_OpenSmeltingStation(hearth::Ref<SmeltingStation> station) {
  InventoryController* inventory = m_Inventory.Get();
  if (inventory == nullptr || !inventory->IsClosed()) return false;
  // A station before its first frame has no places to show yet.
  if (!station || !station->FuelSlot() || !station->InputSlot()) return false;
  if (!inventory->SetState.Try(WindowState())) return false;
  ForgetStation();
  m_CurrentStation = station;
  station->IsBurning.AddChangeListener(Callback<void()>::Bind<&SmeltingStationGUI::OnChanged_StationBurning>(this));
  station->Progress.AddChangeListener(Callback<void()>::Bind<&SmeltingStationGUI::OnChanged_StationProgress>(this));
  // The listeners report only later changes, so a station already at 0.4 needs its bar filled
  // here.
  ShowProgress(station->Progress.Get());
  // The containers get the station's own holders, the same ones whose updates light, feed or stop
  // its fire.
  m_Input->Setup(station->InputSlot());
  m_Fuel->Setup(station->FuelSlot());
  m_LootContainer->Setup(station->LootSlots());
  IsBurning.Set(station->IsBurning.Get());
  return true;
}

void SmeltingStationGUI::ForgetStation() {
  if (SmeltingStation* station = m_CurrentStation.Get()) {
    station->IsBurning.RemoveChangeListener(
        Callback<void()>::Bind<&SmeltingStationGUI::OnChanged_StationBurning>(this));
    station->Progress.RemoveChangeListener(
        Callback<void()>::Bind<&SmeltingStationGUI::OnChanged_StationProgress>(this));
  }
  m_CurrentStation.Reset();
}

// ---------------------------------------------------------------------------------------
// Handlers

void SmeltingStationGUI::startFire() {
  if (SmeltingStation* station = m_CurrentStation.Get()) station->setFire();
}

void SmeltingStationGUI::stopFire() {
  // The flames follow by way of the station: its `IsBurning` turns false, and
  // `OnChanged_StationBurning` copies that here.
  if (SmeltingStation* station = m_CurrentStation.Get()) station->StopBurning();
}

void SmeltingStationGUI::OnChanged_InventoryState() {
  InventoryController* inventory = m_Inventory.Get();
  if (inventory == nullptr) return;
  if (inventory->IsClosed()) {
    // `IsBurning` keeps its value here; only the icon stops.
    SetFlames(false);
    ForgetStation();
    return;
  }
  // Reopening on a burning station after a burning one leaves `IsBurning` at true, with no change
  // to relight the icon that closing had stopped.
  if (IsBurning.Get()) SetFlames(true);
}

void SmeltingStationGUI::OnChanged_StationProgress() {
  if (SmeltingStation* station = m_CurrentStation.Get()) ShowProgress(station->Progress.Get());
}

void SmeltingStationGUI::OnChanged_StationBurning() {
  if (SmeltingStation* station = m_CurrentStation.Get()) IsBurning.Set(station->IsBurning.Get());
}

void SmeltingStationGUI::OnChanged_IsBurning() { SetFlames(IsBurning.Get()); }

void SmeltingStationGUI::ShowProgress(float progress) {
  if (m_ProgressBar) m_ProgressBar->SetFillAmount(std::clamp(progress, 0.0f, 1.0f));
}

void SmeltingStationGUI::SetFlames(bool loop) {
  if (m_FlamesIcon) m_FlamesIcon->SetBool("Loop", loop);
}

}  // namespace Emberwild
