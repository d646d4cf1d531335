#pragma once
/// Items lying in the world that the player takes by interacting with them: gathered and
/// dropped items, water at a river, and the forest's gene boxes.

#include <memory>
#include <span>
#include <string>
#include <utility>

#include "framework/interactable_object.h"
#include "framework/interaction_subject.h"
#include "hearth/audio.h"
#include "hearth/field_codec.h"
#include "hearth/object.h"
#include "inventory/item_drop_receiver.h"

namespace Emberwild {

class SavableItem;

/// How a pick-up is taken; nothing in the game handles walking over one.
enum class PickupMethod { WalkOver = 0, OnInteract = 1 };

/// A pick-up of one item stack.
class ItemPickup : public InteractableObject, public ItemDropReceiver, public IPromptSubject {
  HEARTH_TYPE(ItemPickup, InteractableObject)
 public:
  /// The item given: made at creation from the defaults, or handed over by a drop.
  std::shared_ptr<SavableItem> ItemToAdd;
  /// A river pick-up is never used up.
  bool Isriver = false;
  /// A gene box: counted, stored as collected and hidden rather than destroyed.
  bool IsGenbox = false;
  PickupMethod m_PickupMethod = PickupMethod::OnInteract;
  /// The item's database name, used when nothing else set `ItemToAdd`.
  std::string m_DefaultItem;
  int m_DefaultAmount = 1;
  hearth::Ref<hearth::AudioClip> m_PickupSound;
  float m_PickupVolume = 0.5f;

  /// Puts the item into the "Inventory" container and announces it; the first water bottle
  /// completes the water task; a gene box saves, hides itself and checks the collection.
  /// What does not fit stays in the pick-up, which then stays in the world.
  void OnInteract(PlayerEventHandler& player) override;
  /// The interaction without a player, for bound controls and the driver.
  void Interact();
  /// Takes a dropped item; the pick-up is then one of the dropped items the level save keeps.
  void ReceiveDroppedItem(std::shared_ptr<SavableItem> item) override {
    ItemToAdd = std::move(item);
    m_Dropped = true;
  }
  /// It carries a dropped item (from the bag, a drag, or what had no room), not a scene's own.
  bool Dropped() const { return m_Dropped; }
  /// A pick-up with an item: its display name and stack count; an empty one says nothing.
  PromptSubject DescribeForPrompt() const override;

 protected:
  void Awake() override;

 private:
  void MakeDefaultItem();
  void CollectGeneBox();

  bool m_Dropped = false;
};

}  // namespace Emberwild

template <>
struct hearth::EnumNames<Emberwild::PickupMethod> {
  static std::span<const std::pair<const char*, int>> Get();
};
