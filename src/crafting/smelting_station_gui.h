#pragma once
/// The furnace and campfire windows: the station's three places, its progress and its fire.

#include "crafting/smelting_station.h"
#include "framework/event_primitives.h"
#include "hearth/animator.h"
#include "hearth/ui_image.h"
#include "inventory/gui_behaviour.h"
#include "inventory/inventory_state.h"
#include "inventory/item_container.h"

namespace Emberwild {

class InventoryController;

/// One window per kind of station; it serves the inventory's `OpenFurnace` or `OpenCampfire`.
class SmeltingStationGUI : public GUIBehaviour {
  HEARTH_TYPE(SmeltingStationGUI, GUIBehaviour)
 public:
  /// Mirrors the open station's `IsBurning`.
  Value<bool> IsBurning{false};

  SmeltingStationType m_Type = SmeltingStationType::Furnace;
  hearth::Ref<ItemContainer> m_LootContainer;
  hearth::Ref<hearth::Image> m_ProgressBar;
  /// The flames icon, whose flag "Loop" follows the fire; may be empty.
  hearth::Ref<hearth::Animator> m_FlamesIcon;

  /// The station shown now; empty while the window is closed.
  SmeltingStation* CurrentStation() const { return m_CurrentStation.Get(); }
  /// The deep child "Input"'s container, found at creation.
  ItemContainer* InputContainer() const { return m_Input.Get(); }
  /// The deep child "Fuel"'s container, found at creation.
  ItemContainer* FuelContainer() const { return m_Fuel.Get(); }

  /// Tryer of the station's attempt: only while the inventory is closed, and only when the
  /// inventory accepts this window's state; then the window shows the station.
  bool Try_OpenSmeltingStation(hearth::Ref<SmeltingStation> station);
  /// Bound handler: lights the open station's fire.
  void startFire();
  /// Bound handler: puts the open station's fire out.
  void stopFire();

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  ET::InventoryState WindowState() const;
  void OnChanged_InventoryState();
  void OnChanged_StationProgress();
  void OnChanged_StationBurning();
  void OnChanged_IsBurning();
  void ShowProgress(float progress);
  void SetFlames(bool loop);
  void ForgetStation();

  hearth::Ref<SmeltingStation> m_CurrentStation;
  hearth::Ref<ItemContainer> m_Input;
  hearth::Ref<ItemContainer> m_Fuel;
  hearth::Ref<InventoryController> m_Inventory;
};

}  // namespace Emberwild
