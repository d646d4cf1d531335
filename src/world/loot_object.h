#pragma once
/// Loot containers: a chest, or a creature's body once it is dead, opens the loot screen with
/// its own places; what it starts with is drawn from its list of items to generate.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/interactable_object.h"
#include "framework/interaction_subject.h"
#include "hearth/field_codec.h"
#include "hearth/object.h"
#include "hearth/routine.h"
#include "hearth/transform.h"
#include "items/item_holder.h"
#include "player/entity_behaviour.h"

namespace Emberwild {

class InventoryController;
class ItemDatabase;
class SavableItem;

/// One place's starting item: a named one, or a random one of the database.
struct ItemToGenerate {
  HEARTH_STRUCT(ItemToGenerate)
  bool m_Random = false;
  /// An item database name, when not random.
  std::string m_CustomName;
  int m_StackSize = 1;

  /// The item, or null when the database lacks the name or the drawn id. A random draw takes
  /// an id from 0 up to but not including the database's count - 1 (so never the highest),
  /// with a tenth of the item's largest stack plus one.
  std::shared_ptr<SavableItem> TryGenerate(const ItemDatabase& database) const;
};

/// On the object the view ray hits; the lid (optional) turns about its X axis.
class LootObject : public InteractableObject, public IInventoryTrigger {
  HEARTH_TYPE(LootObject, InteractableObject)
 public:
  /// The most places a container makes, whatever its content asks for.
  static constexpr int kMaxCapacity = 64;

  int m_Capacity = 8;
  std::vector<ItemToGenerate> m_InitialItems;
  hearth::Ref<hearth::Transform> m_Cover;
  float m_OpenSpeed = 6;
  /// The lid's angles about its X axis, degrees.
  float m_ClosedRotation = 0;
  float m_OpenRotation = 60;
  float m_CurrentRotation = 0;

  /// The container's places, made at its first frame (or when first asked for).
  const std::vector<std::shared_ptr<ItemHolder>>& ItemHolders();
  /// Opens the loot screen on this container while the component is enabled; the lid opens
  /// and closes again with the inventory, and a building's chest is saved then.
  void OnInteract(PlayerEventHandler& player) override;
  /// The same without a player, for bound controls.
  void Interact();
  /// Fills the places with stored items instead of the starting ones (a restored building);
  /// an entry of null leaves its place empty, entries past the places are left out.
  void RestoreContents(std::vector<std::shared_ptr<SavableItem>> items);
  /// Whether the lid is on its way.
  bool LidMoving() const { return IsRunning(m_Lid); }

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  void MakeHolders();
  void OnChanged_InventoryState();
  void MoveLid(bool open);
  void SaveWithTheBag(InventoryController& inventory);
  hearth::Routine C_Lid(float target);

  std::vector<std::shared_ptr<ItemHolder>> m_ItemHolders;
  bool m_Made = false;
  /// The places hold their starting or restored items.
  bool m_Filled = false;
  /// This container's loot screen is open.
  bool m_Opened = false;
  hearth::Ref<InventoryController> m_Listened;
  hearth::RoutineHandle m_Lid;
};

/// On a creature: its loot container stays shut until the creature dies.
class LootOnDeath : public EntityBehaviour {
  HEARTH_TYPE(LootOnDeath, EntityBehaviour)
 public:
  hearth::Ref<LootObject> m_LootContainer;

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  void On_Death();
  hearth::Ref<EntityEventHandler> m_Listened;
};

}  // namespace Emberwild
