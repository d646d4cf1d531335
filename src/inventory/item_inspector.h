#pragma once
/// The item inspector: the panel of the inventory screen that shows the item of the slot last
/// touched (name, descriptions, icon, durability, magazine) with its drop, consume and
/// dismantle buttons.

#include <memory>
#include <string>
#include <vector>

#include "framework/sound_player.h"
#include "framework/window.h"
#include "hearth/camera.h"
#include "hearth/routine.h"
#include "hearth/ui_button.h"
#include "hearth/ui_events.h"
#include "hearth/ui_image.h"
#include "hearth/ui_text.h"
#include "inventory/durability_bar.h"
#include "inventory/gui_behaviour.h"

namespace Emberwild {

class ItemContainer;
class ItemHolder;
class SavableItem;
class Slot;

/// How many of one ingredient a dismantle gives back: the nearest whole number (halves to the
/// even one) to `ratio` (0..1, the item's wear left) × `amount` × 0.6, plus 1.
int DismantledAmount(float ratio, int amount);

/// The inspector panel; one in the inventory screen, under the GUI controller.
class ItemInspector : public GUIBehaviour {
  HEARTH_TYPE(ItemInspector, GUIBehaviour)
 public:
  /// The slot shown; null when the panel shows nothing.
  hearth::Ref<Slot> InspectedSlot;
  hearth::Ref<hearth::Camera> m_GUICamera;
  /// The panel's window; may be empty.
  hearth::Ref<Window> m_Window;
  hearth::Ref<hearth::Text> m_ItemName;
  hearth::Ref<hearth::Text> m_MainDescription;
  hearth::Ref<hearth::Text> m_SecondaryDescription;
  hearth::Ref<hearth::Image> m_Icon;
  DurabilityBar m_DurabilityBar;
  hearth::Ref<hearth::Text> m_Magazine;
  hearth::Ref<hearth::Button> m_DropButton;
  hearth::Ref<hearth::Button> m_ConsumeButton;
  hearth::Ref<hearth::Button> m_DismantleButton;
  SoundPlayer m_ItemDropAudio;
  SoundPlayer m_DismantleAudio;
  float m_ConsumeVolume = 0.6f;
  /// Game clock of the last consumption from the panel.
  float m_LastConsumeTime = 0;

  /// The containers whose slots can be inspected: every container of the GUI controller.
  const std::vector<hearth::Ref<ItemContainer>>& InspectableContainers() const { return m_InspectableContainers; }

  /// While the inventory is open, a release on the selected slot holding an item shows it.
  void On_Slot_PointerUp(hearth::PointerEventData& eventData, Slot& slot);
  /// Fills the panel with the item: texts in the player's language, icon, bar, magazine, buttons.
  void ShowInfo(const SavableItem& item);
  /// The inspected holder changed: closes the panel once it is empty, shows the change otherwise.
  void On_InspectedHolderUpdated(ItemHolder& holder);
  /// Puts the inspected item into the world (out of the hand first when it is held).
  void On_DropClicked();
  /// Eats or drinks one unit of the inspected item.
  void On_ConsumeClicked();
  /// The same, for a button bound in the scene.
  void ConsumeClicked();
  /// Takes the inspected item apart into part of its recipe's ingredients.
  void On_DismantleClicked();
  /// Closes the window and forgets the slot.
  void Close();

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void Inspect(Slot& slot);
  void ListenToHolder(const std::shared_ptr<ItemHolder>& holder);
  void StopListeningToHolder();
  void LabelButtons();
  std::shared_ptr<SavableItem> InspectedItem() const;
  hearth::Routine C_WaitAndSelect();

  std::vector<hearth::Ref<ItemContainer>> m_InspectableContainers;
  hearth::Ref<ItemContainer> m_InventoryContainer;
  std::shared_ptr<ItemHolder> m_InspectedHolder;
  std::vector<int> m_ButtonListeners;
};

}  // namespace Emberwild
