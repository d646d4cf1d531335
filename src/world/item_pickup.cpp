#include "world/item_pickup.h"

#include <fmt/format.h>

#include "framework/message_displayer.h"
#include "hearth/game_object.h"
#include "hearth/log.h"
#include "hearth/ui_text.h"
#include "hearth/world.h"
#include "inventory/gui_controller.h"
#include "inventory/inventory_controller.h"
#include "inventory/item_container.h"
#include "items/item_database.h"
#include "items/savable_item.h"
#include "rewards/game_tasks.h"
#include "rewards/gametask.h"
#include "world/mainline_sys.h"

std::span<const std::pair<const char*, int>> hearth::EnumNames<Emberwild::PickupMethod>::Get() {
  static constexpr std::pair<const char*, int> names[] = {{"WalkOver", 0}, {"OnInteract", 1}};
  return names;
}

namespace Emberwild {

namespace {
constexpr const char* kGeneBox = "Gene Box";
constexpr const char* kPickedUp = "拾取 <color=yellow>{0}</color> x {1}";
constexpr float kMessageLineHeight = 30;

// Pick-ups of a scene wake while it loads, when the controller may not be awake yet; its
// item database is set by then.
InventoryController* FindInventory(hearth::World& world) {
  return static_cast<InventoryController*>(world.FindObjectOfType(InventoryController::StaticType(), true));
}
}  // namespace

HEARTH_REGISTER(ItemPickup) {
  fields.Add("Isriver", &ItemPickup::Isriver);
  fields.Add("IsGenbox", &ItemPickup::IsGenbox);
  fields.Add("m_PickupMethod", &ItemPickup::m_PickupMethod);
  fields.Add("m_DefaultItem", &ItemPickup::m_DefaultItem).Names(kItemNames);
  fields.Add("m_DefaultAmount", &ItemPickup::m_DefaultAmount);
  fields.Add("m_PickupSound", &ItemPickup::m_PickupSound);
  fields.Add("m_PickupVolume", &ItemPickup::m_PickupVolume);
  fields.Handler("Interact", &ItemPickup::Interact);
}

void ItemPickup::Awake() { MakeDefaultItem(); }

void ItemPickup::MakeDefaultItem() {
  if (ItemToAdd || m_DefaultItem.empty()) return;
  InventoryController* inventory = FindInventory(GetWorld());
  const ItemDatabase* database = inventory != nullptr ? inventory->Database() : nullptr;
  const ItemData* data = nullptr;
  if (database == nullptr || !database->FindItemByName(m_DefaultItem, data)) return;
  ItemToAdd = std::make_shared<SavableItem>(*data, m_DefaultAmount);
}

void ItemPickup::OnInteract(PlayerEventHandler& player) {
  (void)player;
  Interact();
}

PromptSubject ItemPickup::DescribeForPrompt() const {
  PromptSubject subject;
  if (!ItemToAdd) return subject;
  subject.kind = PromptSubject::Kind::Pickup;
  subject.itemName = ItemToAdd->ItemData().ShownName(false);
  subject.count = ItemToAdd->CurrentInStack();
  return subject;
}

void ItemPickup::Interact() {
  if (m_PickupMethod == PickupMethod::WalkOver) return;
  // A drop may hand the item over after creation; a pick-up made before the database was
  // known tries its default again.
  MakeDefaultItem();
  if (!ItemToAdd) return;
  GUIController* gui = GUIController::Instance();
  ItemContainer* inventory = gui != nullptr ? gui->GetContainer("Inventory") : nullptr;
  if (inventory == nullptr) return;

  int added = 0;
  inventory->TryAddItem(ItemToAdd, added);
  // Nothing taken, nothing lost: the pick-up waits for room in the bag.
  if (added <= 0) return;
  if (m_PickupSound) hearth::Audio::PlayClip2D(m_PickupSound.Get(), m_PickupVolume);
  if (MessageDisplayer* messages = MessageDisplayer::Instance())
    messages->PushMessage(fmt::format(fmt::runtime(kPickedUp), ItemToAdd->ItemData().DisplayName(), added),
                          hearth::Color::Clear(), kMessageLineHeight);
  if (ItemToAdd->Name() == kWaterTaskItem) CompleteGameTask(GameTaskId::Water);

  if (Isriver) return;
  const int left = ItemToAdd->CurrentInStack() - added;
  if (left > 0) {
    ItemToAdd->SetCurrentInStack(left);
  } else if (IsGenbox) {
    CollectGeneBox();
    return;
  } else {
    GetGameObject().SetActive(false);
    hearth::Destroy(&GetGameObject());
  }
  // The bag and the dropped items are saved together, so the next visit finds the item in
  // one place: the bag, or still on the ground.
  if (m_Dropped)
    if (InventoryController* controller = InventoryController::Instance()) controller->SavebagItem();
}

// The box is hidden, not destroyed, so the stored flags can show it again after a respawn.
void ItemPickup::CollectGeneBox() {
  InventoryController* inventory = InventoryController::Instance();
  const int count = inventory != nullptr ? inventory->GetItemCount(kGeneBox) : 0;
  Gametask* tasks = Gametask::Instance();
  if (tasks != nullptr && tasks->genboxCount) tasks->genboxCount->m_Text = std::to_string(count);
  if (inventory != nullptr) {
    inventory->SavebagItem();
    inventory->SaveBuildData();
  }
  GetGameObject().SetActive(false);
  if (MainlineSys* boxes = MainlineSys::Instance()) boxes->saveGene();
  if (inventory == nullptr) return;
  const std::string& level = inventory->SceneName;
  if (CollectibleOf(level) == kGeneBox && IsCollectionComplete(level, count)) CompleteGameTask(GameTaskId::Collection);
}

}  // namespace Emberwild
