#pragma once
/// The hotbar: the row of quick slots at the bottom of the screen. The selected slot decides
/// what the player holds; a digit, the mouse wheel or a tap selects, and a tap on something
/// edible or drinkable also consumes one unit of it.

#include "hearth/math.h"
#include "hearth/object.h"
#include "hearth/routine.h"
#include "hearth/sprite.h"
#include "hearth/ui_events.h"
#include "hearth/ui_image.h"
#include "inventory/gui_behaviour.h"

namespace Emberwild {

class ItemContainer;
class Slot;

/// On the hotbar's item container; selects slots and equips their items through the hub.
class Hotbar : public GUIBehaviour {
  HEARTH_TYPE(Hotbar, GUIBehaviour)
 public:
  /// The slot selected when the level starts.
  int m_FirstSelected = 0;
  /// The hub's scroll value may step through the slots (while the inventory is closed).
  bool m_EnableScrolling = true;
  /// Accumulated scroll needed for one step.
  float m_ScrollThreeshold = 0.3f;
  /// Typing a digit selects that slot (1 the first).
  bool m_SelectByDigits = true;
  float m_SelectedSlotScale = 1.0f;
  hearth::Color m_FrameColor{0, 1, 1, 1};
  hearth::Sprite m_FrameSprite;
  /// The volume of the consume sound of a tap.
  float m_ConsumeVolume = 0.6f;

  /// Selects slot `index`, clamped to the slots there are: tries the hub's `ChangeEquippedItem`
  /// with its item (none when empty), scales the old slot back and the new one up, and moves
  /// the frame onto it. Nothing without slots.
  void TrySelectSlot(int index);
  /// The tryer of the hub's `DestroyEquippedItem`: when the equipped item lies in the hotbar,
  /// puts it away at once and empties its holder; false otherwise.
  bool Try_DestroyEquippedItem();

  /// The selected slot; null before the first selection.
  Slot* SelectedSlot() const { return m_SelectedSlot.Get(); }
  /// Its index among the slots; -1 before the first selection.
  int SelectedIndex() const;
  /// The index the wheel steps from.
  int LastIndex() const { return m_LastIndex; }
  /// The selection frame, made on the first frame; null before.
  hearth::Image* Frame() const { return m_Frame.Get(); }
  /// The slots that show the hotbar's holders, in order.
  int SlotCount() const;

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  hearth::Routine C_FirstFrame();
  void MakeFrame();
  void SelectByDigits();
  void Scroll(float value);
  Slot* SlotAt(int index) const;
  int IndexOf(const Slot& slot) const;
  void On_Slot_PointerUp(hearth::PointerEventData& data, Slot& slot);
  void On_Slot_Refreshed(Slot& slot);
  void On_SleepStopped();

  hearth::Ref<ItemContainer> m_HotbarContainer;
  hearth::Ref<Slot> m_SelectedSlot;
  hearth::Ref<hearth::Image> m_Frame;
  int m_LastIndex = 0;
  float m_CurScrollValue = 0;
  /// The hub whose members this hotbar serves and hears; set on the first frame.
  hearth::Ref<PlayerEventHandler> m_Player;
  bool m_Selecting = false;
};

}  // namespace Emberwild
