#pragma once
/// The level's inventory controller: owner of the player's item collections (inventory,
/// hotbar, equipment), of the inventory screen's state and of the level's saves.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/event_primitives.h"
#include "framework/reorderable_list.h"
#include "framework/singleton_behaviour.h"
#include "hearth/game_object.h"
#include "hearth/math.h"
#include "hearth/resources.h"
#include "hub/health_event_data.h"
#include "inventory/craft_data.h"
#include "inventory/inventory_state.h"
#include "items/item_holder.h"

namespace hearth {
class PreferencesBatch;
class Rigidbody;
}  // namespace hearth

namespace Emberwild {

class Anvil;
class ItemContainer;
class ItemDatabase;
struct ItemData;
class LootObject;
class PlayerEventHandler;
class SavableItem;
class Slot;
class SmeltingStation;

/// Items the player owns that no holder shows: the ingredients an unfinished craft order took.
struct PendingItems {
  const ItemData* item = nullptr;
  int amount = 0;
};

/// The saves the controller's save handlers ask for.
enum class LevelSaveRequest {
  Full,       ///< `GetInventoryItem`
  Bag,        ///< `SavebagItem`
  DeleteAll,  ///< `DelData`
  Buildings,  ///< `SaveBuildData`
  Stones,     ///< `saveStonesData`
};

/// One per level scene, reached through `Instance()`.
class InventoryController : public SingletonBehaviour<InventoryController> {
  HEARTH_TYPE(InventoryController, hearth::Behaviour)
 public:
  /// Which inventory screen is open; the screens' windows follow it.
  Value<ET::InventoryState> State{ET::InventoryState::Closed};
  /// The only way to change `State`: refused within half a second of game clock of the last change.
  Attempt<ET::InventoryState> SetState;
  /// Requests of world objects and of the crafting screen; the screen that serves each sets the tryer.
  Attempt<hearth::Ref<SmeltingStation>> OpenFurnace;
  Attempt<hearth::Ref<SmeltingStation>> OpenCampfire;
  Attempt<hearth::Ref<LootObject>> OpenLootContainer;
  Attempt<hearth::Ref<Anvil>> OpenAnvil;
  Attempt<CraftData> CraftItem;
  /// Sent by the equipment screen whenever an equipment holder changes.
  Message<ItemHolder&> EquipmentChanged;
  /// Sent by the level save: listeners add what the player owns outside the holders (the
  /// crafting queue, its unfinished orders' ingredients), which the save keeps in the saved bag.
  Message<std::vector<PendingItems>&> CollectPendingItems;

  hearth::Ref<ItemDatabase> m_ItemDatabase;
  /// The level's save name ("Forest", "Snow"), set in the scene; it prefixes every stored key of the level.
  std::string SceneName;
  /// Kept for the saving and restoring of world changes.
  std::vector<int> destroyStones;
  std::vector<int> m_detroyTrees;
  int m_InventorySize = 24;
  int m_HotbarSize = 6;
  /// The names of the equipment containers, in order; one equipment holder per name.
  ReorderableStringList m_EquipmentList;
  hearth::Vector3 m_DropOffset{0, 0, 0.8f};
  /// The shared pick-up bag: what an item lies in when its own world object is no pick-up (a
  /// buildable item's is its building piece) or it has none. Empty: such items are not dropped.
  hearth::TemplateRef m_DroppedItemBag;
  float m_DropAngularFactor = 150;
  float m_DropSpeed = 8;
  /// The holders, made when the controller is created; the level save and restore read them.
  std::vector<std::shared_ptr<ItemHolder>> m_InventoryCollection;
  std::vector<std::shared_ptr<ItemHolder>> m_HotbarCollection;
  std::vector<std::shared_ptr<ItemHolder>> m_EquipmentHolders;
  /// The player object, for the saving operations; found by them when empty.
  hearth::Ref<hearth::GameObject> player;

  /// `State` is `Closed`.
  bool IsClosed() const { return State.Is(ET::InventoryState::Closed); }
  /// The item database; null when none was set.
  ItemDatabase* Database() const;
  /// The game clock of the last accepted state change.
  float LastTimeToggledInventory() const { return m_LastTimeToggledInventory; }

