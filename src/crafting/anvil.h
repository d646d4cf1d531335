#pragma once
/// The level's repair bench: an input and a result holder and the repair of worn items.
///
/// An item in the input whose "Durability" is below its default and whose definition is
/// craftable can be repaired: the repair costs a share of the recipe, scaled by the wear,
/// takes a share of the recipe's time in 0.1-second steps, and ends with the same item at full
/// durability in the result. See docs/anvil.md.

#include <memory>
#include <string>
#include <vector>

#include "framework/event_primitives.h"
#include "framework/interactable_object.h"
#include "framework/sound_player.h"
#include "hearth/audio.h"
#include "hearth/routine.h"
#include "items/item_data.h"
#include "items/item_holder.h"
#include "items/item_property.h"

namespace Emberwild {

class ItemContainer;
class SavableItem;
class Slot;

/// The anvil world object; its holders are made on its first frame.
class Anvil : public InteractableObject {
  HEARTH_TYPE(Anvil, InteractableObject)
 public:
  /// One ingredient of the current repair's cost and how many of it the inventory holds.
  struct RequiredItem {
    std::string Name;
    int Needs = 0;
    int Has = 0;
    /// `Has` is at least `Needs`.
    bool HasEnough() const { return Has >= Needs; }
    bool operator==(const RequiredItem&) const = default;
  };

  /// The item being considered: its definition's recipe and its own "Durability" value.
  struct ItemToRepair {
    /// The recipe of the item's definition; null before the first repairable item.
    const Emberwild::Recipe* Recipe = nullptr;
    /// The item's own "Durability" value (writing it changes the item); null before the first.
    ItemProperty::Value* DurabilityProperty = nullptr;
    /// Keeps the item that the two pointers refer into alive.
    std::shared_ptr<SavableItem> Item;
  };

  /// Seconds between two progress steps.
  static constexpr float UPDATE_INTERVAL = 0.1f;

  /// Active while a repair runs; it is started by the repair button and stopped by the anvil.
  Activity Repairing;
  /// Share of the current repair done, 0 to 1; 0 whenever no repair runs.
  Value<float> RepairProgress{0};
  /// The input holds an item that can be repaired; every input change sets it with a forced update.
  Value<bool> InputItemReadyForRepair{false};
  /// Sent when a repair completes, before the cost is taken.
  Message<> RepairFinished;

  /// Share of the full recipe that a completely worn item costs.
  float m_RequirementRatio = 0.6f;
  /// Editor-set sound source and sounds of the bench; no repair step plays them.
  hearth::Ref<hearth::AudioSource> m_AudioSource;
  SoundPlayer m_RepairAudio;

  /// `m_RequirementRatio`.
  float RequirementRatio() const { return m_RequirementRatio; }
  /// Made on the anvil's first frame; the level save and restore read and fill them.
  const std::shared_ptr<ItemHolder>& InputHolder() const { return m_InputHolder; }
  const std::shared_ptr<ItemHolder>& ResultHolder() const { return m_ResultHolder; }
  /// The last repairable item put into the input.
  const ItemToRepair& InputItem() const { return m_InputItem; }
  /// The cost of the current repair, in the recipe's order.
  const std::vector<RequiredItem>& RequiredItems() const { return m_RequiredItems; }

  /// Tries the inventory controller's `OpenAnvil` with this anvil.
  void OnInteract(PlayerEventHandler& player) override;

  /// `RequiredItems` becomes the cost of repairing an item of this recipe at this durability ratio.
  void CalculateRequiredItems(const Emberwild::Recipe& recipe, float durabilityRatio);
  /// Every entry has enough; at the first that has not, a running repair is force-stopped.
  bool HasRequiredItems();
  /// How many of one ingredient a repair costs: round(ratio × (1 − durability) × amount), halves
  /// to even, plus 1. The durability ratio counts as 0 to 1.
  static int RepairCost(float requirementRatio, float durabilityRatio, int amount);
  /// Seconds a repair takes: (1 − durability) × the recipe's duration, the ratio counted as 0 to 1.
  static double RepairTime(float durabilityRatio, int recipeDuration);
  /// Whether an item could be repaired here: it has "Durability" below its default (above 0)
  /// and its definition is craftable.
  static bool IsRepairable(const SavableItem* item);

 protected:
  void Start() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void On_InputHolderUpdated(ItemHolder& holder);
  void On_InventorySlotRefreshed(Slot& slot);
  bool TryStart_Repairing();
  void OnStart_Repairing();
  void OnStop_Repairing();
  void On_RepairFinished();
  hearth::Routine C_Repair();

  void Consider(const std::shared_ptr<SavableItem>& item);
  float CurrentRatio() const;
  int InventoryCount(const std::string& name) const;
  bool CanFinish();
  void StopListening();

  std::shared_ptr<ItemHolder> m_InputHolder;
  std::shared_ptr<ItemHolder> m_ResultHolder;
  ItemToRepair m_InputItem;
  std::vector<RequiredItem> m_RequiredItems;
  double m_UpdateInterval = 0;
  hearth::Ref<ItemContainer> m_Inventory;
  // The item the running repair was started for: another item put in meanwhile stops it.
  std::shared_ptr<SavableItem> m_RepairedItem;
  bool m_Connected = false;
};

}  // namespace Emberwild
