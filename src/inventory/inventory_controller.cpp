/*
 * Owns the item holders behind the inventory, hotbar and equipment screens, and moves items
 * between those containers and the world. Awake has to run first: it installs the state tryer,
 * gathers the containers and binds holders to them, and the later lookups by name search that
 * gathered list or ask the GUI controller. Drops pass through PlaceInWorld, which spawns an object
 * and hands it the item; a slot is emptied only once that has worked. Damage and death reach the
 * holders through listeners on the player. Saving is requested through shared messages, sent after
 * the holders and the world have changed.
 */
#include "inventory/inventory_controller.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "framework/language.h"
#include "framework/tipsys.h"
#include "framework/window.h"
#include "hearth/camera.h"
#include "hearth/collider.h"
#include "hearth/field_codec.h"
#include "hearth/log.h"
#include "hearth/physics.h"
#include "hearth/preferences.h"
#include "hearth/random.h"
#include "hearth/resources.h"
#include "hearth/rigidbody.h"
#include "hearth/time.h"
#include "hearth/ui_event_system.h"
#include "hearth/world.h"
#include "hub/game_controller.h"
#include "hub/player_event_handler.h"
#include "inventory/gui_controller.h"
#include "inventory/item_container.h"
#include "inventory/item_drop_receiver.h"
#include "inventory/slot.h"
#include "items/item_database.h"
#include "items/savable_item.h"

