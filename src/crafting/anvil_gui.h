#pragma once
/// The anvil screen: the input and result places of the anvil it was opened for, the cost
/// of the repair, its progress and the repair button.

#include <string>

#include "hearth/math.h"
#include "hearth/object.h"
#include "hearth/ui_button.h"
#include "hearth/ui_image.h"
#include "hearth/ui_text.h"
#include "inventory/gui_behaviour.h"

namespace Emberwild {

class Anvil;
class InventoryController;
class ItemContainer;
class Slot;

/// A GUI component of the inventory screen; the tryer of the inventory controller's `OpenAnvil`.
class AnvilGUI : public GUIBehaviour {
  HEARTH_TYPE(AnvilGUI, GUIBehaviour)
 public:
  hearth::Ref<hearth::Text> m_RequiredItemsText;
  hearth::Color m_HasEnoughColor{0.55f, 0.86f, 0.36f, 1};
  hearth::Color m_NotEnoughColor{0.9f, 0.25f, 0.2f, 1};
  /// A filled image whose fill shows the repair's progress.
  hearth::Ref<hearth::Image> m_ProgressBar;
  hearth::Ref<hearth::Button> m_RepairButton;

  /// Opens the screen for `anvil`: only while the inventory is closed and it agrees to the state `Anvil`.
  bool Try_OpenAnvil(const hearth::Ref<Anvil>& anvil);
  /// Bound to the repair button: tries to start the shown anvil's repair.
  void On_ButtonClicked();
  /// Rewrites the required-items text from the shown anvil.
  void UpdateRequiredItemsList();

  /// The anvil the screen is open for, or null.
  Anvil* CurrentAnvil() const;
  /// The containers on the descendants named "Input" and "Result"; null when missing.
  ItemContainer* InputContainer() const;
  ItemContainer* ResultContainer() const;
  /// The two colours as "#RRGGBBAA", made on the first frame.
  const std::string& EnoughHex() const { return m_EnoughHex; }
  const std::string& NotEnoughHex() const { return m_NotEnoughHex; }

  /// A colour as "#RRGGBBAA", each channel clamped to 0..1 and rounded to 0..255.
  static std::string ToHex(hearth::Color color);

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void Connect();
  void ShowAnvil(Anvil* anvil);
  void OnChanged_InventoryState();
  void OnChanged_RepairProgress();
  void OnChanged_InputItemIsReadyForRepair();
  void On_InventoryRefreshed(Slot& slot);

  hearth::Ref<ItemContainer> m_InventoryContainer;
  hearth::Ref<ItemContainer> m_InputContainer;
  hearth::Ref<ItemContainer> m_ResultContainer;
  std::string m_EnoughHex;
  std::string m_NotEnoughHex;
  hearth::Ref<Anvil> m_CurrentAnvil;
  hearth::Ref<InventoryController> m_Inventory;
  hearth::Ref<hearth::Button> m_BoundButton;
  int m_ButtonListener = 0;
};

}  // namespace Emberwild