  /// Adds to the container named `collection`; true when at least one was added. What does not
  /// fit is neither added elsewhere nor dropped.
  bool AddItemToCollection(std::string_view itemName, int amount, std::string_view collection, int& added);
  /// The same with the item found by id.
  bool AddItemToCollection(int itemId, int amount, std::string_view collection, int& added);
  /// The count of the item in the "Inventory" container only.
  int GetItemCount(std::string_view name) const;
  /// Empties the first slot of any container that holds this very item.
  bool TryRemoveItem(const std::shared_ptr<SavableItem>& item);
  /// Takes up to `amount` from the "Inventory" container only.
  void RemoveItems(std::string_view itemName, int amount);
  /// Puts the item into the world in front of the camera; `parentSlot` (may be null) is emptied,
  /// and the bag save runs so the next visit finds the item on the ground, not in the bag.
  /// Refuses the "Gene Box" (with a tip) and the items `CanLieInWorld` refuses.
  bool Try_DropItem(const std::shared_ptr<SavableItem>& item, Slot* parentSlot);
  /// The service for what has no room in the bag (crafted units, refunds): puts the very item
  /// beside the player, gently, and runs the bag save. False, with the item untouched, when it
  /// cannot lie in the world or there is no camera and no player to put it by.
  bool DropBesidePlayer(const std::shared_ptr<SavableItem>& item);
  /// The same for `amount` units of a definition (with its own property values when given),
  /// in as many stacks as the stack size asks; the units that found a place in the world.
  int DropBesidePlayer(const ItemData& itemData, int amount,
                       const std::vector<ItemProperty::Value>* propertyValues = nullptr);
  /// The same for several very items at once, with a single save at the end; with
  /// `withBuildings` that save holds the buildings too, in the same commit, for a piece that went
  /// down with what it held: the store then has the items on the ground and the piece gone,
  /// never both. Answers the items that found no place, untouched.
  std::vector<std::shared_ptr<SavableItem>> DropBesidePlayer(const std::vector<std::shared_ptr<SavableItem>>& items,
                                                             bool withBuildings);
  /// Whether an item of this definition can lie in the world: it has a pick-up world object, or
  /// the shared bag takes it. "Jewel" never does: jewel stacks mirror the wallet.
  bool CanLieInWorld(const ItemData& itemData) const;
  /// Makes the world object of an item at a place and hands it the very item; no save, no
  /// throw (the restore of dropped items). Null when the item cannot lie in the world.
  hearth::GameObject* PlaceInWorld(const std::shared_ptr<SavableItem>& item, hearth::Vector3 position,
                                   hearth::Quaternion rotation);
  const std::vector<std::shared_ptr<ItemHolder>>& GetEquipmentHolders() const { return m_EquipmentHolders; }
  /// Drops every item of a container, destroying the buildable ones; nothing in the game calls it.
  void DropItemsFromCollection(std::string_view collection);

  /// The full save: collections, anvil, stations and, while the player lives, position, vitals and hour.
  void GetInventoryItem();
  /// The bag save: the full save without the player's keys and the hour.
  void SavebagItem();
  /// Bound handler: deletes every stored key of every level and of the game.
  void DelData();
  /// The building save: every building's pieces and the felled trees.
  void SaveBuildData();
  /// The stone save: the mined objects' identifiers.
  void saveStonesData();

  /// Where the save handlers send their requests, for every controller; the saves of
  /// src/persistence serve them from the program's start, so this folder names no save code.
  static Message<InventoryController&, LevelSaveRequest>& SaveRequested();
  /// Queues the save `request` names into `batch`, as one part of a larger save that the
  /// caller commits (a refused value takes back that part only); `DeleteAll` queues nothing.
  void QueueSave(LevelSaveRequest request, hearth::PreferencesBatch& batch);
  /// Where QueueSave sends its requests; served by the saves of src/persistence.
  static Message<InventoryController&, LevelSaveRequest, hearth::PreferencesBatch&>& SaveQueued();

  /// Bound handler: tries `SetState` with a state given by name ("Normal") or number ("1").
  bool TrySetState(const std::string& state);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  bool TryChange_State(ET::InventoryState state);
  void OnChanged_PlayerHealth(const HealthEventData& data);
  void On_PlayerDeath();
  void RemoveItemsFromCollection(std::string_view collection);
  void SetUpContainer(std::string_view name, const std::vector<std::shared_ptr<ItemHolder>>& holders);
  void FollowWithWindows();
  static std::vector<std::shared_ptr<ItemHolder>> CreateListOfHolders(int size);
  ItemContainer* FindCollection(std::string_view name) const;
  bool AddItem(const ItemData* itemData, int amount, std::string_view collection, int& added);
  const hearth::ObjectTemplate* WorldTemplateOf(const ItemData& itemData) const;
  bool PlaceBesidePlayer(const std::shared_ptr<SavableItem>& item);
  void Throw(hearth::GameObject& copy, hearth::Rigidbody& body);

  hearth::Ref<PlayerEventHandler> m_Player;
  std::vector<hearth::Ref<ItemContainer>> m_AllCollections;
  float m_LastTimeToggledInventory = 0;
};

/// The kept names: items that stay in their holders when the player dies.
bool IsKeptOnDeath(std::string_view itemName);

}  // namespace Emberwild