namespace Emberwild {

namespace {
// Half a second must pass between two accepted state changes; TryChange_State compares against it
// strictly.
constexpr float kStateGateSeconds = 0.5f;
constexpr const char* kDurability = "Durability";
constexpr std::string_view kJewel = "Jewel";
// Matched by exact item name, so an item renamed in the database also has to be renamed here or it
// is lost on death.
constexpr std::array<std::string_view, 7> kKeptOnDeath{"Jewel",    "Stone Hatchet", "Medicine",     "Assault Rifle",
                                                       "Revolver", "Shotgun",       "Hunting Rifle"};

using HealthCallback = Callback<void(HealthEventData)>;
using DeathCallback = Callback<void()>;

// The preference is read on each call, so a change of language shows in the next tip without
// anything to refresh.
bool English() {
  return PrefersEnglish(hearth::World::Current().Prefs());
}

// Uniform over all rotations, from the world's seeded generator.
hearth::Quaternion RandomRotation() {
  // u shares the unit length between two circles: the squares of the two radii, 1 - u and u, add
  // up to 1, so the quaternion needs no normalising. With u = 0.25 the radii are about 0.866 and
  // 0.5. The three draws stand in separate statements, which fixes their order and keeps the
  // result repeatable for a given seed.
  const float u = hearth::Random::Value();
  const float a = 2 * std::numbers::pi_v<float> * hearth::Random::Value();
  const float b = 2 * std::numbers::pi_v<float> * hearth::Random::Value();
  const float low = std::sqrt(1 - u);
  const float high = std::sqrt(u);
  return {low * std::sin(a), low * std::cos(a), high * std::sin(b), high * std::cos(b)};
}
}  // namespace

bool IsKeptOnDeath(std::string_view itemName) {
  for (std::string_view kept : kKeptOnDeath)
    if (kept == itemName) return true;
  return false;
}

// The quoted names are independent of the C++ ones. The handler "SetState" runs TrySetState, which
// takes text, because the member SetState takes the enum value. Spellings such as "m_detroyTrees"
// are keys, so changing one here breaks whatever refers to it by that text.
HEARTH_REGISTER(InventoryController) {
  fields.Add("m_ItemDatabase", &InventoryController::m_ItemDatabase);
  fields.Add("SceneName", &InventoryController::SceneName);
  fields.Add("destroyStones", &InventoryController::destroyStones);
  fields.Add("m_detroyTrees", &InventoryController::m_detroyTrees);
  fields.Add("m_InventorySize", &InventoryController::m_InventorySize);
  fields.Add("m_HotbarSize", &InventoryController::m_HotbarSize);
  fields.Add("m_EquipmentList", &InventoryController::m_EquipmentList);
  fields.Add("m_DropOffset", &InventoryController::m_DropOffset);
  fields.Add("m_DropAngularFactor", &InventoryController::m_DropAngularFactor);
  fields.Add("m_DropSpeed", &InventoryController::m_DropSpeed);
  fields.Add("m_DroppedItemBag", &InventoryController::m_DroppedItemBag);
  fields.Add("player", &InventoryController::player);
  fields.Handler("SetState", &InventoryController::TrySetState);
  fields.Handler("GetInventoryItem", &InventoryController::GetInventoryItem);
  fields.Handler("SavebagItem", &InventoryController::SavebagItem);
  fields.Handler("DelData", &InventoryController::DelData);
  fields.Handler("SaveBuildData", &InventoryController::SaveBuildData);
  fields.Handler("saveStonesData", &InventoryController::saveStonesData);
}

// ---------------------------------------------------------------- creation

void InventoryController::Awake() {
  // Without a database the component switches itself off and leaves before any holder, tryer or
  // listener exists. The adding and removing methods test IsEnabled for this reason.
  if (!m_ItemDatabase) {
    hearth::Log::Error("No ItemDatabase specified, the inventory will be disabled!");
    SetEnabled(false);
    return;
  }
  // From here on SetState.Try runs TryChange_State, so code that asks through SetState passes the
  // time gate.
  SetState.SetTryer(Callback<bool(ET::InventoryState)>::Bind<&InventoryController::TryChange_State>(this));
  // Has to come before the equipment loop, since FindCollection searches this list. With no GUI
  // controller the list stays empty and those lookups find nothing.
  if (GUIController* gui = GUIController::Instance()) m_AllCollections = gui->Containers();

  m_InventoryCollection = CreateListOfHolders(m_InventorySize);
  SetUpContainer("Inventory", m_InventoryCollection);
  m_HotbarCollection = CreateListOfHolders(m_HotbarSize);
  SetUpContainer("Hotbar", m_HotbarCollection);

  // Holder i belongs to the i-th name in m_EquipmentList. It is created even when no container has
  // that name, so the indices stay aligned and the wear loop never meets a null holder.
  m_EquipmentHolders = CreateListOfHolders(m_EquipmentList.Count());
  for (int i = 0; i < m_EquipmentList.Count(); ++i) {
    if (ItemContainer* container = FindCollection(m_EquipmentList[i]))
      container->Setup(m_EquipmentHolders[static_cast<std::size_t>(i)]);
    else
      hearth::Log::Error(fmt::format("No GUI collection with the name '{0}' was found!", m_EquipmentList[i]));
  }

  // A scene may have no local player. The inventory still works then, but nothing wears out and
  // death clears nothing.
  m_Player = GameController::LocalPlayer();
  if (m_Player) {
    m_Player->ChangeHealth.AddListener(HealthCallback::Bind<&InventoryController::OnChanged_PlayerHealth>(this));
    m_Player->Death.AddListener(DeathCallback::Bind<&InventoryController::On_PlayerDeath>(this));
  }
  FollowWithWindows();
}

void InventoryController::OnDestroy() {
  // Without a player no listener was added. The callbacks below are bound to the same methods and
  // object as in Awake, so they identify the entries to remove.
  if (!m_Player) return;
  m_Player->ChangeHealth.RemoveListener(HealthCallback::Bind<&InventoryController::OnChanged_PlayerHealth>(this));
  m_Player->Death.RemoveListener(DeathCallback::Bind<&InventoryController::On_PlayerDeath>(this));
}

std::vector<std::shared_ptr<ItemHolder>> InventoryController::CreateListOfHolders(int size) {
  // Each slot gets a holder object of its own; repeating one pointer would make all slots show the
  // same item. A size of zero or less gives an empty list.
  std::vector<std::shared_ptr<ItemHolder>> holders;
  for (int i = 0; i < size; ++i) holders.push_back(std::make_shared<ItemHolder>());
  return holders;
}

void InventoryController::SetUpContainer(std::string_view name,
                                         const std::vector<std::shared_ptr<ItemHolder>>& holders) {
  // GetContainer logs its own warning for an unknown name, so the warning here covers only the
  // case of no GUI controller at all.
  GUIController* gui = GUIController::Instance();
  ItemContainer* container = nullptr;
  if (gui != nullptr)
    container = gui->GetContainer(name);
  else
    hearth::Log::Warning("No container with the name " + std::string(name) + " found!");
  if (container != nullptr) container->Setup(holders);
}

// Every screen window opens and closes by its trigger on each change of the state.
void InventoryController::FollowWithWindows() {
  for (Window* window : hearth::FindObjectsOfType<Window>(true)) window->FollowState(State, this);
}

ItemDatabase* InventoryController::Database() const { return m_ItemDatabase.Get(); }

ItemContainer* InventoryController::FindCollection(std::string_view name) const {
  // The first exact match wins. Each reference is tested first because a container may have been
  // destroyed since Awake.
  for (const hearth::Ref<ItemContainer>& container : m_AllCollections)
    if (container && container->Name() == name) return container.Get();
  return nullptr;
}

// ---------------------------------------------------------------- state

bool InventoryController::TrySetState(const std::string& state) {
  ET::InventoryState parsed = ET::InventoryState::Closed;
  // Parsing comes before the attempt, so a misspelt state leaves the time gate untouched and a
  // correct request right after it can still pass.
  if (!ParseInventoryState(state, parsed)) {
    hearth::Log::Warning("[InventoryController] - There is no inventory state '" + state + "'.");
    return false;
  }
  return SetState.Try(parsed);
}

bool InventoryController::TryChange_State(ET::InventoryState state) {
  const float now = hearth::Time::Now();
  // After a change at 10.0 s, a request at 10.5 s is refused and one at 10.6 s passes. A refused
  // request does not move the stored time, so repeated asking cannot extend the wait.
  if (!(now > m_LastTimeToggledInventory + kStateGateSeconds)) return false;
  // Noted before State.Set: a listener that asks for another state while being told of this one
  // runs into the gate instead of recursing.
  m_LastTimeToggledInventory = now;
  State.Set(state);
  hearth::EventSystem* system = hearth::EventSystem::Current();
  // Drops the UI focus so that no control of the previous screen keeps it, unless the event system
  // is already in the middle of changing its selection.
  if (system != nullptr && !system->AlreadySelecting()) system->SetSelectedGameObject(nullptr);
  return true;
}

// ---------------------------------------------------------------- items

bool InventoryController::AddItemToCollection(std::string_view itemName, int amount, std::string_view collection,
                                              int& added) {
  // Cleared first, so each early exit reports that nothing was added.
  added = 0;
  if (!IsEnabled() || !m_ItemDatabase) return false;
  const ItemData* itemData = nullptr;
  // The database is searched only when the collection exists. Otherwise itemData stays null and
  // AddItem reports the missing collection, which it checks before the item.
  if (FindCollection(collection) != nullptr) m_ItemDatabase->FindItemByName(itemName, itemData);
  return AddItem(itemData, amount, collection, added);
}

bool InventoryController::AddItemToCollection(int itemId, int amount, std::string_view collection, int& added) {
  added = 0;
  if (!IsEnabled() || !m_ItemDatabase) return false;
  const ItemData* itemData = nullptr;
  if (FindCollection(collection) != nullptr) m_ItemDatabase->FindItemById(itemId, itemData);
  return AddItem(itemData, amount, collection, added);
}

// Common end of both overloads. A missing collection is logged, while an unknown item returns
// false without a message from here. On the normal path the container decides both the result and
// `added`.
bool InventoryController::AddItem(const ItemData* itemData, int amount, std::string_view collection, int& added) {
  ItemContainer* container = FindCollection(collection);
  if (container == nullptr) {
    hearth::Log::Warning(fmt::format("No collection with the name '{0}' was found! No item added.", collection));
    return false;
  }
  if (itemData == nullptr) return false;
  return container->TryAddItem(*itemData, amount, added);
}

// Asks the "Inventory" container alone: items in the hotbar or worn as equipment are not counted.
int InventoryController::GetItemCount(std::string_view name) const {
  const ItemContainer* inventory = FindCollection("Inventory");
  return inventory != nullptr ? inventory->GetItemCount(name) : 0;
}

bool InventoryController::TryRemoveItem(const std::shared_ptr<SavableItem>& item) {
  if (!IsEnabled()) return false;
  // Searches the containers in their gathered order and stops at the first that gives the item up.
  for (const hearth::Ref<ItemContainer>& container : m_AllCollections)
    if (container && container->TryRemoveItem(item)) return true;
  return false;
}

// Takes from the "Inventory" container only, matching what GetItemCount counts, and does nothing
// when that container is absent.
void InventoryController::RemoveItems(std::string_view itemName, int amount) {
  if (ItemContainer* inventory = FindCollection("Inventory")) inventory->RemoveItems(itemName, amount);
}

// ---------------------------------------------------------------- dropping

bool InventoryController::Try_DropItem(const std::shared_ptr<SavableItem>& item, Slot* parentSlot) {
  // The slot is emptied only after the copy stands in the world, so each refusal before that
  // leaves the item where it was. With a null parentSlot no holder is cleared, and the caller has
  // to release the item itself.
  if (item == nullptr) return false;
  if (item->Name() == "Gene Box") {
    if (Tipsys* tips = Tipsys::Instance())
      tips->showtips(English() ? "You shouldn't throw it away." : "你不应该丢弃它");
    return false;
  }
  if (!CanLieInWorld(item->ItemData())) return false;
  // In front of the world camera; without one there is nowhere to put it, so the item stays.
  const hearth::Camera* camera = GameController::WorldCamera();
  if (camera == nullptr) return false;
  const hearth::Transform& view = camera->GetTransform();
  // m_DropOffset is measured along the camera's own axes, so the landing point turns with the
  // view.
  hearth::GameObject* copy = PlaceInWorld(item, view.Position() + view.TransformDirection(m_DropOffset),
                                          RandomRotation());
  if (copy == nullptr) return false;
  // A world object without a rigidbody is not thrown; it stays where it was placed.
  if (auto* body = copy->GetComponent<hearth::Rigidbody>()) Throw(*copy, *body);
  if (parentSlot != nullptr && parentSlot->ItemHolder()) parentSlot->ItemHolder()->SetItem(nullptr);
  // Requested after the slot is emptied, so the save does not find the item both in the bag and on
  // the ground.
  SavebagItem();
  return true;
}

// The huge spin asked for is held to the body's angular limit by the engine; the throw
// ignores mass, and the copy must not bump into the player who throws it.
void InventoryController::Throw(hearth::GameObject& copy, hearth::Rigidbody& body) {
  body.SetAngularVelocity(RandomRotation().EulerAngles() * m_DropAngularFactor);
  if (const hearth::Camera* camera = GameController::WorldCamera())
    body.AddForce(camera->GetTransform().Forward() * m_DropSpeed, hearth::ForceMode::VelocityChange);
  hearth::Collider* playerCollider = m_Player ? m_Player->GetComponent<hearth::Collider>() : nullptr;
  if (playerCollider == nullptr) return;
  for (hearth::Collider* collider : copy.GetComponentsInChildren<hearth::Collider>(true))
    hearth::Physics::IgnoreCollision(*playerCollider, *collider);
}

bool InventoryController::DropBesidePlayer(const std::shared_ptr<SavableItem>& item) {
  // No holder is cleared here: a caller that took the item from a slot has to empty that slot
  // itself.
  if (!PlaceBesidePlayer(item)) return false;
  SavebagItem();
  return true;
}

int InventoryController::DropBesidePlayer(const ItemData& itemData, int amount,
                                          const std::vector<ItemProperty::Value>* propertyValues) {
  if (amount <= 0 || !CanLieInWorld(itemData)) return 0;
  // A stack size of zero or less in the data counts as 1; otherwise the loop below would never
  // advance.
  const int stackSize = std::max(itemData.StackSize(), 1);
  int dropped = 0;
  while (dropped < amount) {
    // An amount of 25 with a stack size of 10 gives stacks of 10, 10 and 5. If the third cannot be
    // placed, the loop ends and 20 is returned, so the caller knows that 5 are still to be dealt
    // with.
    const int stack = std::min(stackSize, amount - dropped);
    if (!PlaceBesidePlayer(std::make_shared<SavableItem>(itemData, stack, propertyValues))) break;
    dropped += stack;
  }
  // One save covers all the stacks, and none is requested when nothing was placed.
  if (dropped > 0) SavebagItem();
  return dropped;
}

std::vector<std::shared_ptr<SavableItem>> InventoryController::DropBesidePlayer(
    const std::vector<std::shared_ptr<SavableItem>>& items, bool withBuildings) {
  // Collects what could not be placed, in the order given, so the caller can keep those items.
  // Null entries are skipped and not returned.
  std::vector<std::shared_ptr<SavableItem>> refused;
  for (const std::shared_ptr<SavableItem>& item : items)
    if (item != nullptr && !PlaceBesidePlayer(item)) refused.push_back(item);
  if (!withBuildings) {
    if (refused.size() < items.size()) SavebagItem();
    return refused;
  }
  hearth::Preferences& prefs = GetWorld().Prefs();
  // The bag and the buildings are queued into one batch and written by a single Commit. This
  // branch runs even when no item was dropped, since the buildings still need saving. A failed
  // commit is logged and does not change the returned list.
  hearth::PreferencesBatch batch = prefs.BeginBatch();
  QueueSave(LevelSaveRequest::Bag, batch);
  QueueSave(LevelSaveRequest::Buildings, batch);
  if (!batch.Commit())
    hearth::Log::Error("[InventoryController] - The dropped items and the buildings of " + SceneName +
                       " were not saved: " + prefs.LastError());
  // This path does not go through SavebagItem, so it has to request the release itself.
  GetWorld().GetResources().ReleaseUnused(false);
  return refused;
}

// Beside the player means where a drop of the player's own would land, without the throw: in
// front of the view, or of the player's body when there is no camera.
bool InventoryController::PlaceBesidePlayer(const std::shared_ptr<SavableItem>& item) {
  // Requests no save: the callers do so once after their last item, which keeps a long list from
  // saving once per item.
  if (item == nullptr || !CanLieInWorld(item->ItemData())) return false;
  const hearth::Transform* view = nullptr;
  if (const hearth::Camera* camera = GameController::WorldCamera()) view = &camera->GetTransform();
  if (view == nullptr && m_Player) view = &m_Player->GetTransform();
  if (view == nullptr) return false;
  const hearth::Vector3 position = view->Position() + view->TransformDirection(m_DropOffset);
  hearth::GameObject* copy = PlaceInWorld(item, position, RandomRotation());
  if (copy == nullptr) return false;
  hearth::Collider* playerCollider = m_Player ? m_Player->GetComponent<hearth::Collider>() : nullptr;
  if (playerCollider != nullptr)
    for (hearth::Collider* collider : copy->GetComponentsInChildren<hearth::Collider>(true))
      hearth::Physics::IgnoreCollision(*playerCollider, *collider);
  return true;
}

bool InventoryController::CanLieInWorld(const ItemData& itemData) const {
  // Jewels are refused by name before a template is looked for, because the shared bag would
  // otherwise accept them.
  if (itemData.m_Name == kJewel) return false;
  return WorldTemplateOf(itemData) != nullptr;
}

// A buildable item's world object is its building piece, which the builder places; lying on
// the ground it goes into the shared bag like an item with no world object at all.
const hearth::ObjectTemplate* InventoryController::WorldTemplateOf(const ItemData& itemData) const {
  // An item with a world object that is not buildable uses that object. A buildable item, or one
  // without a world object, falls through to the shared bag. The result is null only when that bag
  // is not set either, and CanLieInWorld then refuses the item.
  if (itemData.m_WorldObject && !itemData.m_IsBuildable) return itemData.m_WorldObject.value;
  return m_DroppedItemBag ? m_DroppedItemBag.value : nullptr;
}

hearth::GameObject* InventoryController::PlaceInWorld(const std::shared_ptr<SavableItem>& item,
                                                      hearth::Vector3 position, hearth::Quaternion rotation) {
  // CanLieInWorld guarantees a template, which is what allows the next line to dereference it
  // without another test.
  if (item == nullptr || !CanLieInWorld(item->ItemData())) return nullptr;
  hearth::GameObject* copy = hearth::Instantiate(*WorldTemplateOf(item->ItemData()), position, rotation);
  if (copy == nullptr) return nullptr;
  // Receivers are recognised by their interface, whatever the component's class. Each is given the
  // very item that was dropped, so its properties, such as remaining durability, go with it.
  for (const auto& component : copy->Components())
    if (auto* receiver = dynamic_cast<ItemDropReceiver*>(component.get())) receiver->ReceiveDroppedItem(item);
  return copy;
}

void InventoryController::DropItemsFromCollection(std::string_view collection) {
  GUIController* gui = GUIController::Instance();
  ItemContainer* container = gui != nullptr ? gui->GetContainer(collection) : nullptr;
  if (container == nullptr) return;
  for (const hearth::Ref<Slot>& slot : container->Slots()) {
    if (!slot || !slot->HasItem()) continue;
    // Buildable items are destroyed here, not dropped. The others go through Try_DropItem together
    // with their slot: a successful drop empties the slot and requests a save of its own, and a
    // refused item stays in it.
    if (slot->CurrentItem()->ItemData().m_IsBuildable)
      slot->ItemHolder()->SetItem(nullptr);
    else
      Try_DropItem(slot->CurrentItem(), slot.Get());
  }
}

// ---------------------------------------------------------------- the player

void InventoryController::OnChanged_PlayerHealth(const HealthEventData& data) {
  // Only a loss of health wears equipment; healing and a change of zero stop here.
  if (!(data.Delta < 0)) return;
  for (const std::shared_ptr<ItemHolder>& holder : m_EquipmentHolders) {
    if (!holder->HasItem()) continue;
    ItemProperty::Value* durability = holder->CurrentItem()->GetPropertyValue(kDurability);
    // An item without this property never wears out.
    if (durability == nullptr) continue;
    // Each hit costs one point whatever the damage, and the default value is carried over. A
    // current value of 40 becomes 39; a value of 1 becomes 0, and the item is then removed from
    // its holder.
    const ItemProperty::Float worn(durability->Float().Current() - 1, durability->Float().Default());
    durability->SetValue(ItemProperty::Type::Float, worn);
    if (worn.Current() <= 0) holder->SetItem(nullptr);
  }
}

// The full save is requested once, after all containers have been cleared; earlier it would still
// record the lost items.
void InventoryController::On_PlayerDeath() {
  if (!IsClosed()) SetState.Try(ET::InventoryState::Closed);
  RemoveItemsFromCollection("Inventory");
  RemoveItemsFromCollection("Hotbar");
  for (const std::string& name : m_EquipmentList) RemoveItemsFromCollection(name);
  GetInventoryItem();
}

void InventoryController::RemoveItemsFromCollection(std::string_view collection) {
  GUIController* gui = GUIController::Instance();
  ItemContainer* container = gui != nullptr ? gui->GetContainer(collection) : nullptr;
  if (container == nullptr) return;
  // Lost items are deleted, not laid in the world. Kept ones stay in their slots.
  for (const hearth::Ref<Slot>& slot : container->Slots())
    if (slot && slot->HasItem() && !IsKeptOnDeath(slot->CurrentItem()->Name())) slot->ItemHolder()->SetItem(nullptr);
}

// ---------------------------------------------------------------- saving

Message<InventoryController&, LevelSaveRequest>& InventoryController::SaveRequested() {
  // One message serves all controllers and is created on first use, so a listener can subscribe
  // before any controller exists. The controller sent along tells it whose data to save.
  static Message<InventoryController&, LevelSaveRequest> requests;
  return requests;
}

Message<InventoryController&, LevelSaveRequest, hearth::PreferencesBatch&>& InventoryController::SaveQueued() {
  // The variant for grouped saves: listeners get the caller's batch to add to, and the caller
  // commits it after the last request.
  static Message<InventoryController&, LevelSaveRequest, hearth::PreferencesBatch&> queued;
  return queued;
}

void InventoryController::QueueSave(LevelSaveRequest request, hearth::PreferencesBatch& batch) {
  SaveQueued().Send(*this, request, batch);
}

// Saves run only at rare events, so each is followed by the release of what nothing uses.
void InventoryController::GetInventoryItem() {
  SaveRequested().Send(*this, LevelSaveRequest::Full);
  GetWorld().GetResources().ReleaseUnused(true);
}

void InventoryController::SavebagItem() {
  SaveRequested().Send(*this, LevelSaveRequest::Bag);
  GetWorld().GetResources().ReleaseUnused(false);
}

// This request and the two below only name what is to be done; the work is left to the listeners
// of SaveRequested.
void InventoryController::DelData() { SaveRequested().Send(*this, LevelSaveRequest::DeleteAll); }

void InventoryController::SaveBuildData() { SaveRequested().Send(*this, LevelSaveRequest::Buildings); }

void InventoryController::saveStonesData() { SaveRequested().Send(*this, LevelSaveRequest::Stones); }

}  // namespace Emberwild
